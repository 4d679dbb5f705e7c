#pragma once
// The input modules' tests: the script player with the scripted UI, an event system whose
// module a test chooses, a raycaster answering by screen rectangle, and input injected the way
// the device delivers it: keys, mouse buttons, position and scroll into the input manager,
// fingers into the shell's touch table. Frames run on the player's manual clock.

#include "scripting-api/UI/Events/StandaloneInputModule.h"
#include "scripting-api/UI/Events/TouchInputModule.h"
#include "scripting-api/UI/Tests/InputTestClasses.h"
#include "scripting-api/UI/Tests/UITestClasses.h"

#include "Runtime/Input/InputManager.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellTouches.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace UITesting
{
using Strings = std::vector<std::string>;

// One finger as the shell reports it this frame.
struct Finger
{
    int id;
    float x, y;
    ::TouchPhase phase;
};

class InputModuleTest : public UIScriptTest
{
protected:
    void RegisterScriptClasses() override
    {
        RegisterUITestClasses();
        RegisterInputTestClasses();
    }
    void SetUp() override
    {
        UIScriptTest::SetUp();
        SetShellTouchesForFrame({});
        m_Input = &Zemra::GetInputManager();
        m_Input->SetMousePosition(Vector2f(500.0f, 500.0f));
        m_Raycaster = ZemraEngine::GameObject::New("Raycaster")->AddComponent<RegionRaycaster>();
    }
    void TearDown() override
    {
        SetShellTouchesForFrame({});
        SettingsTesting::Clear();
        UIScriptTest::TearDown();
    }

    // An event system with a module of type T, which the first frame chooses (the fallback of a
    // supported module) and the second runs once, so that its pointer records exist.
    template <class T> T* StartModule()
    {
        ZemraEngine::GameObject* go = ZemraEngine::GameObject::New("EventSystem");
        m_System = go->AddComponent<ZemraEngine::EventSystems::EventSystem>();
        T* module = go->AddComponent<T>();
        if constexpr (std::is_same_v<T, ZemraEngine::EventSystems::StandaloneInputModule>)
            module->set_allowActivationOnMobileDevice(true);
        Frames(2);
        EXPECT_EQ(m_System->currentInputModule(), module);
        Events().clear();
        return module;
    }

    // A game object under `parent` whose region (x, y, width, height) the raycaster answers;
    // add children before their parents.
    ZemraEngine::GameObject* Target(const char* name, float x, float y, float width, float height,
                                    ZemraEngine::GameObject* parent = nullptr)
    {
        ZemraEngine::GameObject* go = ZemraEngine::GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent->transform());
        m_Raycaster->Add(go, ZemraEngine::Rect(x, y, width, height));
        return go;
    }

    void MouseTo(float x, float y) { m_Input->SetMousePosition(Vector2f(x, y)); }
    // Mouse button 0, 1 or 2 (key codes 323 and on).
    void MouseButton(int button, bool down) { m_Input->SetKeyState(323 + button, down); }
    void Click(int button = 0)
    {
        MouseButton(button, true);
        MouseButton(button, false);
    }
    void Key(ZemraEngine::KeyCode key, bool down) { m_Input->SetKeyState(int32_t(key), down); }
    void Fingers(std::initializer_list<Finger> fingers)
    {
        std::vector<ShellTouch> touches;
        for (const Finger& finger : fingers)
        {
            ShellTouch touch;
            touch.fingerId = finger.id;
            touch.position = Vector2f(finger.x, finger.y);
            touch.phase = finger.phase;
            touch.updatedThisFrame = true;
            touches.push_back(touch);
        }
        SetShellTouchesForFrame(std::move(touches));
    }

    // One frame `seconds` after the last with the input set so far; the events it recorded.
    static Strings Step(double seconds = 0.1)
    {
        Events().clear();
        Frame(seconds);
        return Events();
    }
    // The entries of `events` that start with `prefix`.
    static Strings Only(const Strings& events, const std::string& prefix)
    {
        Strings kept;
        for (const std::string& event : events)
            if (event.rfind(prefix, 0) == 0)
                kept.push_back(event);
        return kept;
    }

    Zemra::InputManager* m_Input = nullptr;
    RegionRaycaster* m_Raycaster = nullptr;
    ZemraEngine::EventSystems::EventSystem* m_System = nullptr;
};
} // namespace UITesting
