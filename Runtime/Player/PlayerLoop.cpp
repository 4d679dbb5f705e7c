#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/PlayerRunState.h"
#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/TouchToMouse.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StringUtilities.h"
#include "base/Utilities/VersionString.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The running player's loop state; null outside a run.
PlayerLoopState* Loop()
{
    PlayerRunState* player = GetPlayerRunState();
    return player != nullptr ? &player->m_Loop : nullptr;
}

// What the loop answers outside a run: the values a run starts with.
const PlayerLoopState& LoopOrNone()
{
    static const PlayerLoopState kNone;
    const PlayerLoopState* loop = Loop();
    return loop != nullptr ? *loop : kNone;
}

// The loop state of the frame in progress (PlayerLoop runs only in a run).
PlayerLoopState& RunningLoop()
{
    return GetPlayerRunState()->m_Loop;
}

// Adds the time its scope took to one of the frame's sums.
class ScopedTicks
{
public:
    explicit ScopedTicks(int64_t& sum) : m_Sum(sum), m_Start(GetMonotonicNanoseconds()) {}
    ~ScopedTicks() { m_Sum += static_cast<int64_t>(GetMonotonicNanoseconds() - m_Start); }
    ScopedTicks(const ScopedTicks&) = delete;
    ScopedTicks& operator=(const ScopedTicks&) = delete;

private:
    int64_t& m_Sum;
    uint64_t m_Start;
};

class LoopRunningGuard
{
public:
    explicit LoopRunningGuard(PlayerLoopState& loop) : m_Loop(loop) { m_Loop.m_LoopRunning = true; }
    ~LoopRunningGuard() { m_Loop.m_LoopRunning = false; }
    LoopRunningGuard(const LoopRunningGuard&) = delete;
    LoopRunningGuard& operator=(const LoopRunningGuard&) = delete;

private:
    PlayerLoopState& m_Loop;
};

bool IsDeviceValid()
{
    return IsGfxDevicePresent() && GetGfxDevice().IsValidState();
}

void RunDelayedCalls(int32_t mask)
{
    if (Zemra::DelayedCallManager* calls = Zemra::GetDelayedCallManagerPtr())
        calls->Update(mask);
}

void UpdateCursorInsideWindow()
{
    ScreenManager* screen = GetScreenManagerPtr();
    Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen->GetWidth()) &&
                        mouse.y >= 0.0f && mouse.y <= static_cast<float>(screen->GetHeight());
    screen->SetCursorInsideWindow(inside);
}

void SendMouseEvents()
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().doSendMouseEvents;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // Scene objects get no mouse messages for what the immediate GUI used.
    const GUIManager* gui = GetGUIManagerPtr();
    invocation.Arguments().AddInt(gui != nullptr && gui->GetMouseUsed() ? 1 : 0);
    invocation.Arguments().AddInt(1);
    invocation.Invoke();
}

void RunFixedSteps(Zemra::TimeManager* time, bool playing)
{
    PlayerFrameStats& stats = RunningLoop().m_FrameStats;
    int32_t steps = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        if (!playing)
        {
            ++steps;
            continue;
        }
        if (steps == 0)
            FrameHooks::RunStage(FrameStage::PhysicsBeforeFixedStepsHook);
        FrameHooks::RunStage(FrameStage::AudioFixedUpdate);
        {
            ScopedTicks ticks(stats.fixedBehaviourTicks);
            if (Zemra::FixedBehaviourManager* fixed = Zemra::GetFixedBehaviourManagerPtr())
                fixed->Update();
            FrameHooks::RunStage(FrameStage::FixedUpdate);
        }
        {
            ScopedTicks ticks(stats.animationTicks);
            FrameHooks::RunStage(FrameStage::AnimatorFixedFirstPassHook);
            FrameHooks::RunStage(FrameStage::LegacyAnimationUpdateHook);
        }
        {
            ScopedTicks ticks(stats.physicsTicks);
            FrameHooks::RunStage(FrameStage::PhysicsFixedStepHook);
            FrameHooks::RunStage(FrameStage::Physics2DFixedStepHook);
        }
        FrameHooks::RunStage(FrameStage::AnimatorFixedSecondPassHook);
        {
            ScopedTicks ticks(stats.delayedCallTicks);
            RunDelayedCalls(Zemra::kDelayedCallFixedStep);
        }
        ++steps;
    }
    stats.fixedStepCount = steps;
}

void Present()
{
    GetGfxDevice().PresentFrame(nullptr);
    PresentFrameIOS();
    RunningLoop().m_FrameStats = PlayerFrameStats();
}

// The frame's updates: behaviours, animation and the network, then the late behaviours, each
// followed by the delayed calls due.
void RunFrameUpdates(PlayerFrameStats& stats, bool playing)
{
    FrameHooks::RunStage(FrameStage::NavMeshUpdateHook);
    {
        ScopedTicks ticks(stats.behaviourTicks);
        if (Zemra::BehaviourManager* behaviours = Zemra::GetBehaviourManagerPtr())
            behaviours->Update();
        FrameHooks::RunStage(FrameStage::Update);
    }
    {
        ScopedTicks ticks(stats.delayedCallTicks);
        RunDelayedCalls(Zemra::kDelayedCallFrame);
    }
    if (playing)
    {
        {
            ScopedTicks ticks(stats.animationTicks);
            FrameHooks::RunStage(FrameStage::AnimatorUpdateFirstPassHook);
            FrameHooks::RunStage(FrameStage::LegacyAnimationUpdateHook);
            FrameHooks::RunStage(FrameStage::AnimatorUpdateSecondPassHook);
        }
        FrameHooks::RunStage(FrameStage::Network);
    }
    FrameHooks::RunStage(FrameStage::ParticlesBeginUpdate);
    {
        ScopedTicks ticks(stats.behaviourTicks);
        if (Zemra::LateBehaviourManager* late = Zemra::GetLateBehaviourManagerPtr())
            late->Update();
        FrameHooks::RunStage(FrameStage::LateUpdate);
    }
    {
        ScopedTicks ticks(stats.delayedCallTicks);
        RunDelayedCalls(Zemra::kDelayedCallFrame);
    }
}

// Renders the frame and ends it with the delayed calls and stages of its end.
void RenderFrame(PlayerFrameStats& stats, bool batchMode)
{
    // The render block's time is added after the present zeroed the sums, so the
    // next present hands it over.
    const uint64_t renderStart = GetMonotonicNanoseconds();
    if (!batchMode)
        PlayerRender();
    RunDelayedCalls(Zemra::kDelayedCallEndOfFrame);
    FrameHooks::RunStage(FrameStage::EndOfFrame);
    if (!batchMode)
    {
        GetGfxDevice().EndFrame();
        Present();
    }
    stats.renderTicks += static_cast<int64_t>(GetMonotonicNanoseconds() - renderStart);
}
} // namespace

void SetPlayerShellHooks(const PlayerShellHooks& hooks)
{
    if (PlayerLoopState* loop = Loop())
        loop->m_Shell = hooks;
}

const PlayerShellHooks& GetPlayerShellHooks()
{
    return LoopOrNone().m_Shell;
}

bool PlayerLoop(bool batchMode, bool performRendering, PlayerFrameHook* frameHook)
{
    ASSERT_MAIN_THREAD("PlayerLoop");
    if (Loop() == nullptr)
    {
        ErrorString("PlayerLoop called while the player is not running");
        return false;
    }
    PlayerLoopState& state = RunningLoop();
    if (state.m_LoopRunning)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    LoopRunningGuard guard(state);

    if (IsGfxDevicePresent() && !GetGfxDevice().IsValidState() && !GetGfxDevice().HandleInvalidState())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        return false;
    }
    // Without a device (start-up without graphics) nothing that needs one runs.
    performRendering = performRendering && IsGfxDevicePresent();
    PlayerFrameStats& stats = state.m_FrameStats;

    // Procedural textures first, before the time: finished outputs are uploaded and animated
    // materials advance.
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->Update(false);
    if (!batchMode)
        UpdateCursorInsideWindow();
    const bool playing = IsWorldPlaying();
    Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    if (time != nullptr)
        time->Update();
    // Web streams and the preload queue's integration hook in here.
    FrameHooks::RunStage(FrameStage::Initialization);
    if (performRendering && HasRendererScene())
        GetRendererScene().UpdatePendingNodes();
    FrameHooks::RunStage(FrameStage::CacheCleanup);
    FrameHooks::RunStage(FrameStage::CanvasScreenFitHook);
    if (playing)
    {
        // The shell's touches of this frame hold the mouse buttons and move the mouse.
        SimulateMouseWithTouches();
        // Its keys, the hovering pointer and the wheel.
        ApplyShellPointerAndKeys();
        if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
            input->ProcessInput();
    }
    FrameHooks::RunStage(FrameStage::EarlyUpdate);
    {
        ScopedTicks ticks(stats.delayedCallTicks);
        RunDelayedCalls(Zemra::kDelayedCallStartOfFrame);
    }
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 0.000001f)
        FrameHooks::RunStage(FrameStage::PhysicsTimeStoppedHook);
    DeliverApplicationEvents();

    RunFixedSteps(time, playing);
    if (playing)
    {
        FrameHooks::RunStage(FrameStage::PhysicsInterpolationHook);
        FrameHooks::RunStage(FrameStage::Physics2DInterpolationHook);
    }
    FrameHooks::RunStage(FrameStage::GUIEvents);
    if (playing)
    {
        Zemra::BuildSettings* build = Zemra::GetBuildSettingsPtr();
        if (build != nullptr && build->usesOnMouseEvents)
            SendMouseEvents();
    }
    RunFrameUpdates(stats, playing);
    FrameHooks::RunStage(FrameStage::Audio);
    FrameHooks::RunStage(FrameStage::LegacyParticles);
    if (playing && performRendering && IsDeviceValid())
        FrameHooks::RunStage(FrameStage::ClothUpdateHook);
    FrameHooks::RunStage(FrameStage::ParticlesEndUpdate);
    Zemra::UpdatePendingRenderers();
    if (frameHook != nullptr)
        frameHook->Run();
    {
        ScopedTicks ticks(stats.skinningTicks);
        if (performRendering && IsDeviceValid())
            FrameHooks::RunStage(FrameStage::Skinning);
    }
    DeliverSendMessageQueue(GetSendMessageQueue());
    if (Zemra::UpdateManager* updates = Zemra::GetUpdateManagerPtr())
        updates->Update();
    if (frameHook != nullptr)
        frameHook->Run();
    if (performRendering && IsDeviceValid())
        FrameHooks::RunStage(FrameStage::VideoTextures);
    FrameHooks::RunStage(FrameStage::CanvasCameraUpdateHook);
    FrameHooks::RunStage(FrameStage::CanvasWillRenderHook);
    FrameHooks::RunStage(FrameStage::CanvasWorldSpaceBatchHook);
    FrameHooks::RunStage(FrameStage::CanvasCameraBatchHook);

    if (performRendering)
        RenderFrame(stats, batchMode);
    FrameHooks::RunStage(FrameStage::PostRender);
    if (ScreenManager* screen = GetScreenManagerPtr())
        (void)screen->ApplyPendingChanges();
    if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
        input->ResetInputAfterFrame();
    FrameHooks::RunStage(FrameStage::InputEventQueueEnd);
    ++state.m_FrameIndex;
    FrameHooks::RunStage(FrameStage::ShaderReload);
    GetMemoryManager().FrameMaintenance(false);
    GameCenter::DispatchQueuedCallbacks();
    if (IsGfxDevicePresent())
        GetGfxDevice().ResetFrameStats();
    return true;
}

void PlayerRender()
{
    GfxDevice& device = GetGfxDevice();
    for (;;)
    {
        if (!device.IsInsideFrame())
            device.BeginFrame();
        if (device.IsValidState())
            break;
        if (!device.HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    FrameHooks::RunStage(FrameStage::Render);
    FrameHooks::RunStage(FrameStage::CanvasRenderOverlaysHook);
    FrameHooks::RunStage(FrameStage::GUIRepaint);
}

PlayerFrameStats* GetFrameStats()
{
    PlayerLoopState* loop = Loop();
    return loop != nullptr ? &loop->m_FrameStats : nullptr;
}

void PresentFrameIOS()
{
    const PlayerFrameStats& player = LoopOrNone().m_FrameStats;
    ZemraFrameStats record{};
    record.fixedBehaviourTicks = player.fixedBehaviourTicks;
    record.physicsTicks = player.physicsTicks;
    record.behaviourTicks = player.behaviourTicks;
    record.delayedCallTicks = player.delayedCallTicks;
    record.skinningTicks = player.skinningTicks;
    record.animationTicks = player.animationTicks;
    record.renderTicks = player.renderTicks;
    record.fixedStepCount = player.fixedStepCount;
    if (IsGfxDevicePresent())
    {
        const GfxDeviceStats& device = GetGfxDevice().GetFrameStats();
        const GfxDeviceStats::FrameCounters& frame = device.m_Frame;
        record.deviceDrawTime = frame.drawTime;
        record.deviceBatchingTime = frame.batchingTime;
        record.deviceFrameCounter = frame.frameCounter;
        record.drawCalls = frame.drawCalls;
        record.triangles = frame.triangles;
        record.vertices = frame.vertices;
        record.presentCounter = device.m_Memory.presentCounter;
        record.batches = frame.batches;
        record.batchedDrawCalls = frame.batchedDrawCalls;
        record.batchedTriangles = frame.batchedTriangles;
    }
    if (const auto present = LoopOrNone().m_Shell.presentFrame)
        present(&record);
}

void SetPlayerPause(int32_t state)
{
    PlayerLoopState* loop = Loop();
    if (loop == nullptr || state == loop->m_PauseState || Zemra::GetBuildSettingsPtr() == nullptr)
        return;
    if (state != 0 && state != 2)
    {
        ErrorString(FormatString("SetPlayerPause: %d is no pause state (0 resumes, 2 pauses)", state));
        return;
    }
    PlayerLoopState& player = *loop;
    if (IAudio* audio = GetAudioModuleInterface())
        audio->SetPause(state != 0);
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        time->OnPauseStateChanged();
    if (state == 2)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetCursorLockAllowed(false);
        }
        player.m_PauseState = 2;
    }
    else
    {
        if (player.m_Shell.onPlayerUnpaused != nullptr)
            player.m_Shell.onPlayerUnpaused();
        player.m_PauseState = 0;
    }
    MessageData data = MessageData::FromBool(state == 2);
    Zemra::SendMessageToEveryone(kOnApplicationPause, data);
    // The preferences reach their file whenever the shell changes the pause state (a paused
    // application may be ended without notice): what the scripts stored, their pause handlers'
    // writes too. Only the shell changes it, through this call.
    PlayerPrefsIPhone::Sync();
}

int32_t GetPlayerPause()
{
    return LoopOrNone().m_PauseState;
}

void SetPlayerPauseState(int32_t state)
{
    if (PlayerLoopState* loop = Loop())
        loop->m_PauseState = state;
}

void SendApplicationFocus(bool focused)
{
    PlayerLoopState* loop = Loop();
    Zemra::BuildSettings* build = Zemra::GetBuildSettingsPtr();
    if (loop == nullptr || build == nullptr)
        return;
    PlayerLoopState& player = *loop;
    if (!focused && player.m_Shell.resetPlatformInput != nullptr)
        player.m_Shell.resetPlatformInput();
    if (player.m_SendFocusMessages < 0)
        player.m_SendFocusMessages = build->m_VersionNumber > PackVersionString("2.6.1f3") ? 1 : 0;
    if (player.m_SendFocusMessages == 1)
    {
        MessageData data = MessageData::FromBool(focused);
        Zemra::SendMessageToEveryone(kOnApplicationFocus, data);
    }
}

int32_t GetTargetFrameRate()
{
    return LoopOrNone().m_TargetFrameRate;
}

void SetTargetFrameRate(int32_t rate)
{
    PlayerLoopState* loop = Loop();
    if (loop == nullptr)
        return;
    loop->m_TargetFrameRate = rate;
    if (loop->m_Shell.framerateChanged != nullptr)
        loop->m_Shell.framerateChanged(rate);
}

void RequestScreenshot(const std::string& path, int32_t superSize, ScreenshotSaved saved)
{
    if (PlayerLoopState* loop = Loop())
        loop->m_Screenshots.push_back({path, std::max(superSize, 1), saved});
}

bool IsScreenshotRequested()
{
    return !LoopOrNone().m_Screenshots.empty();
}

namespace
{
// Each camera's projection narrowed to one tile of a superSize x superSize grid (tile 0, 0 at
// the lower left), for the time of one tile's rendering; the destructor gives each camera its
// own projection back.
class TileProjections
{
public:
    TileProjections(int32_t superSize, int32_t tileX, int32_t tileY)
    {
        if (superSize <= 1)
            return;
        const float size = float(superSize);
        Matrix4x4f tile;
        tile.Get(0, 0) = size;
        tile.Get(1, 1) = size;
        tile.Get(0, 3) = size - 1.0f - 2.0f * float(tileX);
        tile.Get(1, 3) = size - 1.0f - 2.0f * float(tileY);
        for (int32_t id : Zemra::GetRenderManager().GetCameraIDs())
        {
            Object* object = PPtrToObject(id);
            if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Camera)))
                continue;
            auto* camera = static_cast<Zemra::Camera*>(object);
            m_Cameras.push_back({id, camera->GetProjectionMatrix(), camera->HasImplicitProjection()});
            Matrix4x4f narrowed = tile;
            narrowed.MultiplyInPlace(m_Cameras.back().projection);
            camera->SetProjectionMatrix(narrowed);
        }
    }
    ~TileProjections()
    {
        for (const Saved& saved : m_Cameras)
        {
            Object* object = PPtrToObject(saved.id);
            if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Camera)))
                continue;
            auto* camera = static_cast<Zemra::Camera*>(object);
            if (saved.implicit)
                camera->ResetProjectionMatrix();
            else
                camera->SetProjectionMatrix(saved.projection);
        }
    }
    TileProjections(const TileProjections&) = delete;
    TileProjections& operator=(const TileProjections&) = delete;

private:
    struct Saved
    {
        int32_t id;
        Matrix4x4f projection;
        bool implicit;
    };
    std::vector<Saved> m_Cameras;
};

// Renders the request's tiles and reads each back into `image` (row 0 the bottom row).
bool CaptureTiles(GfxDevice& device, int32_t width, int32_t height, int32_t superSize, ImageReference& image)
{
    std::vector<uint8_t> tile(size_t(width) * size_t(height) * 4);
    for (int32_t tileY = 0; tileY < superSize; ++tileY)
        for (int32_t tileX = 0; tileX < superSize; ++tileX)
        {
            {
                TileProjections projections(superSize, tileX, tileY);
                Zemra::GetRenderManager().RenderCameras();
            }
            FrameHooks::RunStage(FrameStage::GUIRepaint);
            FrameHooks::RunStage(FrameStage::CanvasRenderOverlaysHook);
            if (!device.CaptureScreenshot(0, 0, width, height, tile.data()))
                return false;
            image.BlitImageRegion(tileX * width, tileY * height,
                                  ImageReference(width, height, width * 4, kTexFormatRGBA32, tile.data()));
        }
    return true;
}
} // namespace

void UpdateCaptureScreenshot()
{
    ASSERT_MAIN_THREAD("UpdateCaptureScreenshot");
    std::vector<PlayerScreenshotRequest> requests;
    if (PlayerLoopState* loop = Loop())
        requests.swap(loop->m_Screenshots);
    if (requests.empty())
        return;
    const bool canRender = IsGfxDevicePresent() && Zemra::RenderManagerExists();
    const Rectf window = canRender ? Zemra::GetRenderManager().GetWindowRect() : Rectf{};
    const int32_t width = int32_t(window.width), height = int32_t(window.height);
    int minAniso = 1, maxAniso = 1;
    Texture::GetAnisoLimits(minAniso, maxAniso);
    Texture::SetAnisoLimits(16, 16);
    GfxDevice* device = canRender ? &GetGfxDevice() : nullptr;
    const bool beganFrame = device != nullptr && !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    for (const PlayerScreenshotRequest& request : requests)
    {
        bool saved = false;
        std::string failure; // the save's own words, when it was tried
        if (device != nullptr && width > 0 && height > 0 && device->IsValidState())
        {
            Image captured(width * request.superSize, height * request.superSize, kTexFormatRGBA32);
            if (CaptureTiles(*device, width, height, request.superSize, captured))
            {
                Image rgb(captured.GetWidth(), captured.GetHeight(), kTexFormatRGB24);
                rgb.BlitImage(captured);
                // The failure's own words are not logged: the requester's line is the one the
                // player gives, with them.
                const Status stored = SaveImageAsPNG(rgb, request.path);
                saved = stored.HasValue();
                if (!saved)
                    failure = stored.Error();
            }
        }
        if (!saved)
            ErrorString("Failed to store screen shot");
        if (request.saved != nullptr)
            request.saved(request.path, saved, failure);
    }
    if (beganFrame)
        device->EndFrame();
    Texture::SetAnisoLimits(minAniso, maxAniso);
}

int32_t GetPlayerFrameIndex()
{
    return LoopOrNone().m_FrameIndex;
}

bool IsQuitRequested()
{
    Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input != nullptr && input->GetQuitRequested();
}

void EndAfterFatalError(const std::string& message)
{
    ErrorString(message);
    if (PlayerLoopState* loop = Loop())
        loop->m_EndAfterFatalError = true;
}

bool IsEndAfterFatalErrorRequested()
{
    return LoopOrNone().m_EndAfterFatalError;
}
