#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/GfxDeviceGLES/TransformFeedbackSkinningGLES.h"
#include "base/Math/SkinningKernels.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace
{
constexpr uint32_t kPositionMask = 1u << 0;
constexpr uint32_t kAllSkinnedMask = (1u << 0) | (1u << 1) | (1u << 5);

// A skinned mesh's source: positions, or positions, normals and tangents (40 bytes), with one,
// two or four influences a vertex; and its destination buffer of the same layout.
struct SkinnedMesh
{
    int vertexCount;
    uint32_t mask;
    int stride;
    int bones;
    std::vector<float> vertices;
    std::vector<uint8_t> skin;
    VertexBufferData data;

    SkinnedMesh(int count, uint32_t channelMask, int bonesPerVertex, int boneCount)
        : vertexCount(count), mask(channelMask), stride(channelMask == kPositionMask ? 12 : 40),
          bones(bonesPerVertex)
    {
        const int floats = stride / 4;
        vertices.resize(static_cast<size_t>(count * floats));
        for (int v = 0; v < count; ++v)
        {
            float* out = vertices.data() + v * floats;
            const float a = 0.37f * static_cast<float>(v);
            const float position[3] = {std::cos(a) * 2.0f, std::sin(a) - 0.5f,
                                       0.25f * static_cast<float>(v % 5)};
            std::memcpy(out, position, sizeof(position));
            if (floats == 10)
            {
                const float normal[3] = {0.0f, std::cos(a), std::sin(a)};
                const float tangent[4] = {std::cos(a), 0.0f, -std::sin(a), v % 2 ? 1.0f : -1.0f};
                std::memcpy(out + 3, normal, sizeof(normal));
                std::memcpy(out + 6, tangent, sizeof(tangent));
            }
        }
        skin.resize(static_cast<size_t>(count) * (bonesPerVertex == 1 ? 4 : bonesPerVertex * 8));
        for (int v = 0; v < count; ++v)
        {
            if (bonesPerVertex == 1)
            {
                const int32_t index = v % boneCount;
                std::memcpy(skin.data() + v * 4, &index, 4);
                continue;
            }
            float weights[4] = {0.5f, 0.3f, 0.15f, 0.05f};
            if (bonesPerVertex == 2)
                weights[0] = 1.0f - (weights[1] = 0.1f * static_cast<float>(v % 6));
            int32_t indices[4];
            for (int b = 0; b < 4; ++b)
                indices[b] = (v + 3 * b) % boneCount;
            uint8_t* out = skin.data() + static_cast<size_t>(v) * bonesPerVertex * 8;
            std::memcpy(out, weights, static_cast<size_t>(bonesPerVertex) * 4);
            std::memcpy(out + bonesPerVertex * 4, indices, static_cast<size_t>(bonesPerVertex) * 4);
        }
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        if (floats == 10)
        {
            data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
            data.channels[kShaderChannelTangent] = {0, 24, kChannelFormatFloat, 4};
        }
        data.streams[0] = {floats == 10 ? (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                              (1u << kShaderChannelTangent)
                                        : 1u << kShaderChannelVertex,
                           0, static_cast<uint8_t>(stride)};
        data.buffer = reinterpret_cast<const uint8_t*>(vertices.data());
        data.vertexCount = count;
    }

    void Describe(GPUSkinningInfo& info, VBO* destination) const
    {
        info.SetVertexCount(vertexCount);
        info.SetChannelMask(mask);
        info.SetStride(stride);
        info.SetBonesPerVertex(bones);
        info.SetDestVBO(destination);
    }
};

// Rotations about differing axes, scales and translations, column-major.
std::vector<float> BoneMatrices(int count)
{
    std::vector<float> matrices(static_cast<size_t>(count) * 16);
    for (int b = 0; b < count; ++b)
    {
        const float angle = 0.4f + 0.3f * static_cast<float>(b);
        const float c = std::cos(angle), s = std::sin(angle);
        const float scale = 1.0f + 0.1f * static_cast<float>(b % 3);
        const float m[16] = {c * scale,
                             s * scale,
                             0,
                             0,
                             -s * scale,
                             c * scale,
                             0,
                             0,
                             0,
                             0,
                             scale,
                             0,
                             0.1f * static_cast<float>(b),
                             -0.2f,
                             0.3f * static_cast<float>(b % 2),
                             1};
        std::memcpy(matrices.data() + b * 16, m, sizeof(m));
    }
    return matrices;
}

// The CPU skinning of the engine's kernels, for the packed layouts.
std::vector<float> SkinOnCPU(const SkinnedMesh& mesh, const std::vector<float>& bones)
{
    std::vector<Matrix4x4f> matrices;
    for (size_t b = 0; b < bones.size() / 16; ++b)
        matrices.emplace_back(bones.data() + b * 16);
    std::vector<float> out(mesh.vertices.size());
    const float* begin = mesh.vertices.data();
    const float* end = begin + mesh.vertices.size();
    const bool all = mesh.mask == kAllSkinnedMask;
    switch (mesh.bones)
    {
    case 1:
    {
        const auto* influences = reinterpret_cast<const int32_t*>(mesh.skin.data());
        (all ? SkinVertices1BonePosNormalTangent : SkinVertices1BonePos)(matrices.data(), begin, end,
                                                                         influences, out.data());
        break;
    }
    case 2:
    {
        const auto* influences = reinterpret_cast<const BoneInfluence2*>(mesh.skin.data());
        (all ? SkinVertices2BonesPosNormalTangent : SkinVertices2BonesPos)(matrices.data(), begin, end,
                                                                           influences, out.data());
        break;
    }
    default:
    {
        const auto* influences = reinterpret_cast<const BoneInfluence4*>(mesh.skin.data());
        (all ? SkinVertices4BonesPosNormalTangent : SkinVertices4BonesPos)(matrices.data(), begin, end,
                                                                           influences, out.data());
        break;
    }
    }
    return out;
}

void Normalize(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

std::unique_ptr<VBO, std::function<void(VBO*)>> MakeDestination(GfxDeviceGLES& device,
                                                                const SkinnedMesh& mesh)
{
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(mesh.data);
    return {vbo, [&device](VBO* v) { device.DeleteVBO(v); }};
}

// A recording context that links programs with the skinning attributes at known locations and
// 256 vertex uniform components (18 bones through uniforms).
void ScriptSkinningContext(RecordingGLApi& gl)
{
    gl.attribLocations = {
        {"in_vertex", 0}, {"in_normal", 1}, {"in_tangent", 2}, {"in_boneWeights", 3}, {"in_boneIndices", 4}};
    gl.uniformLocations = {{"bones", 7}};
    gl.integers[GL_MAX_VERTEX_UNIFORM_COMPONENTS] = 256;
    gl.integers[GL_MAX_UNIFORM_BLOCK_SIZE] = 16384;
}

using InfoPointer = std::unique_ptr<TransformFeedbackSkinningInfo>;

InfoPointer MakeInfo(GfxDeviceGLES& device)
{
    return InfoPointer(static_cast<TransformFeedbackSkinningInfo*>(device.CreateGPUSkinningInfo()));
}
} // namespace

TEST_F(RecordingGLESTest, OnlyOpenGLES30SkinsOnTheGpuAndItsRecordsStartWithFourBones)
{
    auto gles20 = MakeDevice(false);
    EXPECT_EQ(gles20->CreateGPUSkinningInfo(), nullptr);
    gles20.reset();
    auto device = MakeDevice(true);
    ASSERT_TRUE(device->Caps().hasGPUSkinning);
    GPUSkinningInfo* info = device->CreateGPUSkinningInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetBonesPerVertex(), 4);
    EXPECT_EQ(info->GetVertexCount(), 0);
    EXPECT_EQ(info->GetChannelMask(), 0u);
    EXPECT_EQ(info->GetStride(), 0);
    EXPECT_EQ(info->GetDestVBO(), nullptr);
    // Work without data or bones is refused with an error, and skins nothing.
    LogCapture errors;
    device->UpdateSkinSourceData(info, nullptr, nullptr, true);
    device->UpdateSkinBonePoses(info, 0, nullptr);
    m_GL.ClearLog();
    device->SkinOnGPU(info, true);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(m_GL.Count("glBeginTransformFeedback"), 0);
    device->DeleteGPUSkinningInfo(info);
}

// The source interleaves each vertex with its skin; the bone count rounded to 8 and the device
// limits pick the bone method; programs are shared by key and made once; the vertex array
// reads the source as the program's attributes.
TEST_F(RecordingGLESTest, SkinningBuildsItsSourceMethodProgramAndVertexArray)
{
    ScriptSkinningContext(m_GL);
    auto device = MakeDevice(true);
    // Position only, two bones: 3 + 4 words, 28 bytes a vertex.
    SkinnedMesh mesh(4, kPositionMask, 2, 8);
    auto destination = MakeDestination(*device, mesh);
    InfoPointer info = MakeInfo(*device);
    mesh.Describe(*info, destination.get());
    m_GL.ClearLog();
    info->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferData", GL_ARRAY_BUFFER, 112, 0, GL_STATIC_DRAW)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 112)));
    // Same size again: sent only when forced.
    m_GL.ClearLog();
    info->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
    EXPECT_EQ(m_GL.Count("glBufferSubData"), 0);
    info->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), true);
    EXPECT_EQ(m_GL.Count("glBufferSubData"), 1);

    // 20 bones count as 24: too many for 256 uniform components, so a uniform buffer.
    const std::vector<float> bones = BoneMatrices(26);
    m_GL.ClearLog();
    info->UpdateSourceBones(20, bones.data());
    EXPECT_EQ(info->GetBoneCount(), 24);
    ASSERT_NE(info->GetMethod(), nullptr);
    EXPECT_EQ(info->GetMethod()->GetKind(), kSkinningUniformBuffer);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glMapBufferRange", GL_UNIFORM_BUFFER, 0, 24 * 48,
                                            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)));
    ASSERT_TRUE(info->HasProgram());
    const GLuint program = info->GetProgramName();
    EXPECT_THAT(
        m_GL.Log(),
        Contains(GLCall("glTransformFeedbackVaryings", program, 1, GL_INTERLEAVED_ATTRIBS) + "out_pos"));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glGetUniformBlockIndex", program) + "MtxBlock"));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glUniformBlockBinding", program, 0, 0)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 28, 0)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribPointer", 3, 2, GL_FLOAT, 0, 28, 1)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribIPointer", 4, 2, GL_INT, 28)));
    EXPECT_EQ(m_GL.Count("glBindVertexArray"), 2) << "bound for the set-up, then 0 again";
    EXPECT_EQ(m_GL.Log().back(), GLCall("glBindVertexArray", 0));
    EXPECT_EQ(SkinningProgramCount(), 1);

    // 22 bones keep the count and the program; 26 make 32, another program.
    m_GL.ClearLog();
    info->UpdateSourceBones(22, bones.data());
    EXPECT_EQ(m_GL.Count("glCreateProgram"), 0);
    EXPECT_EQ(m_GL.Count("glDeleteVertexArrays"), 0);
    info->UpdateSourceBones(26, bones.data());
    EXPECT_EQ(info->GetBoneCount(), 32);
    EXPECT_EQ(m_GL.Count("glDeleteVertexArrays"), 1);
    EXPECT_EQ(m_GL.Count("glCreateProgram"), 1);
    EXPECT_NE(info->GetProgramName(), program);
    EXPECT_EQ(SkinningProgramCount(), 2);

    // A second mesh of the same kind shares the program.
    InfoPointer other = MakeInfo(*device);
    mesh.Describe(*other, destination.get());
    other->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
    m_GL.ClearLog();
    other->UpdateSourceBones(17, bones.data());
    EXPECT_EQ(other->GetProgramName(), program);
    EXPECT_EQ(m_GL.Count("glCreateProgram"), 0);

    // Without uniform buffers for skinning the bones go to a texture; 16 bones fit uniforms.
    device->MutableCaps().uniformBuffersForSkinning = false;
    InfoPointer textured = MakeInfo(*device);
    mesh.Describe(*textured, destination.get());
    textured->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
    m_GL.ClearLog();
    textured->UpdateSourceBones(20, bones.data());
    EXPECT_EQ(textured->GetMethod()->GetKind(), kSkinningTexture);
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA32F, 3, 24, GL_RGBA, GL_FLOAT)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glUniform1i", 7, 0)));
    InfoPointer uniforms = MakeInfo(*device);
    mesh.Describe(*uniforms, destination.get());
    uniforms->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
    uniforms->UpdateSourceBones(16, bones.data());
    EXPECT_EQ(uniforms->GetMethod()->GetKind(), kSkinningUniforms);
    m_GL.ClearLog();
    uniforms->SkinMesh(true);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glUniform4fv", 7, 16 * 3)));

    // The device's destruction deletes the shared programs.
    textured.reset();
    uniforms.reset();
    other.reset();
    info.reset();
    destination.reset();
    m_GL.ClearLog();
    device.reset();
    EXPECT_EQ(m_GL.Count("glDeleteProgram"), 4);
    EXPECT_EQ(SkinningProgramCount(), 0);
}

// A record told of another layout (here one bone a vertex instead of two) drops its vertex
// array, sends its source again although the buffer is large enough, and finds the program of
// the new layout.
TEST_F(RecordingGLESTest, SkinningLayoutChangesSendTheSourceAndFindTheProgramAgain)
{
    ScriptSkinningContext(m_GL);
    auto device = MakeDevice(true);
    SkinnedMesh twoBones(4, kPositionMask, 2, 8);
    auto destination = MakeDestination(*device, twoBones);
    InfoPointer info = MakeInfo(*device);
    twoBones.Describe(*info, destination.get());
    const std::vector<float> bones = BoneMatrices(8);
    info->UpdateSourceData(twoBones.vertices.data(), twoBones.skin.data(), false);
    info->UpdateSourceBones(8, bones.data());
    ASSERT_TRUE(info->HasProgram());
    const GLuint program = info->GetProgramName();

    SkinnedMesh oneBone(4, kPositionMask, 1, 8);
    m_GL.ClearLog();
    oneBone.Describe(*info, destination.get());
    EXPECT_EQ(m_GL.Count("glDeleteVertexArrays"), 1);
    info->UpdateSourceData(oneBone.vertices.data(), oneBone.skin.data(), false);
    EXPECT_EQ(m_GL.Count("glBufferData"), 0) << "16 bytes a vertex fit the 28 of before";
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBufferSubData", GL_ARRAY_BUFFER, 0, 64)));
    ASSERT_TRUE(info->HasProgram());
    EXPECT_NE(info->GetProgramName(), program);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glVertexAttribIPointer", 4, 1, GL_INT, 16)));
    // The same layout told again changes nothing.
    m_GL.ClearLog();
    oneBone.Describe(*info, destination.get());
    info->UpdateSourceData(oneBone.vertices.data(), oneBone.skin.data(), false);
    EXPECT_EQ(m_GL.Count("glDeleteVertexArrays"), 0);
    EXPECT_EQ(m_GL.Count("glBufferSubData"), 0);
}

// Queued passes run in one rasterizer-discard bracket, grouped by program, each mesh once.
TEST_F(RecordingGLESTest, QueuedSkinningPassesRunTogetherInProgramOrder)
{
    ScriptSkinningContext(m_GL);
    auto device = MakeDevice(true);
    SkinnedMesh positions(6, kPositionMask, 1, 8);
    SkinnedMesh full(6, kAllSkinnedMask, 4, 8);
    auto destination = MakeDestination(*device, full);
    const std::vector<float> bones = BoneMatrices(8);
    InfoPointer a = MakeInfo(*device), b = MakeInfo(*device), c = MakeInfo(*device);
    for (auto [info, mesh] : {std::pair{&a, &positions}, std::pair{&b, &full}, std::pair{&c, &positions}})
    {
        mesh->Describe(**info, destination.get());
        (*info)->UpdateSourceData(mesh->vertices.data(), mesh->skin.data(), false);
        (*info)->UpdateSourceBones(8, bones.data());
    }
    ASSERT_EQ(a->GetProgramName(), c->GetProgramName());
    ASSERT_NE(a->GetProgramName(), b->GetProgramName());
    m_GL.ClearLog();
    a->SkinMesh(false);
    b->SkinMesh(false);
    a->SkinMesh(false);
    EXPECT_EQ(PendingSkinningCount(), 2);
    EXPECT_EQ(m_GL.Count("glBeginTransformFeedback"), 0);
    c->SkinMesh(true);
    EXPECT_EQ(PendingSkinningCount(), 0);
    EXPECT_EQ(m_GL.Count("glEnable"), 1);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glEnable", GL_RASTERIZER_DISCARD)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDisable", GL_RASTERIZER_DISCARD)));
    EXPECT_EQ(m_GL.Count("glBeginTransformFeedback"), 3);
    EXPECT_EQ(m_GL.Count("glDrawArrays"), 3);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDrawArrays", GL_POINTS, 0, 6)));
    // a and c share a program: it is made current once.
    EXPECT_EQ(m_GL.Count("glUseProgram"), 2);
    // The skinned vertices go to the destination's stream buffer, one of the feedback kind.
    const GLuint output = static_cast<VertexBufferGLES*>(destination.get())->GetStreamBufferName(0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBindBufferBase", GL_TRANSFORM_FEEDBACK_BUFFER, 0, output)));

    // A destination too small for the skinned vertices is refused.
    SkinnedMesh few(3, kAllSkinnedMask, 4, 8);
    auto small = MakeDestination(*device, few);
    b->SetDestVBO(small.get());
    m_GL.ClearLog();
    LogCapture errors;
    b->SkinMesh(true);
    EXPECT_TRUE(errors.Contains(LogModeError, "cannot hold the skinned vertices"));
    EXPECT_EQ(m_GL.Count("glBeginTransformFeedback"), 0);
}

// A skinning program that does not build is reported once; its meshes are not skinned.
TEST_F(RecordingGLESTest, SkinningProgramFailuresAreReportedAndSkipped)
{
    ScriptSkinningContext(m_GL);
    auto device = MakeDevice(true);
    SkinnedMesh mesh(4, kPositionMask, 2, 8);
    auto destination = MakeDestination(*device, mesh);
    const std::vector<float> bones = BoneMatrices(8);
    struct Case
    {
        GLint compile, link;
        const char* message;
    };
    for (const Case c :
         {Case{GL_FALSE, GL_TRUE, "ERROR: Unable to compile Transform Feedback fragment shader!"},
          Case{GL_TRUE, GL_FALSE, "ERROR: Unable to link Transform Feedback shader! Error: "}})
    {
        ReleaseSkinningPrograms(*device);
        m_GL.compileStatus = c.compile;
        m_GL.linkStatus = c.link;
        InfoPointer info = MakeInfo(*device);
        mesh.Describe(*info, destination.get());
        info->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
        {
            ConsoleCapture console;
            info->UpdateSourceBones(8, bones.data());
            EXPECT_THAT(console.Get(), HasSubstr(c.message));
        }
        EXPECT_FALSE(info->HasProgram());
        m_GL.ClearLog();
        info->UpdateSourceBones(8, bones.data());
        info->SkinMesh(true);
        EXPECT_EQ(m_GL.Count("glCreateShader"), 0) << "not tried again";
        EXPECT_EQ(m_GL.Count("glBeginTransformFeedback"), 0);
    }
    m_GL.compileStatus = m_GL.linkStatus = GL_TRUE;
}

// The texture method writes three textures in turn, each made again when the bone count
// changes its height; the device's texture cache is told what the passes bound.
TEST_F(RecordingGLESTest, BoneTexturesRotateAndFollowTheBoneCount)
{
    ScriptSkinningContext(m_GL);
    auto device = MakeDevice(true);
    device->MutableCaps().uniformBuffersForSkinning = false;
    device->MutableCaps().maxVertexUniformComponents = 0;
    SkinnedMesh mesh(4, kPositionMask, 1, 8);
    auto destination = MakeDestination(*device, mesh);
    InfoPointer info = MakeInfo(*device);
    mesh.Describe(*info, destination.get());
    info->UpdateSourceData(mesh.vertices.data(), mesh.skin.data(), false);
    const std::vector<float> bones = BoneMatrices(32);
    auto textureImages = [&](int rows)
    {
        const std::string line =
            GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA32F, 3, rows, GL_RGBA, GL_FLOAT);
        return std::count(m_GL.Log().begin(), m_GL.Log().end(), line);
    };
    m_GL.ClearLog();
    for (int frame = 0; frame < 4; ++frame)
    {
        info->UpdateSourceBones(32, bones.data());
        info->SkinMesh(true);
    }
    // Three textures made once each, the first written again in the fourth frame.
    EXPECT_EQ(textureImages(32), 3);
    EXPECT_EQ(m_GL.Count("glTexSubImage2D"), 1);
    m_GL.ClearLog();
    info->UpdateSourceBones(24, bones.data());
    EXPECT_EQ(textureImages(24), 1);
    EXPECT_EQ(m_GL.Count("glTexSubImage2D"), 0);

    // A texture bound on unit 0 before the pass is bound again after it.
    const uint8_t texels[8] = {};
    const TextureID texture = BindTwoTexelTexture(*device, texels);
    info->SkinMesh(true);
    m_GL.ClearLog();
    device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    EXPECT_EQ(m_GL.Count("glBindTexture"), 1);
    device->DeleteTexture(texture);
    info.reset();
    destination.reset();
    device.reset();
}

// Skinned vertices read back from the feedback buffer on Mesa match the engine's CPU skinning,
// through each bone method and with one, two and four bones a vertex.
TEST_F(MesaGLESTest, SkinnedVerticesMatchTheCpuSkinning)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    struct Method
    {
        SkinningMethodGLES kind;
        int uniformComponents;
        bool uniformBuffers;
    };
    const Method methods[] = {{kSkinningUniforms, device->Caps().maxVertexUniformComponents, true},
                              {kSkinningUniformBuffer, 0, true},
                              {kSkinningTexture, 0, false}};
    struct Shape
    {
        uint32_t mask;
        int bones;
    };
    const Shape shapes[] = {
        {kAllSkinnedMask, 1}, {kAllSkinnedMask, 2}, {kAllSkinnedMask, 4}, {kPositionMask, 2}};
    constexpr int kVertices = 40;
    constexpr int kBones = 11;
    const std::vector<float> bones = BoneMatrices(kBones);
    for (const Method& method : methods)
    {
        device->MutableCaps().maxVertexUniformComponents = method.uniformComponents;
        device->MutableCaps().uniformBuffersForSkinning = method.uniformBuffers;
        for (const Shape& shape : shapes)
        {
            SCOPED_TRACE(testing::Message() << "method " << method.kind << ", mask " << shape.mask << ", "
                                            << shape.bones << " bones");
            SkinnedMesh mesh(kVertices, shape.mask, shape.bones, kBones);
            auto destination = MakeDestination(*device, mesh);
            InfoPointer info = MakeInfo(*device);
            mesh.Describe(*info, destination.get());
            device->UpdateSkinSourceData(info.get(), mesh.vertices.data(), mesh.skin.data(), false);
            device->UpdateSkinBonePoses(info.get(), kBones, bones.data());
            ASSERT_EQ(info->GetMethod()->GetKind(), method.kind);
            ASSERT_TRUE(info->HasProgram());
            device->SkinOnGPU(info.get(), true);

            GLApi& gl = device->GL();
            const GLuint output = static_cast<VertexBufferGLES*>(destination.get())->GetStreamBufferName(0);
            const int bytes = mesh.stride * kVertices;
            std::vector<float> gpu(mesh.vertices.size());
            gl.BindBuffer(GL_COPY_READ_BUFFER, output);
            const void* mapped = gl.MapBufferRange(GL_COPY_READ_BUFFER, 0, bytes, GL_MAP_READ_BIT);
            ASSERT_NE(mapped, nullptr);
            std::memcpy(gpu.data(), mapped, static_cast<size_t>(bytes));
            gl.UnmapBuffer(GL_COPY_READ_BUFFER);
            gl.BindBuffer(GL_COPY_READ_BUFFER, 0);

            // The program normalises normals and tangents; the kernels leave them scaled.
            std::vector<float> cpu = SkinOnCPU(mesh, bones);
            const int floats = mesh.stride / 4;
            for (int v = 0; v < kVertices; ++v)
            {
                float* expected = cpu.data() + v * floats;
                const float* got = gpu.data() + v * floats;
                if (floats == 10)
                {
                    Normalize(expected + 3);
                    Normalize(expected + 6);
                }
                for (int k = 0; k < floats; ++k)
                    ASSERT_NEAR(got[k], expected[k], 1e-4f) << "vertex " << v << ", float " << k;
            }
        }
    }
}
