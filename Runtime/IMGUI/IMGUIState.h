#pragma once
// What the immediate GUI keeps while it runs: the GUI manager and state, the input event queue,
// the GUI layers' element set, the clip rectangle and its resources, the built-in font, skin and
// GUI texture shader it looked up, the script events' native records and the dialog slot the
// player fills. One object that the
// area's first start-up step ("immediate GUI state", before the object model's classes start)
// makes and its last clean-up ends, so a second start finds nothing of the first. Main thread
// only.

#include "Runtime/IMGUI/GUIManager.h"
#include "base/Math/Rectf.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class Font;
class Material;
class Shader;
class InputEventQueue;
struct InputEvent;
struct GUIState;
struct GUIEternalState;

namespace Zemra
{
struct GUIElementSet;

struct IMGUIState
{
    IMGUIState();
    ~IMGUIState();

    std::unique_ptr<GUIManager> manager;
    std::unique_ptr<GUIEternalState> eternalState;
    std::unique_ptr<GUIState> guiState;
    std::unique_ptr<InputEventQueue> inputEvents;
    std::unique_ptr<GUIElementSet> elementSet;
    UserAuthorizationDialogUpdater dialogUpdater = nullptr;

    Rectf clipRect{0.0f, 0.0f, 1.0f, 1.0f};
    // The clip texture and materials, by instance ID (0: not made yet).
    int32_t clipTexture = 0;
    int32_t clipMaterial = 0;
    int32_t clipTextMaterial = 0;

    // GUIText's built-in font and its default material, looked up on first need.
    bool textFontLookedUp = false;
    Font* textFont = nullptr;
    Material* textMaterial = nullptr;

    // GUITexture's built-in shader and a material of it, made on first use.
    int textureMainTex = -1;
    Shader* textureShader = nullptr;
    Material* textureMaterial = nullptr;

    // The GUI's fonts and skin by instance ID (0: none yet).
    int32_t defaultGUIFont = 0;
    int32_t builtinGUIFont = 0;
    int32_t builtinGUISkin = 0;

    // The native records of the script events made in this run, by their wrapper; a record goes
    // with its wrapper's clean-up, and those left at the end of the run with the state.
    std::unordered_map<const void*, InputEvent*> liveEventRecords;
};

// Null while the area is not started.
IMGUIState* GetIMGUIState();
void RegisterIMGUIStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area registers
// the state step here (it starts at once once the core level has run). Null when it has not.
IMGUIState* EnsureIMGUIState();
} // namespace Zemra
