// An Animator animating a material colour of a mesh renderer, seen in the pixels the camera
// draws through the OpenGL ES 2.0 and 3.0 devices on Mesa's software driver: the renderer's
// own property block, which the curves write, reaches the device frame after frame.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/RendererAnimationBindings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Mesa's software driver keeps a few small allocations of its shader compiler until
// the process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

using namespace Zemra;

namespace
{
using RenderTesting::Mismatches;
using RenderTesting::Probe;

// The Mesa render fixture with the animator area and a time manager whose clock the test sets.
class AnimatedMaterialTest : public MesaVersionTest
{
protected:
    void ProvideAreas() override
    {
        MesaVersionTest::ProvideAreas();
        RegisterAnimatorStartup();
    }
    void SetUp() override
    {
        MesaVersionTest::SetUp();
        if (IsSkipped())
            return;
        m_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Time->SetTime(0.0);
    }
    void TearDown() override
    {
        if (m_Animator != nullptr)
            DestroyObjectHighLevel(m_Animator, true);
        if (m_Controller != nullptr)
            DeleteObject(m_Controller);
        if (m_Clip != nullptr)
            DeleteObject(m_Clip);
        if (m_Time != nullptr)
        {
            SetGameManager(ManagerContext_TimeManager, nullptr);
            DeleteObject(m_Time);
        }
        MesaVersionTest::TearDown();
    }

    // An Animator on `go` whose controller plays, from its default state, one clip of the
    // curves `attributes` name on the renderer of `go` ("material._Color.r" ...), in order:
    // first the dense curves (a column of `frames` each, a row per second), then the constants.
    void Animate(GameObject& go, const std::vector<const char*>& attributes,
                 const std::vector<std::vector<float>>& frames, const std::vector<float>& constants)
    {
        IAnimationBinding* material =
            GetAnimationBindingCache()->GetCustomBinding(RendererMaterialAnimationBinding::kBindingType);
        ASSERT_NE(material, nullptr);
        std::vector<GenericBinding> curves;
        for (const char* attribute : attributes)
        {
            GenericBinding curve;
            curve.path = 0; // the Animator's own object
            curve.classID = uint16_t(ClassID(Renderer));
            curve.customType = uint8_t(RendererMaterialAnimationBinding::kBindingType);
            ASSERT_TRUE(material->GenerateBinding(attribute, false, curve)) << attribute;
            curves.push_back(curve);
        }
        m_Clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        m_Clip->SetName("Tint");
        m_Clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Builder.MakeMuscleClip(*m_Clip, curves, frames, constants);
        m_Controller = m_Builder.NewController(m_Clip, m_Clip);
        m_Animator = static_cast<Animator*>(AddComponentUnchecked(go, ClassID(Animator), nullptr, nullptr));
        m_Animator->SetRuntimeAnimatorController(m_Controller);
    }

    // One frame of the player at `time`: the clock, the animators' two passes, the cameras.
    std::vector<uint8_t> PlayerFrame(double time)
    {
        m_Time->SetTime(time);
        GetAnimatorManager()->UpdateFirstPass();
        GetAnimatorManager()->UpdateSecondPass();
        return DrawFrame();
    }

    TimeManager* m_Time = nullptr;
    AnimatorTesting::ControllerBuilder m_Builder;
    AnimationClip* m_Clip = nullptr;
    AnimatorController* m_Controller = nullptr;
    Animator* m_Animator = nullptr;
};

// Two quads share a white-tinted material: their orange vertices (255, 128, 0) times _Color.
// The right one's Animator plays a clip whose red runs 0 -> 1 over a second, with green held at
// 0.5, blue at 0 and alpha at 1. The first frame passes no time, so nothing is animated yet and
// both quads show the material's colour; from then on the right quad's red follows the curve
// while the left quad, and the shared material, keep theirs.
TEST_P(AnimatedMaterialTest, AnAnimatedColourOfAMeshRendererFollowsItsCurveInThePixels)
{
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("main", 0, blue);
    const int colorID = FastPropertyName::Init("_Color");
    const float white[4] = {1, 1, 1, 1};
    Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "shared");
    material->SetColor(colorID, white);
    MeshRenderer* animated = NewQuad("animated", material, Vector3f(0, 0, 5));
    NewQuad("still", material, Vector3f(-1, 0, 5));
    Animate(animated->GetGameObject(),
            {"material._Color.r", "material._Color.g", "material._Color.b", "material._Color.a"},
            {{0.f}, {1.f}}, {0.5f, 0.f, 1.f});

    struct Frame
    {
        double time;
        uint8_t animated[4];
    };
    const Frame frames[] = {
        {0.0, {255, 128, 0, 255}},
        {0.25, {64, 64, 0, 255}},
        {0.5, {128, 64, 0, 255}},
        {0.75, {191, 64, 0, 255}},
    };
    for (const Frame& frame : frames)
    {
        const std::vector<Probe> probes = {
            {48, 48, {frame.animated[0], frame.animated[1], frame.animated[2], frame.animated[3]}},
            {16, 48, {255, 128, 0, 255}}};
        for (const std::string& mismatch : Mismatches(PlayerFrame(frame.time), probes))
            ADD_FAILURE() << "at " << frame.time << " s: " << mismatch;
    }
    float shared[4];
    material->GetColor(colorID, shared);
    EXPECT_FLOAT_EQ(shared[0], 1.f) << "the curves write the renderer's block, not the shared material";
    EXPECT_FLOAT_EQ(shared[1], 1.f);
}

INSTANTIATE_TEST_SUITE_P(Devices, AnimatedMaterialTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace
