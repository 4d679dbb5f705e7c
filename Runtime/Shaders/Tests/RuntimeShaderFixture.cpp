#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"

#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>

namespace ShaderTesting
{
namespace
{
ConsoleCapture* s_Capture = nullptr;

ShaderLab::RuntimeShader* Lookup(const std::string& name, std::vector<int>& dependencies, bool)
{
    auto it = LookupTable().find(name);
    if (it == LookupTable().end())
        return nullptr;
    dependencies.push_back(static_cast<int>(std::hash<std::string>()(name) & 0x3FFFFFFE));
    return it->second;
}
} // namespace

ConsoleCapture::ConsoleCapture()
{
    s_Capture = this;
    SetLogOutputHook(&ConsoleCapture::Hook);
}

ConsoleCapture::~ConsoleCapture()
{
    SetLogOutputHook(nullptr);
    s_Capture = nullptr;
}

int ConsoleCapture::Hook(int, const char* format, va_list arguments)
{
    char buffer[2048];
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (!s_Capture)
        return 1;
    // One warning is printed as a prefix and its message; keep them as one line.
    if (!s_Capture->m_Lines.empty() && s_Capture->m_Lines.back() == "WARNING: Shader ")
        s_Capture->m_Lines.back() += buffer;
    else
        s_Capture->m_Lines.push_back(buffer);
    return 0;
}

bool ConsoleCapture::Contains(const std::string& fragment) const
{
    for (const std::string& line : m_Lines)
    {
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

std::map<std::string, ShaderLab::RuntimeShader*>& LookupTable()
{
    static std::map<std::string, ShaderLab::RuntimeShader*> table;
    return table;
}

void RuntimeShaderTest::SetUp()
{
    device = StartShaderTestDevice();
    ASSERT_NE(device, nullptr);
    ShaderLab::SetShaderLookup(&Lookup);
    console = std::make_unique<ConsoleCapture>();
}

void RuntimeShaderTest::TearDown()
{
    console.reset();
    LookupTable().clear();
    ShaderLab::SetShaderLookup(nullptr);
    ShaderLab::SetDefaultRuntimeShader(nullptr);
    built.clear();
    StopShaderTestDevice();
}

ShaderLab::RuntimeShader* RuntimeShaderTest::Build(const std::string& text, bool choose)
{
    ShaderLab::RuntimeShader* shader = ShaderLab::ParseShaderFromText(
        text.data(), text.size(), dependencies, false, nullptr, errors, kRendererGLES20);
    if (!shader)
        return nullptr;
    if (choose)
        shader->ChooseSubShaders();
    built.emplace_back(shader);
    return shader;
}

std::string RuntimeShaderTest::ProgramPass(const std::string& extra, const std::string& fragment)
{
    return "Pass { " + extra +
           " Program \"vp\" { SubProgram \"gles \" { \"!!GLES vp\" } } Program \"fp\" { " +
           "SubProgram \"gles \" { \"" + fragment + "\" } } }";
}
} // namespace ShaderTesting
