#pragma once
// The engine API's running state: the subscribers of its static events, the GUI's master and
// current events, its label style and automatic layouts, the Game Center requests waiting for an answer, the
// display list and its handlers, the script log callback, the closed generic event classes and the project
// folder the scripting backend hands over. The "engine api classes" step (RegisterEngineApiStartup) makes it
// after the class records and its clean-up ends it before the runtime stops, so the next run starts with none
// of them. Main thread only, except where a member says otherwise.

#include "base/Threads/Mutex.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/GameCenterPlatform.h"
#include "scripting-api/ZemraEngine/GenericClasses.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/StaticEvent.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ZemraEngine
{
// Waiting Game Center callbacks and the lists being filled (answers arrive on the main thread).
struct GameCenterRequests
{
    using Platform = SocialPlatforms::GameCenter::GameCenterPlatform;
    Platform::SuccessCallback authenticate = nullptr;
    Platform::SuccessCallback friends = nullptr;
    Platform::ProfilesCallback users = nullptr;
    Platform::DescriptionsCallback descriptions = nullptr;
    Platform::AchievementsCallback achievements = nullptr;
    Platform::SuccessCallback progress = nullptr;
    Platform::SuccessCallback score = nullptr;
    Platform::ScoresCallback scores = nullptr;
    Platform::SuccessCallback leaderboard = nullptr;
    Platform::SuccessCallback reset = nullptr;
    zrt::Handle<zrt::Array<SocialPlatforms::GameCenter::GcUserProfileData>> friendList;
    zrt::Handle<zrt::Array<SocialPlatforms::GameCenter::GcUserProfileData>> userList;
    zrt::Handle<zrt::Array<SocialPlatforms::GameCenter::GcAchievementDescriptionData>> descriptionList;
};

struct EngineApiState
{
    EngineApiState() = default;
    // Frees the master event's and the label style's records, leaves the engine's log forwarding and releases
    // the script objects it holds.
    ~EngineApiState();
    EngineApiState(const EngineApiState&) = delete;
    EngineApiState& operator=(const EngineApiState&) = delete;

    StaticEvent<Canvas::WillRenderCanvases, 64> willRenderCanvases;
    StaticEvent<RectTransform::ReapplyDrivenProperties, 16> reapplyDrivenProperties;

    // The master event, made by the first GUI pass; `current` is the event GUI code handles now.
    zrt::Handle<Event> masterEvent;
    zrt::Handle<Event> currentEvent;
    // The instance ID of the behaviour whose OnGUI runs (0: none).
    std::atomic<int32_t> guiOwner{0};
    // Whether that pass lays its GUILayout controls out.
    bool guiLayoutPass = false;
    // The style labels draw in, made by the first label of the run.
    zrt::Handle<GUIStyle> labelStyle;
    // Per behaviour (instance ID) whose OnGUI uses automatic layout: the rectangles its last
    // layout event placed, top to bottom, and how many the running event has taken.
    struct GUILayoutEntries
    {
        std::vector<Rect> rects;
        size_t taken = 0;
    };
    std::unordered_map<int32_t, GUILayoutEntries> guiLayouts;

    GameCenterRequests gameCenter;

    // The displays the engine handed over; a handle keeps them from the collector.
    zrt::Handle<zrt::Array<Display*>> displays;
    // Handlers may be added and removed from any thread.
    Mutex displaysUpdatedMutex;
    std::vector<Display::DisplaysUpdatedDelegate> displaysUpdated GUARDED_BY(displaysUpdatedMutex);

    // Read by the engine's log forwarding on any thread.
    std::atomic<Application::LogCallback> logCallback{nullptr};

    // The closed ZemraEvent<T> classes asked for in this run.
    GenericClassTable genericClasses;

    // StackTraceUtility.SetProjectFolder's folder; the handle keeps it from the collector.
    zrt::Handle<zrt::String> projectFolder;
};

// The running state; a use of the engine API's state outside its start-up ends the process with
// a message.
EngineApiState& GetEngineApiState();
// The same, or null outside a run.
EngineApiState* FindEngineApiState();
} // namespace ZemraEngine
