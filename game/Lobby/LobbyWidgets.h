#pragma once
// Small widget helpers that the lobby's panels share: finding a named child, showing and
// hiding, label, sprite and input texts, and click handlers. Every helper accepts a missing
// (null or destroyed) object and then does nothing. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/UIEventListener.h"

#include <string>

namespace LobbyWidgets
{
// The descendant named `name` (depth first); null with an error line when there is none.
ZemraEngine::GameObject* FindChildObject(ZemraEngine::GameObject* root, const std::string& name);
void SetObjectShown(ZemraEngine::GameObject* go, bool shown);
bool IsShown(ZemraEngine::GameObject* go);
void SetLabelText(ZemraEngine::GameObject* go, const std::string& text);
// The sprite's name, and the normal sprite of a button on the same object.
void SetSpriteName(ZemraEngine::GameObject* go, const std::string& name);
std::string InputText(ZemraEngine::GameObject* go);
void SetInputText(ZemraEngine::GameObject* go, const std::string& text);
void SetToggle(ZemraEngine::GameObject* go, bool on);

// Assigns (not adds) the object's click handler to a method of `target`.
template <auto Method, class Target> void OnClick(ZemraEngine::GameObject* button, Target* target)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}
// Assigns the object's click handler to a static handler.
template <auto Function> void OnClickStatic(ZemraEngine::GameObject* button)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::New(
            [](zrt::Object*, ZemraEngine::GameObject* go) { Function(go); });
}
} // namespace LobbyWidgets
