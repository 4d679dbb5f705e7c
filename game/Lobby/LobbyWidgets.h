#pragma once
// Small widget steps the lobby's behaviours share: a child found by name or path (its absence
// logged under the owner's name), shown or hidden, a label's text, a sprite's name, a button's
// enabled state, a toggle's value, an input's text. A null or destroyed object is skipped.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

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
void SetButtonEnabled(ZemraEngine::GameObject* go, bool enabled);
// The toggle's value; false without a toggle.
bool ToggleOn(ZemraEngine::GameObject* go);
void SetToggle(ZemraEngine::GameObject* go, bool on);
std::string InputText(ZemraEngine::GameObject* go);
void SetInput(ZemraEngine::GameObject* go, const std::string& text);
} // namespace LobbyWidgets
