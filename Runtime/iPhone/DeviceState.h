#pragma once
// What the device layer keeps while it runs: the application events raised and their invoker,
// Game Center's service, hand-over queue, script slot, banner choice, user image, availability,
// achievement cache and load counts, the screen block
// the shell and the screen manager share, the screen manager, the touch-to-mouse emulation's
// slot and fingers, the physical memory answered, and the send-message queue with the scripts
// it reaches and its filter, the script layer's targets of both, and the player preferences. One object that
// the area's first start-up step ("device state", core level) makes and its clean-up ends, so a second start
// finds nothing of the first. Main thread only, but for the Game Center and send-message queues (any thread,
// under their locks), the send-message scripts and the physical memory (atomic) and the preferences (their
// store's lock).

#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "Runtime/iPhone/TouchToMouse.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/ThreadSafetyAnnotations.h"
#include "platform/prefs/TypedKeyValueStore.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class HardwareStatsSender;

struct QueuedGameCenterCallback
{
    const char* methodName = nullptr; // null for a hand-over
    int32_t value = GameCenter::kNoArgument;
    std::function<void()> work;
};

// The fingers the emulation saw down at the last frame and their mean position.
struct TouchEmulationState
{
    bool touchHeld[2] = {false, false};
    int heldCount = 0;
    Vector2f average;
};

constexpr int kApplicationEventCount = 4;

struct DeviceState
{
    bool applicationEventRaised[kApplicationEventCount] = {};
    ApplicationEventInvoker applicationEventInvoker = nullptr;

    Mutex gameCenterLock;
    std::deque<QueuedGameCenterCallback> gameCenterQueue GUARDED_BY(gameCenterLock);
    GameCenterScripts* gameCenterScripts = nullptr;
    // The script layer's Game Center target, made by the "script device callbacks" step and
    // ended by its clean-up; the slot above points at it while it exists.
    std::unique_ptr<GameCenterScripts> scriptGameCenterTarget;
    bool showDefaultAchievementBanner = false;
    // The user image's instance ID, 0 for none.
    int32_t userImage = 0;
    // Game Center on the main thread: whether it is available (-1 until first asked), the
    // achievement cache (none until a load or a report makes it), and the photos and description
    // images received by the loads running (one load of each kind at a time).
    int32_t gameCenterAvailable = -1;
    std::unique_ptr<std::map<std::string, GameCenterKit::Achievement>> achievementCache;
    int32_t playerPhotosReceived = 0;
    int32_t descriptionImagesReceived = 0;

    IOSScreenState screen;
    // Made by InitScreenManager (the player's "screen manager" step), ended by ReleaseScreenManager.
    std::unique_ptr<ScreenManager> screenManager;

    TouchMouseInput* touchMouseInput = nullptr;
    TouchEmulationState touch;
    // The physical memory answered first (0: not asked yet); any thread.
    std::atomic<int32_t> physicalMemoryMB{0};
    // The hardware report's sender (SetHardwareStatsSender); null: the default one.
    std::atomic<HardwareStatsSender*> hardwareStatsSender{nullptr};
    // The input manager's side of the emulation, made by the "touch to mouse" step.
    std::unique_ptr<TouchMouseInput> inputManagerTouchMouse;

    // Send-messages from native code: the queue (any thread, under its own lock), the scripts
    // they reach (set on the main thread, read by any) and the entry-point filter (main thread).
    SendMessageQueue sendMessages;
    std::atomic<SendMessageScripts*> sendMessageScripts{nullptr};
    SendMessageFilter sendMessageFilter = nullptr;

    // The player preferences (PlayerPrefsIPhone.h): in memory from the run's start, bound to
    // the preference file by the "player preferences" step; any thread, under its own lock.
    TypedKeyValueStore preferences;
    // The script layer's send-message target, made by the shell's send-message step and ended
    // by its clean-up (after the slot is emptied, on the main thread, which delivers the queue).
    std::unique_ptr<SendMessageScripts> scriptSendMessageTarget;

    // The run's Game Center service, made on first use. Last, so it goes first: its thread ends
    // before anything its answers hand over to is gone.
    std::unique_ptr<GameCenterKit::Service> gameCenterService;
};

// Null while the area is not started. Any thread may ask (Game Center's queue); threads that
// hand work over are done before the area stops.
DeviceState* GetDeviceState();
// The step that makes the state (after the shell's, which it registers); RegisterDeviceStartup
// registers it, and so may a fixture that needs only the area's state.
void RegisterDeviceStateStartup();
