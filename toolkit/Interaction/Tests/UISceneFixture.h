#pragma once
// A UI root (orthographic camera with its event camera, panel) on the "UI" layer of a 640 x 480
// screen in the script player, with the toolkit's interaction layer and the legacy animation
// area started, for the tests of the layout and playback behaviours.

#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "scripting-api/ZemraEngine/Animation.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

class UISceneTest : public ToolkitTest
{
protected:
    static constexpr int32_t kSceneUILayer = 5;

    void SetUpGfxDevice() override
    {
        ToolkitTest::SetUpGfxDevice();
        m_RegisterAreas = [toolkitAreas = m_RegisterAreas]
        {
            toolkitAreas();
            Zemra::RegisterAnimationClipsStartup();
        };
    }
    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Zemra::TagManager::RegisterLayer(kSceneUILayer, "UI");
        SetScreenSizeIOS(640, 480);
        m_Panel = TolkTools::CreateUI(false);
        m_Camera = m_Panel->GetComponentInChildren<ZemraEngine::Camera>();
        Frame();
    }
    void TearDown() override
    {
        ToolkitTest::TearDown();
        // Tween and clip curves go with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }

    // An empty object under `parent` (default: the panel), on the UI layer.
    ZemraEngine::GameObject* Child(const char* name,
                                   const ZemraEngine::Vector3& local = ZemraEngine::Vector3(),
                                   ZemraEngine::Transform* parent = nullptr)
    {
        ZemraEngine::GameObject* go = ZemraEngine::GameObject::New(name);
        go->set_layer(kSceneUILayer);
        go->transform()->SetParent(parent != nullptr ? parent : m_Panel->transform(), false);
        go->transform()->set_localPosition(local);
        return go;
    }
    // A legacy clip of `seconds` that holds the object's local z scale at 1.
    static ZemraEngine::AnimationClip* HoldingClip(float seconds)
    {
        ZemraEngine::AnimationClip* clip = ZemraEngine::AnimationClip::New();
        zrt::Array<ZemraEngine::Keyframe>* keys = zrt::Array<ZemraEngine::Keyframe>::New(2);
        (*keys)[0] = ZemraEngine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f};
        (*keys)[1] = ZemraEngine::Keyframe{seconds, 1.0f, 0.0f, 0.0f};
        clip->SetCurve<ZemraEngine::Transform>("", "localScale.z", ZemraEngine::AnimationCurve::New(keys));
        return clip;
    }

    UIPanel* m_Panel = nullptr;
    ZemraEngine::Camera* m_Camera = nullptr;
};
