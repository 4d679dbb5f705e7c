#pragma once
// Shader keywords: names that select among compiled program variants, each a bit
// index in a 64-bit mask. Main thread only.

#include <cstdint>
#include <map>
#include <string>

// Bit i set: keyword i is enabled.
using ShaderKeywordSet = uint64_t;

constexpr int kMaxShaderKeywords = 64;

struct ShaderKeyword
{
    // The index of a keyword name (case-sensitive) in the running graphics device area's
    // registry, registering it when new. Once 64 keywords exist a new name is not registered
    // and the answer is 64, which names no keyword (so is the answer outside a run).
    static int Create(const std::string& name);
};

// Adds the built-in keywords at their fixed indices (SPOT 0 ... HDR_LIGHT_PREPASS_ON 18); the
// area's state starts its registry with them.
void AddBuiltinShaderKeywords(std::map<std::string, int>& keywords);
