#pragma once
// Keys of the transform-feedback skinning programs of the OpenGL ES 3.0 device. A key packs
// the vertex channels, bones per vertex, how bone matrices reach the shader and the bone
// count (rounded up to a multiple of 8). The bone count can pass 127, so the key is 64-bit:
// in 32 bits its term (count << 25) would wrap and two bone counts would share a program.

#include <cstdint>
#include <unordered_map>

using SkinningProgramKeyGLES = uint64_t;

// channelMask: bits 0-15; bonesPerVertex: 1, 2 or 4; method: 0 uniforms, 1 uniform buffer,
// 2 texture.
constexpr SkinningProgramKeyGLES MakeSkinningProgramKeyGLES(uint32_t channelMask, uint32_t bonesPerVertex,
                                                            uint32_t method, uint32_t boneCount)
{
    return static_cast<uint64_t>(channelMask) + (static_cast<uint64_t>(bonesPerVertex) << 16) +
           (static_cast<uint64_t>(method) << 19) + (static_cast<uint64_t>(boneCount) << 25);
}

// The shared program records, one per key.
template <class Program> using SkinningProgramMapGLES = std::unordered_map<SkinningProgramKeyGLES, Program>;
