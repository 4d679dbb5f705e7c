#pragma once
// The toolkit core's running state: what its classes keep for the whole run (every enabled label
// and the dynamic fonts they use, the labels' geometry scratch lists, the UI roots and panels, the
// draw calls and their pools, the shared corner arrays, the sound listener and volume, the debug
// overlay and its log, what the localization has loaded and selected, UICamera's and TolkText's
// class-wide fields, the sprites' fill scratch, the slots the interaction layer fills). The
// "toolkit core classes" step makes it before it registers the classes and its clean-up ends it,
// so a second start of the toolkit finds nothing of the first run. The script objects it keeps are
// in its part the collector scans (ToolkitCoreObjects). Main thread only.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ScrollViewHooks.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Tools/BetterList.h"
#include "toolkit/Core/ValueControlHooks.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
    std::vector<std::string> mLanguages;
    Localization::TextDictionary mOldDictionary;
    Localization::TableDictionary mDictionary;
    int32_t mLanguageIndex = -1;
    std::string mLanguage;
    Localization::LoadFunction loadFunction = nullptr;
};

// What UICamera keeps besides its public class-wide fields (UICamera.cpp): the event cameras, the
// selection and scheme about to change, the pointer records and the hits of the last raycast.
struct UICameraRunState
{
    BetterList<UICamera*>* s_List = nullptr;
    ZemraEngine::GameObject* mGenericHandler = nullptr;
    ZemraEngine::GameObject* mCurrentSelection = nullptr;
    ZemraEngine::GameObject* mNextSelection = nullptr;
    UICamera::ControlScheme mNextScheme = UICamera::ControlScheme::Controller;
    // Pending changes that a release settled at once: the next ones to resume do nothing.
    int32_t mSettledChanges = 0;
    zrt::Array<UICamera::MouseOrTouch*>* mMouse = nullptr;
    ZemraEngine::GameObject* mHover = nullptr;
    UICamera::MouseOrTouch* s_Controller = nullptr;
    float mNextEvent = 0.0f;
    // The active touches: ids and their records, index for index.
    BetterList<int32_t>* mTouchIDs = nullptr;
    BetterList<UICamera::MouseOrTouch*>* mTouches = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    BetterList<UICamera::DepthEntry>* mHits = nullptr;
    bool mNotifying = false;
};

// The script objects the toolkit core keeps for the run. They sit in memory the script collector
// scans, so what they point at stays alive for the run and is released with it; nothing here
// owns native heap memory (the collector's memory is not read by leak checkers).
struct ToolkitCoreObjects : zrt::CollectorScanned
{
    // UILabel's: every enabled label, and the character-position queries' scratch lists.
    BetterList<UILabel*>* mList = nullptr;
    BetterList<ZemraEngine::Vector3>* mTempVerts = nullptr;
    BetterList<int32_t>* mTempIndices = nullptr;

    zrt::List<UIRoot*>* roots = nullptr;
    zrt::List<UIPanel*>* panels = nullptr;

    // The draw calls in use and those kept for reuse, the cached index buffers and the clip
    // shader property IDs.
    BetterList<UIDrawCall*>* mActiveList = nullptr;
    BetterList<UIDrawCall*>* mInactiveList = nullptr;
    zrt::List<zrt::Array<int32_t>*>* mCache = nullptr;
    zrt::Array<int32_t>* clipRangeIDs = nullptr;
    zrt::Array<int32_t>* clipArgsIDs = nullptr;

    // The four-point arrays handed out by UIPanel's corners, UIRect's and TolkTools' sides
    // (each class's mSides).
    zrt::Array<ZemraEngine::Vector3>* panelCorners = nullptr;
    struct SidesField
    {
        zrt::Array<ZemraEngine::Vector3>* mSides = nullptr;
    };
    SidesField rect;
    SidesField tools;

    // The listener TolkTools plays sounds on.
    ZemraEngine::AudioListener* mListener = nullptr;
    // TolkDebug's log lines and overlay.
    zrt::List<zrt::String*>* mLines = nullptr;
    TolkDebug* debugOverlay = nullptr;

    UICameraRunState camera;
    // UICamera's class-wide fields (UICamera.h) and TolkText's (TolkText.h).
    UICamera::ClassFields cameraFields;
    TolkText::ClassFields textFields;
};

struct ToolkitCoreState
{
    ToolkitCoreState() = default;
    ToolkitCoreState(const ToolkitCoreState&) = delete;
    ToolkitCoreState& operator=(const ToolkitCoreState&) = delete;

    std::unique_ptr<ToolkitCoreObjects> objects = std::make_unique<ToolkitCoreObjects>();

    // Dynamic fonts and how many labels use each; one rebuild callback per font.
    std::vector<std::pair<ZemraEngine::Font*, int32_t>> mFontUsage;
    // Set while UILabel::OnFontTextureChanged runs: re-requesting glyphs may rebuild the texture
    // again, and the rebuild's callback must not start a second pass over the labels inside the
    // first.
    bool labelRebuildRunning = false;
    // Counts the labels' rebuild passes: the panels' update sees whether glyphs moved under it.
    int32_t labelRebuildCount = 0;

    // The frame in which the panels were last updated (-1: none yet, or asked again).
    int32_t panelUpdateFrame = -1;

    // The sound volume (the preference "Sound", read once per run unless set first).
    bool mLoaded = false;
    float mGlobalVolume = 1.0f;

    // TolkDebug's raycast display.
    bool mRayDebug = false;

    // UIBasicSprite's grid lines or corner points of one fill, positions and texture coordinates.
    ZemraEngine::Vector2 spriteTempPos[4];
    ZemraEngine::Vector2 spriteTempUVs[4];

    // The slots the interaction layer fills at its start-up and empties at its clean-up.
    const ScrollViewHooks::Functions* scrollViewHooks = nullptr;
    const ValueControlHooks::Functions* valueControlHooks = nullptr;
    UIPanel::SpringStarter panelSpringStarter = nullptr;

    LocalizationState localization;
};

// The object in `slot`, made by `make` when there is none yet.
template <class T, class Make> T* HeldOrMade(T*& slot, Make make)
{
    if (slot == nullptr)
        slot = make();
    return slot;
}

// The running toolkit's state; a use of the toolkit's classes outside its start-up ends the
// process with a message (with `what`, one that names what was used: a class's field such as
// "UICamera::current").
ToolkitCoreState& GetToolkitCoreState();
ToolkitCoreState& GetToolkitCoreState(const char* what);
// The same, or null outside a run (for the slots, which other areas set and test).
ToolkitCoreState* FindToolkitCoreState();
inline UICameraRunState& UICameraRun()
{
    return GetToolkitCoreState().objects->camera;
}
// Defines Class::name() as the field `name` of the running state's part `fields` (for example
// objects->cameraFields); a use outside a run ends the process naming "Class::name".
#define ZEMRA_TOOLKIT_CLASS_FIELD(Class, fields, name)                                                       \
    decltype(Class::ClassFields::name)& Class::name()                                                        \
    {                                                                                                        \
        return GetToolkitCoreState(#Class "::" #name).fields.name;                                           \
    }

// The step's own work (ToolkitCoreStartup.cpp).
void CreateToolkitCoreState();
void DestroyToolkitCoreState();
