#pragma once
// Small widget steps the lobby's behaviours share: a child found by name or path (its absence
// logged under the owner's name), shown or hidden, a label's text, a sprite's name, a button's
// enabled state, a toggle's value, an input's text. A null or destroyed object is skipped.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <string>

class UIPopupList;

namespace LobbyWidgets
{
// The object at `path` below `root` (first by the path, then a deep search of its first
// name); null, with "OWNER: missing PATH" logged, when there is none.
ZemraEngine::GameObject* Child(ZemraEngine::GameObject* root, const std::string& path, const char* owner);
// The direct or path child, null without a log line (optional children).
ZemraEngine::GameObject* OptionalChild(ZemraEngine::GameObject* root, const std::string& path);
void Show(ZemraEngine::GameObject* go, bool shown);
void SetLabel(ZemraEngine::GameObject* go, const std::string& text);
std::string LabelText(ZemraEngine::GameObject* go);
void SetSprite(ZemraEngine::GameObject* go, const std::string& sprite);
// The sprite's name; empty without a sprite.
std::string SpriteName(ZemraEngine::GameObject* go);
// The normal sprite of the object's button (and its sprite's name).
void SetButtonSprite(ZemraEngine::GameObject* go, const std::string& sprite);
[[nodiscard]] bool IsShown(ZemraEngine::GameObject* go);
void SetButtonEnabled(ZemraEngine::GameObject* go, bool enabled);
// The toggle's value; false without a toggle.
[[nodiscard]] bool ToggleOn(ZemraEngine::GameObject* go);
void SetToggle(ZemraEngine::GameObject* go, bool on);
std::string InputText(ZemraEngine::GameObject* go);
void SetInput(ZemraEngine::GameObject* go, const std::string& text);
// The scrolling list on the object (its scroll view) back at its first row; a list not in
// sight, or an object without a scroll view, is left as it is.
void RewindList(ZemraEngine::GameObject* go);
// Gives the object's toolkit panel (one of its own, added when it has none) the window
// manager's next top layer (UIMgr's UpDateCurrentLayerNum), so it draws above every window
// open now.
void RaiseAboveEveryWindow(ZemraEngine::GameObject* go);
// The popup list's own label (its child "Label") shows the item chosen, whoever chooses it.
// Returns the object's popup list, null without one.
UIPopupList* ShowPopupChoice(ZemraEngine::GameObject* go);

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
