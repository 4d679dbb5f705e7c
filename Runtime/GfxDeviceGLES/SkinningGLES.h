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

#include <string>
#include <vector>

// How bone matrices reach the skinning vertex program.
enum SkinningMethodGLES : uint32_t
{
    kSkinningUniforms = 0,
    kSkinningUniformBuffer = 1,
    kSkinningTexture = 2,
};

// What the device reports that decides the method.
struct SkinningLimitsGLES
{
    int maxVertexUniformComponents = 0;
    int maxUniformBlockSize = 0;
    int maxTextureSize = 0;
    bool uniformBuffersForSkinning = false;
};

// Bone counts are rounded up to a multiple of 8 so meshes of similar rigs share programs.
constexpr uint32_t RoundSkinningBoneCountGLES(uint32_t bones)
{
    return (bones + 7u) & ~7u;
}

// Ten vec4 stay free for other uniforms; a bone takes three.
[[nodiscard]] bool IsSkinningMethodSupportedGLES(SkinningMethodGLES method, uint32_t boneCount,
                                                 const SkinningLimitsGLES& limits);
// Uniforms while they hold the bones, else a uniform buffer where allowed and large enough, else
// a texture.
SkinningMethodGLES ChooseSkinningMethodGLES(uint32_t boneCount, const SkinningLimitsGLES& limits);

// 32-bit words per source vertex: the vertex's stride / 4, then 1, 4 or 8 words of skin.
uint32_t SkinningSourceWordsPerVertexGLES(uint32_t stride, uint32_t bonesPerVertex);
// Interleaves the vertices (their first stride rounded down to 4 bytes) with their skin: per
// vertex an index (1 bone), two weights and two indices, or four weights and four indices,
// as the mesh supplies them (4, 16 or 32 bytes a vertex).
std::vector<uint32_t> BuildSkinningSourceGLES(const void* vertices, uint32_t stride, const void* skin,
                                              uint32_t bonesPerVertex, uint32_t vertexCount);
// Each column-major 4x4 matrix as its first three rows (12 floats, three vec4 a bone).
void PackSkinningBonesGLES(const float* matrices, uint32_t count, float* output);

// The program texts and transform-feedback outputs for a channel mask (bit 0 position, 1 normal,
// 5 tangent), bones per vertex, method and rounded bone count.
extern const char kSkinningFragmentShaderGLES[];
std::string GenerateSkinningVertexShaderGLES(uint32_t channelMask, uint32_t bonesPerVertex,
                                             SkinningMethodGLES method, uint32_t boneCount);
std::vector<const char*> SkinningVaryingsGLES(uint32_t channelMask);
