#include "Runtime/Shaders/GLSLFogPatch.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kFogLinear = 1;
constexpr int kFogExp = 2;
constexpr int kFogExp2 = 3;

bool IsGLSLSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

const char* const kFragmentOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]",
                                        "_glesFragColor"};

// Declarations by form and by whether the version (150 and above) uses in/out.
const char* VertexDeclarations(bool perVertex, bool inOut)
{
    if (perVertex)
    {
        return inOut ? "uniform highp vec4 _zemra_FogParams;\nuniform lowp vec4 _zemra_FogColor;\n"
                       "out lowp vec4 _zemra_FogColorPreMul;\nout lowp vec4 _zemra_FogVar;\n"
                     : "uniform highp vec4 _zemra_FogParams;\nuniform lowp vec4 _zemra_FogColor;\n"
                       "varying lowp vec4 _zemra_FogColorPreMul;\nvarying lowp vec4 _zemra_FogVar;\n";
    }
    return inOut ? "uniform highp vec4 _zemra_FogParams;\nout lowp float _zemra_FogVar;\n"
                 : "uniform highp vec4 _zemra_FogParams;\nvarying lowp float _zemra_FogVar;\n";
}

const char* FragmentDeclarations(bool perVertex, bool inOut)
{
    if (perVertex)
    {
        return inOut ? "in lowp vec4 _zemra_FogColorPreMul;\nin lowp vec4 _zemra_FogVar;\n"
                     : "varying lowp vec4 _zemra_FogColorPreMul;\nvarying lowp vec4 _zemra_FogVar;\n";
    }
    return inOut ? "uniform lowp vec4 _zemra_FogColor;\nin lowp float _zemra_FogVar;\n"
                 : "uniform lowp vec4 _zemra_FogColor;\nvarying lowp float _zemra_FogVar;\n";
}

const char* VertexFogCode(int fogMode, bool perVertex)
{
    switch (fogMode)
    {
    case kFogLinear:
        return perVertex
                   ? "  _zemra_FogVar = vec4(clamp (_zemra_FogParams.z * gl_Position.z + _zemra_FogParams.w, "
                     "0.0, 1.0)); _zemra_FogVar.a = 1.0;\n"
                     "  _zemra_FogColorPreMul = _zemra_FogColor * (vec4(1.0)-_zemra_FogVar);\n"
                   : "  _zemra_FogVar = clamp (_zemra_FogParams.z * gl_Position.z + _zemra_FogParams.w, 0.0, "
                     "1.0);\n";
    case kFogExp:
        return perVertex
                   ? "  float _patchFog = _zemra_FogParams.y * gl_Position.z;\n"
                     "  _zemra_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _zemra_FogVar.a = 1.0;\n"
                     "  _zemra_FogColorPreMul = _zemra_FogColor * (vec4(1.0)-_zemra_FogVar);\n"
                   : "  float _patchFog = _zemra_FogParams.y * gl_Position.z;\n"
                     "  _zemra_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    case kFogExp2:
        return perVertex
                   ? "  float _patchFog = _zemra_FogParams.x * gl_Position.z;\n"
                     "  _patchFog = _patchFog * _patchFog;\n"
                     "  _zemra_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _zemra_FogVar.a = 1.0;\n"
                     "  _zemra_FogColorPreMul = _zemra_FogColor * (vec4(1.0)-_zemra_FogVar);\n"
                   : "  float _patchFog = _zemra_FogParams.x * gl_Position.z;\n"
                     "  _patchFog = _patchFog * _patchFog;\n"
                     "  _zemra_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    default:
        return nullptr;
    }
}
} // namespace

int GetGLSLVersion(const std::string& text)
{
    const char* p = text.c_str();
    while (IsGLSLSpace(*p))
        ++p;
    if (*p != '#')
        return 0;
    ++p;
    while (IsGLSLSpace(*p))
        ++p;
    if (std::strncmp(p, "version", 7) != 0)
        return 0;
    p += 7;
    while (IsGLSLSpace(*p))
        ++p;
    return std::atoi(p);
}

size_t SkipPreprocessorLines(const std::string& text)
{
    size_t position = 0;
    const size_t length = text.size();
    while (position < length)
    {
        while (position < length && IsGLSLSpace(text[position]))
            ++position;
        if (position >= length || text[position] != '#')
            break;
        while (position < length && text[position] != '\n')
            ++position;
    }
    return position;
}

bool CanAddFogVaryings(const std::string& vertexText, int maxVaryingVectors)
{
    int count = 0;
    size_t found = vertexText.find("varying ");
    while (found != std::string::npos)
    {
        ++count;
        found = vertexText.find("varying ", found + 7);
    }
    return count + 2 <= maxVaryingVectors;
}

bool IsGLSLArrayUniform(const char* name, int nameLength, int size, bool* isArray)
{
    *isArray = nameLength >= 4 && std::strncmp(name + nameLength - 3, "[0]", 3) == 0;
    return *isArray || size > 1;
}

bool PatchShaderForFog(std::string& vertexText, std::string& fragmentText, int fogMode, bool perVertexFog)
{
    const char* fogCode = VertexFogCode(fogMode, perVertexFog);
    if (fogCode == nullptr)
        return false;

    const size_t vertexDeclarationPoint = SkipPreprocessorLines(vertexText);
    const size_t fragmentDeclarationPoint = SkipPreprocessorLines(fragmentText);
    const int version = GetGLSLVersion(perVertexFog ? vertexText : fragmentText);
    const bool inOut = version >= 150;

    vertexText.insert(vertexDeclarationPoint, VertexDeclarations(perVertexFog, inOut));
    fragmentText.insert(fragmentDeclarationPoint, FragmentDeclarations(perVertexFog, inOut));

    // The fog factor is computed right after the statement that writes the position.
    size_t position = vertexText.find("gl_Position");
    if (position == std::string::npos)
        return false;
    position = vertexText.find(';', position);
    if (position == std::string::npos)
        return false;
    ++position;
    while (position < vertexText.size() && (vertexText[position] == '\n' || vertexText[position] == '\r'))
        ++position;
    if (position >= vertexText.size())
        return false;
    vertexText.insert(position, fogCode);

    const char* output = nullptr;
    for (const char* candidate : kFragmentOutputs)
    {
        if (fragmentText.find(candidate) != std::string::npos)
        {
            output = candidate;
            break;
        }
    }
    if (output == nullptr)
        return false;

    size_t mainPosition = fragmentText.find("main");
    if (mainPosition == std::string::npos)
        return false;
    size_t bodyStart = fragmentText.find('{', mainPosition);
    if (bodyStart == std::string::npos)
        return false;
    ++bodyStart;
    static const char kTemporary[] = "\nlowp vec4 _patchFragColor;\n";
    fragmentText.insert(bodyStart, kTemporary);

    // Every write of the output inside main goes to the temporary instead.
    const std::string outputName = output;
    const std::string temporaryName = "_patchFragColor";
    size_t search = bodyStart + std::strlen(kTemporary);
    for (size_t hit = fragmentText.find(outputName, search); hit != std::string::npos;
         hit = fragmentText.find(outputName, search))
    {
        fragmentText.replace(hit, outputName.size(), temporaryName);
        search = hit + temporaryName.size();
    }

    size_t bodyEnd = fragmentText.rfind('}');
    if (bodyEnd == std::string::npos || bodyEnd < bodyStart)
        return false;
    // The assignment goes in before the line break that precedes the closing brace.
    // When code runs straight into the brace ("...;}") stepping back one character
    // would split the last statement, so it then goes right before the brace.
    size_t insertAt = IsGLSLSpace(fragmentText[bodyEnd - 1]) ? bodyEnd - 1 : bodyEnd;
    std::string assignment =
        perVertexFog ? "\n  " + outputName + " = _patchFragColor * _zemra_FogVar + _zemra_FogColorPreMul;\n"
                     : "\n  _patchFragColor.rgb = mix (_zemra_FogColor.rgb, _patchFragColor.rgb, "
                       "_zemra_FogVar); " +
                           outputName + " = _patchFragColor;\n";
    fragmentText.insert(insertAt, assignment);
    return true;
}
