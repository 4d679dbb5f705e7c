// A skinned mesh renderer drawn by a camera through the OpenGL ES 3.0 device on Mesa's software
// driver: skinned on the CPU and through transform feedback, the frames read back and compared.

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Mesa's software driver keeps a few small allocations of its shader compiler until
// the process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

namespace
{
using RenderTesting::kMesaSize;
using RenderTesting::Mismatches;
using RenderTesting::Probe;

class MesaSkinningTest : public MesaRenderTest
{
protected:
    int MajorVersion() const override { return 3; }
    void SetUp() override
    {
        MesaRenderTest::SetUp();
        if (IsSkipped())
            return;
        settings = static_cast<Zemra::PlayerSettings*>(Create(ClassID(PlayerSettings)));
        SetGameManager(ManagerContext_PlayerSettings, settings);
    }
    void TearDown() override
    {
        if (settings != nullptr)
            SetGameManager(ManagerContext_PlayerSettings, nullptr);
        MesaRenderTest::TearDown();
    }

    Zemra::Transform* NewBone(const char* name, const Vector3f& position, float degreesAboutZ)
    {
        Zemra::Transform* bone = NewGameObject(name, position)->QueryTransform();
        const float half = degreesAboutZ * 3.14159265f / 360.0f;
        bone->SetRotation(Quaternionf(0, 0, std::sin(half), std::cos(half)));
        return bone;
    }

    // Two orange quads side by side at z = 5 over x -0.75..0.75, y -0.5..0.5, with normals; the
    // left column follows bone 0, the right one bone 1, the middle one both halves each.
    Zemra::SkinnedMeshRenderer* NewSkinnedStrip(const std::vector<Zemra::Transform*>& bones)
    {
        auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
        std::vector<Vector3f> positions, normals;
        std::vector<ColorRGBA32> colors;
        for (float x : {-0.75f, 0.0f, 0.75f})
            for (float y : {-0.5f, 0.5f})
            {
                positions.emplace_back(x, y, 5.0f);
                normals.emplace_back(0.0f, 0.0f, -1.0f);
                colors.emplace_back(255, 128, 0, 255);
            }
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetNormals(normals.data(), uint32_t(normals.size()));
        mesh->SetColors(colors.data(), uint32_t(colors.size()));
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 2; ++row)
            {
                BoneInfluence skin;
                skin.weight[0] = column == 1 ? 0.5f : 1.0f;
                skin.weight[1] = column == 1 ? 0.5f : 0.0f;
                skin.boneIndex[0] = column == 2 ? 1 : 0;
                skin.boneIndex[1] = 1;
                mesh->GetSkin().push_back(skin);
            }
        mesh->GetBindPose().assign(2, Matrix4x4f());
        mesh->ResizeVertices(uint32_t(positions.size()), mesh->GetAvailableChannels());
        const int32_t triangles[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
        mesh->SetSubMeshCount(1, true);
        (void)mesh->SetTriangles(triangles, 12, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();

        const float white[4] = {1, 1, 1, 1};
        Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "skin");
        material->SetColor(FastPropertyName::Init("_Color"), white);
        Zemra::GameObject* go = NewGameObject("skinned");
        auto* renderer = Add<Zemra::SkinnedMeshRenderer>(go, ClassID(SkinnedMeshRenderer));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
        renderer->SetMesh(mesh);
        std::vector<PPtr<Zemra::Transform>> pptrs(bones.begin(), bones.end());
        renderer->SetBones(pptrs);
        renderer->AwakeAfterLoad(0);
        // Bones moved up to 0.5 out of the bind pose: the stored box covers them.
        renderer->SetLocalBounds(AABB(Vector3f(0, 0, 5), Vector3f(2, 2, 1)));
        return renderer;
    }

    // The skinning pass, then a frame.
    std::vector<uint8_t> SkinAndDraw(bool gpu)
    {
        settings->gpuSkinning = gpu;
        GetGfxDevice().GetFrameStats().ResetFrame();
        Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
        skinnedOnGPU = GetGfxDevice().GetFrameStats().m_Frame.skinnedMeshes;
        return DrawFrame();
    }

    Zemra::PlayerSettings* settings = nullptr;
    int skinnedOnGPU = 0;
};

// Pixels further apart than `tolerance` in some channel.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance = 2)
{
    int count = 0;
    for (size_t p = 0; p < a.size(); p += 4)
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(a[p + k]) - int(b[p + k])) > tolerance)
            {
                ++count;
                break;
            }
    return count;
}
} // namespace

// Bone 1 lifts the right column by 0.5 and turns it 20 degrees; the mesh drawn from the GPU's
// skinned vertices matches the CPU's pixel for pixel, with one, two and four bones a vertex.
TEST_F(MesaSkinningTest, TransformFeedbackSkinningDrawsTheCpuSkinningsPixels)
{
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("main", 0, blue);
    Zemra::SkinnedMeshRenderer* renderer =
        NewSkinnedStrip({NewBone("root", Vector3f(0, 0, 0), 0), NewBone("lift", Vector3f(0, 0.5f, 0), 20)});
    ASSERT_NE(renderer->GetGPUSkinningInfo(), nullptr) << "the 3.0 device skins through transform feedback";
    // The first frame makes the renderer visible; it skins itself on the CPU to be drawn.
    DrawFrame();
    ASSERT_TRUE(renderer->IsInVisibleList());

    const Probe lifted{54, 50, {255, 128, 0, 255}}; // x 0.69, y 0.56: covered only when lifted
    const Probe below{54, 18, {0, 0, 255, 255}};    // x 0.69, y -0.44: left when lifted
    const Probe left{12, 32, {255, 128, 0, 255}};   // the unmoved left quad
    for (int bones : {1, 2, 4})
    {
        SCOPED_TRACE(std::to_string(bones) + " bones a vertex");
        renderer->SetQuality(bones);
        const std::vector<uint8_t> cpu = SkinAndDraw(false);
        EXPECT_FALSE(renderer->IsSkinnedOnGPU());
        EXPECT_EQ(skinnedOnGPU, 0);
        for (const std::string& mismatch : Mismatches(cpu, {lifted, below, left}))
            ADD_FAILURE() << "CPU: " << mismatch;

        const std::vector<uint8_t> gpu = SkinAndDraw(true);
        EXPECT_TRUE(renderer->IsSkinnedOnGPU());
        EXPECT_EQ(skinnedOnGPU, 1);
        for (const std::string& mismatch : Mismatches(gpu, {lifted, below, left}))
            ADD_FAILURE() << "GPU: " << mismatch;
        // Float rounding may move an edge by a pixel, no more.
        EXPECT_LE(DifferingPixels(cpu, gpu), 3);
    }
}
