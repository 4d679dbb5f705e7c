#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"

#include <map>
#include <memory>

namespace
{
std::unique_ptr<std::map<std::string, int>> s_Keywords;

// The renderer sets and clears indices 0-4 as one group for the current light type.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",      "DIRECTIONAL_COOKIE",    "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",      "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",     "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "LIGHTMAP_OFF",   "LIGHTMAP_ON",      "DIRLIGHTMAP_OFF",       "DIRLIGHTMAP_ON",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON",
};
} // namespace

void InitBuiltinShaderKeywords()
{
    s_Keywords = std::make_unique<std::map<std::string, int>>();
    int index = 0;
    for (const char* name : kBuiltinKeywords)
        s_Keywords->emplace(name, index++);
}

int ShaderKeyword::Create(const std::string& name)
{
    if (!s_Keywords)
        InitBuiltinShaderKeywords();
    auto found = s_Keywords->find(name);
    if (found != s_Keywords->end())
        return found->second;
    int count = static_cast<int>(s_Keywords->size());
    if (count >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    s_Keywords->emplace(name, count);
    return count;
}

void CleanupShaderKeywords()
{
    s_Keywords.reset();
}
