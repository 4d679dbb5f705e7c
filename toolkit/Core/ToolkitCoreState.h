#pragma once
// The toolkit core's running state: what its classes keep for the whole run (every enabled label
// and the dynamic fonts they use, the labels' geometry scratch lists, the UI roots and panels, the
// draw calls and their pools, the shared corner arrays, the sound listener and volume, the debug
// overlay and its log, what the localization has loaded and selected). The
// "toolkit core classes" step makes it before it registers the classes and its clean-up ends it,
// so a second start of the toolkit finds nothing of the first run. The script lists are held by
// GC handles: they stay alive for the run and are released with it. Main thread only.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZemraEngine
{
class AudioListener;
class Font;
} // namespace ZemraEngine
class TolkDebug;
class UIDrawCall;
class UILabel;
class UIPanel;
class UIRoot;

// What Localization has loaded and selected (Localization.cpp).
struct LocalizationState
{
    bool localizationHasBeenSet = false;
    std::vector<std::string> languages;
    Localization::TextDictionary oldDictionary;
    Localization::TableDictionary dictionary;
    int32_t languageIndex = -1;
    std::string language;
};

struct ToolkitCoreState
{
    ToolkitCoreState() = default;
    ToolkitCoreState(const ToolkitCoreState&) = delete;
    ToolkitCoreState& operator=(const ToolkitCoreState&) = delete;

    zrt::Handle<BetterList<UILabel*>> labels;
    // Dynamic fonts and how many labels use each; one rebuild callback per font.
    std::vector<std::pair<ZemraEngine::Font*, int32_t>> labelFontUsage;
    zrt::Handle<BetterList<ZemraEngine::Vector3>> labelTempVerts;
    zrt::Handle<BetterList<int32_t>> labelTempIndices;
    // Set while UILabel::OnFontTextureChanged runs: re-requesting glyphs may rebuild the texture
    // again, and the rebuild's callback must not start a second pass over the labels inside the
    // first.
    bool labelRebuildRunning = false;

    zrt::Handle<zrt::List<UIRoot*>> roots;
    zrt::Handle<zrt::List<UIPanel*>> panels;
    // The frame in which the panels were last updated (-1: none yet, or asked again).
    int32_t panelUpdateFrame = -1;

    // The draw calls in use and those kept for reuse, the cached index buffers and the clip
    // shader property IDs.
    zrt::Handle<BetterList<UIDrawCall*>> activeDrawCalls;
    zrt::Handle<BetterList<UIDrawCall*>> inactiveDrawCalls;
    zrt::Handle<zrt::List<zrt::Array<int32_t>*>> indexBufferCache;
    zrt::Handle<zrt::Array<int32_t>> clipRangeIDs;
    zrt::Handle<zrt::Array<int32_t>> clipArgsIDs;

    // The four-point arrays handed out by UIPanel's corners, UIRect's and TolkTools' sides.
    zrt::Handle<zrt::Array<ZemraEngine::Vector3>> panelCorners;
    zrt::Handle<zrt::Array<ZemraEngine::Vector3>> rectSides;
    zrt::Handle<zrt::Array<ZemraEngine::Vector3>> toolSides;

    // The listener TolkTools plays sounds on, and the sound volume (the preference "Sound",
    // read once per run unless set first).
    zrt::Handle<ZemraEngine::AudioListener> soundListener;
    bool soundVolumeLoaded = false;
    float soundVolume = 1.0f;

    // TolkDebug: the raycast display, the overlay's log lines and the overlay.
    bool debugRaycast = false;
    zrt::Handle<zrt::List<zrt::String*>> debugLines;
    zrt::Handle<TolkDebug> debugOverlay;

    LocalizationState localization;
};

// The object `handle` holds, made by `make` when it holds none yet.
template <class T, class Make> T* HeldOrMade(zrt::Handle<T>& handle, Make make)
{
    if (handle.IsEmpty())
        handle.Reset(make());
    return handle.Get();
}

// The running toolkit's state; a use of the toolkit's classes outside its start-up ends the
// process with a message.
ToolkitCoreState& GetToolkitCoreState();
// The step's own work (ToolkitCoreStartup.cpp).
void CreateToolkitCoreState();
void DestroyToolkitCoreState();
