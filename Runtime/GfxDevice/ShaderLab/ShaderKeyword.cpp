#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"

#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "base/Utilities/Log.h"

namespace
{
// The renderer sets and clears indices 0-4 as one group for the current light type.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};
} // namespace

void AddBuiltinShaderKeywords(std::map<std::string, int>& keywords)
{
    int index = 0;
    for (const char* name : kBuiltinKeywords)
        keywords.emplace(name, index++);
}

int ShaderKeyword::Create(const std::string& name)
{
    // Class start-ups name keywords too, also in runs that kept the classes without
    // registering the area.
    GfxDeviceState* state = Zemra::EnsureGfxDeviceState();
    if (!state)
    {
        ErrorString("ShaderKeyword: the graphics device area is not started");
        return kMaxShaderKeywords;
    }
    std::map<std::string, int>& keywords = state->shaderKeywords;
    auto found = keywords.find(name);
    if (found != keywords.end())
        return found->second;
    int count = static_cast<int>(keywords.size());
    if (count >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    keywords.emplace(name, count);
    return count;
}
