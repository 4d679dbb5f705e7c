#include "Runtime/GfxDeviceGLES/SkinningGLES.h"

#include <cstring>

namespace
{
constexpr uint32_t kSkinPositionBit = 1u << 0;
constexpr uint32_t kSkinNormalBit = 1u << 1;
constexpr uint32_t kSkinTangentBit = 1u << 5;

uint32_t SkinWords(uint32_t bonesPerVertex)
{
    return bonesPerVertex == 1 ? 1u : bonesPerVertex == 2 ? 4u : 8u;
}
} // namespace

const char kSkinningFragmentShaderGLES[] = "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid "
                                           "main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

bool IsSkinningMethodSupportedGLES(SkinningMethodGLES method, uint32_t boneCount,
                                   const SkinningLimitsGLES& limits)
{
    switch (method)
    {
    case kSkinningUniforms:
        return int64_t(boneCount) < (limits.maxVertexUniformComponents / 4 - 10) / 3;
    case kSkinningUniformBuffer:
        return limits.uniformBuffersForSkinning &&
               int64_t(limits.maxUniformBlockSize) / 48 >= int64_t(boneCount);
    default:
        return int64_t(limits.maxTextureSize) >= int64_t(boneCount);
    }
}

SkinningMethodGLES ChooseSkinningMethodGLES(uint32_t boneCount, const SkinningLimitsGLES& limits)
{
    if (IsSkinningMethodSupportedGLES(kSkinningUniforms, boneCount, limits))
        return kSkinningUniforms;
    if (IsSkinningMethodSupportedGLES(kSkinningUniformBuffer, boneCount, limits))
        return kSkinningUniformBuffer;
    return kSkinningTexture;
}

uint32_t SkinningSourceWordsPerVertexGLES(uint32_t stride, uint32_t bonesPerVertex)
{
    return stride / 4 + SkinWords(bonesPerVertex);
}

std::vector<uint32_t> BuildSkinningSourceGLES(const void* vertices, uint32_t stride, const void* skin,
                                              uint32_t bonesPerVertex, uint32_t vertexCount)
{
    const uint32_t vertexWords = stride / 4;
    const uint32_t skinWords = SkinWords(bonesPerVertex);
    std::vector<uint32_t> words(size_t(vertexWords + skinWords) * vertexCount);
    const auto* in = static_cast<const uint8_t*>(vertices);
    const auto* skinBytes = static_cast<const uint8_t*>(skin);
    uint32_t* out = words.data();
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        std::memcpy(out, in + size_t(stride) * v, vertexWords * 4);
        std::memcpy(out + vertexWords, skinBytes + size_t(skinWords) * 4 * v, skinWords * 4);
        out += vertexWords + skinWords;
    }
    return words;
}

void PackSkinningBonesGLES(const float* matrices, uint32_t count, float* output)
{
    for (uint32_t b = 0; b < count; ++b)
    {
        const float* m = matrices + size_t(b) * 16;
        float* row = output + size_t(b) * 12;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                row[r * 4 + c] = m[c * 4 + r];
    }
}

std::string GenerateSkinningVertexShaderGLES(uint32_t channelMask, uint32_t bonesPerVertex,
                                             SkinningMethodGLES method, uint32_t boneCount)
{
    const bool normal = (channelMask & kSkinNormalBit) != 0;
    const bool tangent = (channelMask & kSkinTangentBit) != 0;
    std::string text = "#version 300 es\n\nconst int max_bone_count = ";
    text += std::to_string(boneCount);
    text += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float "
            "half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        text += "in vec3 in_normal;\n";
    if (tangent)
        text += "in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        text += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        text += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        text += "in int in_boneIndices;\n";
    text += "out vec3 out_pos;\n";
    if (normal)
        text += "out vec3 out_normal;\n";
    if (tangent)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    switch (method)
    {
    case kSkinningUniformBuffer:
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
        text +=
            "#define GET_MATRIX(idx) mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
            "Matrices.bones[int(idx)*3 + 2]";
        break;
    case kSkinningTexture:
        // A vertex program's samplers default to lowp: the bone rows would come back at low
        // precision (or clamped), so the bone texture is read at full precision.
        text += "uniform highp sampler2D bones;\n";
        text += "#define GET_MATRIX(idx) mat4("
                "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
        break;
    default:
        text += "uniform vec4 bones[max_bone_count*3];\n";
        text += "#define GET_MATRIX(idx) mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], "
                "bones[int(idx)*3 + 2]";
        break;
    }
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 1)
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    else
    {
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        text += "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * "
                "in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            text += "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * "
                    "in_boneWeights[2] ;\n ";
            text += "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * "
                    "in_boneWeights[3] ;\n ";
        }
    }
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (normal)
        text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        text += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
                "in_tangent.w);\n";
    text += "}\n";
    return text;
}

std::vector<const char*> SkinningVaryingsGLES(uint32_t channelMask)
{
    std::vector<const char*> varyings;
    if ((channelMask & kSkinPositionBit) != 0)
        varyings.push_back("out_pos");
    if ((channelMask & kSkinNormalBit) != 0)
        varyings.push_back("out_normal");
    if ((channelMask & kSkinTangentBit) != 0)
        varyings.push_back("out_tangent");
    return varyings;
}
