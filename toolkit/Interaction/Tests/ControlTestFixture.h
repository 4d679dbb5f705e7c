#pragma once
// A UI (root, orthographic camera with its event camera, panel) in the script player for the
// controls' tests: widgets with trigger box colliders placed in pixels from the screen's
// centre, and fingers reported through the shell's touch table, a frame at a time.

#include "Runtime/GameCode/TagManager.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "platform/shell/ShellTouches.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include <cmath>
#include <initializer_list>

class ControlTest : public ToolkitTest
{
protected:
    static constexpr int32_t kControlsUILayer = 5;
    // The screen is 640 x 480; its centre is (320, 240).
    static constexpr float kCentreX = 320.0f;
    static constexpr float kCentreY = 240.0f;

    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Zemra::TagManager::RegisterLayer(kControlsUILayer, "UI");
        SetScreenSizeIOS(640, 480);
        BeginShellTouchFrame();
        m_Panel = TolkTools::CreateUI(false);
        m_Events = m_Panel->GetComponentInChildren<UICamera>();
        Frame();
        // Only the touch path (the device's mouse follows the finger).
        m_Events->useMouse = false;
    }
    void TearDown() override
    {
        SetShellTouchesForFrame({});
        ToolkitTest::TearDown();
        // The tweens' curves go with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }

    // A widget of type W, 100 x 100 pixels, centred (x, y) pixels from the screen's centre,
    // with a trigger box collider unless `collider` is false.
    template <class W = UIWidget>
    W* AddControl(const char* name, float x, float y = 0.0f, bool collider = true)
    {
        ZemraEngine::GameObject* go = ZemraEngine::GameObject::New(name);
        go->set_layer(kControlsUILayer);
        go->transform()->SetParent(m_Panel->transform(), false);
        go->transform()->set_localPosition(ZemraEngine::Vector3(x, y, 0.0f));
        W* widget = go->AddComponent<W>();
        widget->SetDimensions(100, 100);
        if (collider)
            TolkTools::AddWidgetCollider(go);
        return widget;
    }

    // One report of finger 1 at x pixels from the screen's centre (on the centre line, or y
    // pixels above it).
    void Touch(float x, ::TouchPhase phase) { Touch(x, 0.0f, phase); }
    void Touch(float x, float y, ::TouchPhase phase)
    {
        ShellTouchEvent event;
        event.touchKey = 1;
        event.position = Vector2f(kCentreX + x, kCentreY + y);
        event.phase = phase;
        event.tapCount = 1;
        event.timestamp = m_Clock;
        ReportShellTouchEvent(event);
    }
    // Runs the frame that reads the reports so far, then starts the next input frame.
    void InputFrame(double seconds = 0.05)
    {
        m_Clock += seconds;
        Frame(seconds);
        BeginShellTouchFrame();
    }
    void InputFrames(int count, double seconds = 0.05)
    {
        for (int i = 0; i < count; ++i)
            InputFrame(seconds);
    }
    // Finger 1 pressed at `from`, moved through each point (a frame each) and lifted at the last.
    void Swipe(float from, std::initializer_list<float> through)
    {
        Touch(from, ::TouchPhase::kBegan);
        InputFrame();
        float last = from;
        for (float x : through)
        {
            Touch(x, ::TouchPhase::kMoved);
            InputFrame();
            last = x;
        }
        Touch(last, ::TouchPhase::kEnded);
        InputFrame();
    }
    void Tap(float x)
    {
        Touch(x, ::TouchPhase::kBegan);
        InputFrame();
        Touch(x, ::TouchPhase::kEnded);
        InputFrame();
    }

    static bool Near(const ZemraEngine::Color& a, const ZemraEngine::Color& b)
    {
        return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
               std::fabs(a.a - b.a) < 1e-4f;
    }
    static bool Near(const ZemraEngine::Vector3& a, const ZemraEngine::Vector3& b)
    {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
    }

    UIPanel* m_Panel = nullptr;
    UICamera* m_Events = nullptr;
    double m_Clock = 0.0;
};
