#pragma once
// A recording device with a fake GLES program factory, the shader system started, and a
// capture of console lines, for the runtime-shader tests.
//
// Program texts: "!!GLES" plus any of "unsupported" (the program cannot run) and
// "needs-vertex" (a fragment program of the type that needs a vertex program).

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuilder.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/shader-fuzz/ShaderTestDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ShaderTesting
{
// Console lines printed while it lives (they do not reach the console).
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::vector<std::string>& Lines() const { return m_Lines; }
    bool Contains(const std::string& fragment) const;

private:
    static int Hook(int level, const char* format, va_list arguments);
    std::vector<std::string> m_Lines;
};

// Shaders the fixture's name lookup finds.
std::map<std::string, ShaderLab::RuntimeShader*>& LookupTable();

class RuntimeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a runtime shader from text; null when nothing runs. Owned by the fixture.
    ShaderLab::RuntimeShader* Build(const std::string& text, bool choose = true);
    // Registers a built shader under a name for fallback, UsePass and dependencies.
    void Register(const std::string& name, ShaderLab::RuntimeShader* shader) { LookupTable()[name] = shader; }

public:
    // A pass with both programs so it runs on a device without fixed function.
    static std::string ProgramPass(const std::string& extra = "", const std::string& fragment = "!!GLES fp");

    RecordingGfxDevice* device = nullptr;
    ShaderErrorSet errors;
    std::vector<int> dependencies;
    std::vector<std::unique_ptr<ShaderLab::RuntimeShader>> built;
    std::unique_ptr<ConsoleCapture> console;
};
} // namespace ShaderTesting
