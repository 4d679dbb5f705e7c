#pragma once
// Ties a key, with an optional modifier, to its object: the key acts as a press and click on
// the object, or selects it, or both. While a text input has focus the press-and-click binding
// is silent. Main thread only.

#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIKeyBinding : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIKeyBinding, ZemraEngine::MonoBehaviour)
public:
    enum class Action : int32_t
    {
        PressAndClick = 0,
        Select = 1,
        All = 2,
    };
    enum class Modifier : int32_t
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 3,
    };

    // Stored. None switches the binding off.
    ZemraEngine::KeyCode keyCode = ZemraEngine::KeyCode::None;
    Modifier modifier = Modifier::None;
    Action action = Action::PressAndClick;

    // The next release of the key is not to select the object (it submitted its text).
    bool mIgnoreUp = false;
    // The object has a text input.
    bool mIsInput = false;
    // A press was sent: the release clicks.
    bool mPress = false;

    [[nodiscard]] bool IsModifierActive();
    void Start();
    // Submit callback of the object's text input.
    void OnSubmit();
    void Update();
};
ZRT_ENUM(UIKeyBinding::Action);
ZRT_ENUM(UIKeyBinding::Modifier);
