#include "Classes/App/PlayerGraphics.h"

#include "Classes/App/AppState.h"
#include "Classes/App/KeyboardLine.h"
#include "Classes/App/ShellBridge.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESStartup.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/iPhone/DeviceKeychain.h"
#include "Runtime/iPhone/ScriptSendMessageTarget.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/TouchScreenKeyboardIPhone.h"
#include "base/Math/Rectf.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Demo/DemoSpinner.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Startup/GameStartup.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/shell/ShellWindow.h"
#include "scripting-api/UI/ScriptingUIStartup.h"
#include "toolkit/Core/Text/UILabel.h"

#include "PlayerAreas.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#ifndef ZEMRA_BUILTIN_RESOURCES_DIR
#define ZEMRA_BUILTIN_RESOURCES_DIR "builtin-resources"
#endif

namespace
{
// The login's secure credential store: the device's keychain.
class KeychainCredentialStore : public ICredentialStore
{
public:
    explicit KeychainCredentialStore(DeviceKeychain& keychain) : m_Keychain(keychain) {}
    std::optional<std::string> Read(const std::string& name) override { return m_Keychain.Read(name); }
    Status Write(const std::map<std::string, std::string>& secrets) override
    {
        return m_Keychain.Write(secrets);
    }
    void Erase(const std::string& name) override { m_Keychain.Erase(name); }

private:
    DeviceKeychain& m_Keychain;
};

} // namespace

struct PlayerGraphicsState
{
    PlayerGraphicsOptions options;
    std::unique_ptr<ShellWindow> window;
    int64_t presents = 0;
    // The frame read back for the window.
    std::vector<uint8_t> presentPixels;
    // The on-screen keyboard's text line drawn over it.
    KeyboardLineView keyboardLine;
    // The marks file: how far it was read, the unfinished last line, the named screenshots
    // due by frame.
    uintmax_t marksRead = 0;
    std::string marksPartial;
    std::multimap<int64_t, std::string> marked;
    // The memory warnings asked by the marks since the controller last took them.
    int memoryWarnings = 0;
    // The clicks by the frame they fall due (widget paths), and the finger of the one pressed.
    std::multimap<int64_t, std::string> clicks;
    bool fingerDown = false;
    Vector2f fingerAt;
    // The keychain and the login's store over it, while the lobby's shell events are connected.
    std::unique_ptr<DeviceKeychain> keychain;
    std::unique_ptr<KeychainCredentialStore> credentials;
    // The screenshots asked of the capture, by path: what the console line names.
    std::map<std::string, std::string> requestedShots;
    // A screenshot could not be written: the player ends after the frame.
    bool screenshotFailed = false;
    // The OpenGL ES driver loading while the steps before the graphics level run.
    EGLSurfacelessDisplayWarmUp displayWarmUp;
};

void PlayerGraphicsStateDeleter::operator()(PlayerGraphicsState* state) const
{
    delete state;
}

namespace
{
// The touch identity of the marks' finger (the window's mouse is another).
constexpr uintptr_t kClickTouchKey = 2;

// The graphics session of the living application controller, made on first use. Every caller
// runs while the controller lives (it registers and runs the steps that reach here).
PlayerGraphicsState& State()
{
    AppState* app = GetAppState();
    if (app == nullptr)
    {
        ErrorString("The player's graphics were used without an application controller");
        std::abort();
    }
    if (app->graphics == nullptr)
        app->graphics.reset(new PlayerGraphicsState);
    return *app->graphics;
}

bool IsGLES(PlayerDevice device)
{
    return device == PlayerDevice::GLES20 || device == PlayerDevice::GLES30;
}

void LocateWidget(const std::string& path);
void DescribeWidget(const std::string& path);

// The lines appended to the marks file since the last frame, each a screenshot due `frames`
// frames from `frame`.
void ReadScreenshotMarks(int64_t frame)
{
    PlayerGraphicsState& state = State();
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(state.options.screenshotMarks, error);
    if (error || size <= state.marksRead)
        return;
    std::FILE* file = std::fopen(state.options.screenshotMarks.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string text(size_t(size - state.marksRead), '\0');
    const bool read = std::fseek(file, long(state.marksRead), SEEK_SET) == 0 &&
                      std::fread(text.data(), 1, text.size(), file) == text.size();
    std::fclose(file);
    if (!read)
        return;
    state.marksRead = size;
    state.marksPartial += text;
    size_t end;
    while ((end = state.marksPartial.find('\n')) != std::string::npos)
    {
        const std::string line = state.marksPartial.substr(0, end);
        state.marksPartial.erase(0, end + 1);
        std::string name;
        int64_t frames = 0;
        if (line == "memory-warning")
            ++state.memoryWarnings;
        else if (line.rfind("locate ", 0) == 0)
        {
            if (ParseLocateMark(line, name))
                LocateWidget(name);
            else
                WarningString(("Ignoring the locate mark '" + line + "': locate PATH expected").c_str());
        }
        else if (line.rfind("describe ", 0) == 0)
        {
            if (ParseDescribeMark(line, name))
                DescribeWidget(name);
            else
                WarningString(("Ignoring the describe mark '" + line + "': describe PATH expected").c_str());
        }
        else if (line.rfind("click ", 0) == 0)
        {
            if (ParseClickMark(line, name, frames))
                state.clicks.emplace(frame + frames, name);
            else
                WarningString(("Ignoring the click mark '" + line + "': click FRAMES PATH expected").c_str());
        }
        else if (ParseScreenshotMark(line, name, frames))
            state.marked.emplace(frame + frames, name);
        else
            WarningString(("Ignoring the screenshot mark '" + line + "': NAME FRAMES expected").c_str());
    }
}

// Where a finger on the widget at `path` touches the screen: the centre of its collider (of its
// object with a 2D collider) through the nearest screen camera that draws its layer; pixels from
// the bottom left. False with the reason. An object without a collider takes no touches: a
// finger at its place would press whatever takes touches there instead.
bool ClickPoint(const std::string& path, Vector2f& point, std::string& problem)
{
    Zemra::Transform* transform = Zemra::FindActiveGameObjectByPath(path.c_str());
    Zemra::GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (go == nullptr)
    {
        problem = "no active object at that path";
        return false;
    }
    const Zemra::Collider* collider = go->QueryComponent<Zemra::Collider>();
    if (collider == nullptr && go->QueryComponent<Zemra::Collider2D>() == nullptr)
    {
        problem = "it has no collider, so no touch reaches it";
        return false;
    }
    const Vector3f centre = collider != nullptr ? collider->GetBounds().m_Center : transform->GetPosition();
    // The render manager lists the cameras by depth: the last that draws the layer is on top.
    Zemra::Camera* drawing = nullptr;
    for (int32_t id : Zemra::GetRenderManager().GetCameraIDs())
    {
        Object* object = PPtrToObject(id);
        auto* camera = object != nullptr && object->IsDerivedFromClassID(ClassID(Camera))
                           ? static_cast<Zemra::Camera*>(object)
                           : nullptr;
        if (camera != nullptr && !camera->HasTargetTexture() &&
            (camera->GetCullingMask() & (1u << go->GetLayer())))
            drawing = camera;
    }
    Vector3f screen;
    if (drawing == nullptr || !drawing->WorldToScreenPoint(centre, screen))
    {
        problem = "no camera shows it";
        return false;
    }
    point = Vector2f(screen.x, screen.y);
    return true;
}

// Prints where a finger (or the window's mouse) presses the widget at `path`, in pixels of the
// window from its top left corner, as the frame just drawn shows it: "Located PATH at X Y";
// else "Located PATH nowhere: reason".
void LocateWidget(const std::string& path)
{
    Vector2f point;
    std::string problem;
    if (!ClickPoint(path, point, problem))
    {
        PrintConsole("Located %s nowhere: %s\n", path.c_str(), problem.c_str());
        return;
    }
    const float height = static_cast<float>(State().options.height);
    PrintConsole("Located %s at %.0f %.0f\n", path.c_str(), point.x, height - point.y);
}

// The texts of the labels at and below `go` that the last frame drew: active, enabled and not
// faded out, depth first in the order of the children.
void CollectShownTexts(Zemra::GameObject& go, std::vector<std::string>& texts)
{
    if (!go.IsActive())
        return;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (go.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(go.GetComponentAtIndex(i));
        if (behaviour->GetScriptClassName() != "UILabel" || !behaviour->GetEnabled())
            continue;
        auto* label = static_cast<UILabel*>(behaviour->GetInstance());
        if (label != nullptr && label->isVisible())
            if (const std::string text = label->text()->ToUTF8(); !text.empty())
                texts.push_back(text);
    }
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        CollectShownTexts(transform->GetChild(i)->GetGameObject(), texts);
}

// Prints what a person sees of the widget at `path`: "Described PATH: shown" and the texts of
// the labels drawn at and below it, each after " | ", or "Described PATH: hidden" when no active
// object is there.
void DescribeWidget(const std::string& path)
{
    Zemra::Transform* transform = Zemra::FindActiveGameObjectByPath(path.c_str());
    if (transform == nullptr)
    {
        PrintConsole("Described %s: hidden\n", path.c_str());
        return;
    }
    std::vector<std::string> texts;
    CollectShownTexts(transform->GetGameObject(), texts);
    std::string line = "Described " + path + ": shown";
    for (const std::string& text : texts)
    {
        // One console line: the lines of a text joined by spaces.
        std::string flat = text;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        line += " | " + flat;
    }
    PrintConsole("%s\n", line.c_str());
}

void ReportClickTouch(const Vector2f& at, TouchPhase phase)
{
    ShellTouchEvent touch;
    touch.touchKey = kClickTouchKey;
    touch.position = at;
    touch.phase = phase;
    touch.timestamp =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    ReportShellTouchEvent(touch);
}

// The capture's answer for one of the player's screenshots. One it could not write from a device
// that draws ends the player (status 1) after this frame, the file and the reason printed.
void ScreenshotStored(const std::string& path, bool saved, const std::string& failure)
{
    PlayerGraphicsState& state = State();
    const auto requested = state.requestedShots.find(path);
    const std::string what = requested != state.requestedShots.end() ? requested->second : path;
    if (requested != state.requestedShots.end())
        state.requestedShots.erase(requested);
    if (saved)
    {
        PrintConsole("Screenshot of %s written to %s\n", what.c_str(), path.c_str());
        return;
    }
    // The capture logged its own failure. The null device draws nothing to capture (a script's
    // own request on it fails so): its runs go on without pictures.
    if (!IsGLES(state.options.device))
        return;
    // The file's own reason is the one the user can act on; a file that opens but could not take
    // the picture (a full disk) has the save's.
    std::string reason = failure.empty() ? "it could not be saved" : failure;
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    if (std::FILE* file = std::fopen(path.c_str(), "ab"))
    {
        std::fclose(file);
        if (!existed)
            std::filesystem::remove(path, error);
    }
    else
        reason = std::strerror(errno);
    PrintConsole("player: cannot write the screenshot %s: %s\n", path.c_str(), reason.c_str());
    state.screenshotFailed = true;
}

// Asks the engine's screenshot capture for the frame as `fileName` in the screenshot folder;
// `what` names it in the console line.
void RequestPlayerScreenshot(const std::string& fileName, const std::string& what)
{
    PlayerGraphicsState& state = State();
    const std::string path = (std::filesystem::path(state.options.screenshotDir) / fileName).string();
    state.requestedShots[path] = what;
    RequestScreenshot(path, 1, &ScreenshotStored);
}

// At each level load (and when the application loses the focus).
void ForgetWindowPressesBeforeNow()
{
    PlayerGraphicsState& state = State();
    if (state.window && state.window->IsOpen())
        state.window->ForgetPressesBeforeNow();
}

// The shell's present: the frame is complete in the app framebuffer.
void ShellPresentFrame(const ZemraFrameStats*)
{
    PlayerGraphicsState& state = State();
    const int64_t frame = ++state.presents;
    if (!state.options.screenshotMarks.empty())
        ReadScreenshotMarks(frame);
    // The null device draws nothing: its frames and marks ask for no picture, which could only
    // fail (once per frame and mark, as an error).
    const bool draws = IsGLES(state.options.device);
    const bool screenshot = draws && state.options.screenshotFrames.count(frame) != 0;
    const auto [markedFrom, markedTo] = state.marked.equal_range(frame);
    const bool show = state.window && state.window->IsOpen();
    if (!screenshot && markedFrom == markedTo && !show && !IsScreenshotRequested())
        return;
    if (screenshot)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04lld.png", static_cast<long long>(frame));
        RequestPlayerScreenshot(name, "frame " + std::to_string(frame));
    }
    for (auto mark = markedFrom; draws && mark != markedTo; ++mark)
        RequestPlayerScreenshot(mark->second + ".png", "mark " + mark->second);
    state.marked.erase(markedFrom, markedTo);
    // The present's preparation: screenshots asked for are captured before the frame goes out.
    if (IsScreenshotRequested())
        UpdateCaptureScreenshot();
    if (!show || !IsGfxDevicePresent())
        return;
    const int width = state.options.width, height = state.options.height;
    // One buffer serves every frame: the read-back fills it whole.
    std::vector<uint8_t>& rgba = state.presentPixels;
    rgba.resize(size_t(width) * size_t(height) * 4);
    if (!GetGfxDevice().CaptureScreenshot(0, 0, width, height, rgba.data()))
    {
        ErrorString("Could not read the frame back from the device");
        return;
    }
    // The keyboard's own text line, as the phone shows it over the game (the window's only: the
    // screenshots above are the game's frame).
    (void)DrawKeyboardLine(rgba.data(), width, height, state.keyboardLine);
    state.window->Present(rgba.data(), width, height);
}

// Makes the folder and proves a file can be written in it (a read-only file system, or a
// folder that is not ours, shows up now rather than at the first screenshot).
bool MakeWritableFolder(const std::string& folder, std::string& problem)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        problem = error.message();
        return false;
    }
    const std::filesystem::path probe = std::filesystem::path(folder) / ".zemra-write-check";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr)
    {
        problem = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    std::filesystem::remove(probe, error);
    return true;
}

void StartShell()
{
    PlayerGraphicsState& state = State();
    state.presents = 0;
    state.keyboardLine = KeyboardLineView();
    state.screenshotFailed = false;
    state.marksRead = 0;
    state.marksPartial.clear();
    state.marked.clear();
    state.requestedShots.clear();
    state.clicks.clear();
    state.fingerDown = false;
    if (!state.options.screenshotFrames.empty() || !state.options.screenshotMarks.empty())
    {
        std::string problem;
        if (!MakeWritableFolder(state.options.screenshotDir, problem))
        {
            PrintConsole("player: cannot write screenshots to %s: %s\n", state.options.screenshotDir.c_str(),
                         problem.c_str());
            StartupDriver::Fail();
            return;
        }
    }
    Zemra::GetRenderManager().SetWindowRect(
        Rectf{0.0f, 0.0f, static_cast<float>(state.options.width), static_cast<float>(state.options.height)});
    if (state.options.window)
    {
        state.window = std::make_unique<ShellWindow>();
        if (Status opened = state.window->Open("Zemra player", state.options.width, state.options.height);
            !opened)
        {
            state.window.reset();
            if (state.options.windowNeeded)
            {
                PrintConsole(
                    "player: no window (%s), and without --frames N nothing would end a headless run\n",
                    opened.Error().c_str());
                StartupDriver::Fail();
                return;
            }
            PrintConsole("player: no window (%s); running headless\n", opened.Error().c_str());
        }
        else if (!IsGLES(state.options.device))
            PrintConsole("player: the null device draws nothing; the window stays black\n");
    }
    PlayerShellHooks hooks = GetPlayerShellHooks();
    hooks.presentFrame = &ShellPresentFrame;
    // A keyboard left open goes before a level replaces the scene whose field opened it, so
    // it neither outlives its field nor takes the next scene's keys.
    hooks.hideKeyboard = &HideKeyboardIOS;
    // A tap made while a level loads was made on the screen it replaces (or on none): it does not
    // reach the new one.
    hooks.resetPlatformInput = &ForgetWindowPressesBeforeNow;
    SetPlayerShellHooks(hooks);
}

void StopShell()
{
    PlayerShellHooks hooks = GetPlayerShellHooks();
    hooks.presentFrame = nullptr;
    hooks.hideKeyboard = nullptr;
    hooks.resetPlatformInput = nullptr;
    SetPlayerShellHooks(hooks);
    State().window.reset();
}

// The game reaches the shell bridge's entry points through its SDK gateway; the lobby fires
// its shell events ("<number>#<text>") through the same gateway.
constexpr ShellEntryPoints kShellEntryPoints = {&executePulginsEvent, &Pay, &UMiOSFeedback, &GetiOSUUID};

void SendLobbyShellEvent(int32_t eventId, const std::string& text)
{
    PluginsSDK::ExecutePluginsEvent(static_cast<PluginsEvent>(eventId), text);
}
// The device shell reaches the shared panel only through its entry points.
bool IsLobbyEntryPoint(const std::string& objectName, const std::string& methodName)
{
    return objectName != "GlobalPanel" || GlobalPanelBehaviour::IsShellEntryPoint(methodName);
}
void ConnectLobbyShellEvents()
{
    SetSendMessageFilter(&IsLobbyEntryPoint);
    PluginsSDK::SetShellEntryPoints(&kShellEntryPoints);
    GlobalPanelBehaviour::SetShellEventSender(&SendLobbyShellEvent);
    AnonymousTipsPanelBehaviour::SetUuidRequester(&PluginsSDK::GetiOSUUID);
    PlayerGraphicsState& state = State();
    state.keychain = std::make_unique<DeviceKeychain>();
    // A keychain without its file keeps the secrets of this run only; Open logged why.
    (void)state.keychain->Open().HasValue();
    state.credentials = std::make_unique<KeychainCredentialStore>(*state.keychain);
    LoginAccounts::SetCredentialStore(state.credentials.get());
}
void DisconnectLobbyShellEvents()
{
    LoginAccounts::SetCredentialStore(nullptr);
    State().credentials.reset();
    State().keychain.reset();
    GlobalPanelBehaviour::SetShellEventSender(nullptr);
    AnonymousTipsPanelBehaviour::SetUuidRequester(nullptr);
    SetSendMessageFilter(nullptr);
    PluginsSDK::SetShellEntryPoints(nullptr);
}
} // namespace

bool ParsePlayerDevice(const std::string& text, PlayerDevice& device)
{
    if (text == "null")
        device = PlayerDevice::Null;
    else if (text == "gles2")
        device = PlayerDevice::GLES20;
    else if (text == "gles3")
        device = PlayerDevice::GLES30;
    else
        return false;
    return true;
}

bool ParseFrameList(const std::string& text, std::set<int64_t>& frames)
{
    std::set<int64_t> parsed;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || errno != 0 || value < 1 || item[0] == '+' || item[0] == ' ')
            return false;
        parsed.insert(value);
        start = comma + 1;
    }
    frames = std::move(parsed);
    return true;
}

namespace
{
// The FRAMES of a mark: 0 to 100000, digits only.
bool ParseMarkFrames(const std::string& count, int64_t& frames)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(count.c_str(), &end, 10);
    if (count.empty() || !std::isdigit(static_cast<unsigned char>(count[0])) || *end != '\0' || errno != 0 ||
        value > 100000)
        return false;
    frames = value;
    return true;
}
} // namespace

bool ParseScreenshotMark(const std::string& line, std::string& name, int64_t& frames)
{
    const size_t space = line.find(' ');
    if (space == 0 || space == std::string::npos || space > 64)
        return false;
    const std::string word = line.substr(0, space);
    // The name becomes a file name in the screenshot folder: no separators, no dots.
    if (!std::all_of(word.begin(), word.end(),
                     [](char c)
                     { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }))
        return false;
    if (!ParseMarkFrames(line.substr(space + 1), frames))
        return false;
    name = word;
    return true;
}

bool ParseClickMark(const std::string& line, std::string& path, int64_t& frames)
{
    const std::string word = "click ";
    const size_t space = line.find(' ', word.size());
    if (line.rfind(word, 0) != 0 || space == std::string::npos || space + 1 >= line.size() ||
        !ParseMarkFrames(line.substr(word.size(), space - word.size()), frames))
        return false;
    path = line.substr(space + 1);
    return true;
}

bool ParseLocateMark(const std::string& line, std::string& path)
{
    const std::string word = "locate ";
    if (line.rfind(word, 0) != 0 || line.size() <= word.size())
        return false;
    path = line.substr(word.size());
    return true;
}

bool ParseDescribeMark(const std::string& line, std::string& path)
{
    const std::string word = "describe ";
    if (line.rfind(word, 0) != 0 || line.size() <= word.size())
        return false;
    path = line.substr(word.size());
    return true;
}

void PressDueClicks()
{
    PlayerGraphicsState& state = State();
    if (state.fingerDown)
    {
        ReportClickTouch(state.fingerAt, TouchPhase::kEnded);
        state.fingerDown = false;
        return;
    }
    while (!state.clicks.empty() && state.clicks.begin()->first <= state.presents)
    {
        const std::string path = state.clicks.begin()->second;
        state.clicks.erase(state.clicks.begin());
        std::string problem;
        if (!ClickPoint(path, state.fingerAt, problem))
        {
            WarningString(("Ignoring the click at '" + path + "': " + problem).c_str());
            continue;
        }
        PrintConsole("Click at %s (%.0f, %.0f)\n", path.c_str(), state.fingerAt.x, state.fingerAt.y);
        ReportClickTouch(state.fingerAt, TouchPhase::kBegan);
        state.fingerDown = true;
        return;
    }
}

namespace
{
void WaitForDisplayWarmUp()
{
    State().displayWarmUp.Wait();
}
} // namespace

void RegisterPlayerAreas(const PlayerGraphicsOptions& options, bool scripting)
{
    PlayerGraphicsState& state = State();
    state.options = options;
    if (IsGLES(options.device))
    {
        // Loading the driver is most of making the context; it overlaps the steps before.
        state.displayWarmUp.Start();
        StartupDriver::Register(StartupLevel::Graphics, "OpenGL ES driver", &WaitForDisplayWarmUp, nullptr);
        GLESDeviceStartupOptions device;
        device.majorVersion = options.device == PlayerDevice::GLES30 ? 3 : 2;
        device.width = options.width;
        device.height = options.height;
        RegisterGLESDeviceStartup(device);
    }
    else
        RegisterGfxDeviceStartup();
    ShaderStartupOptions shaders;
    shaders.builtinResources =
        options.builtinResources.empty() ? ZEMRA_BUILTIN_RESOURCES_DIR : options.builtinResources;
    Zemra::RegisterShaderStartup(shaders);
    // Every engine area that names a start-up for the player (generated from the areas' own
    // declarations in their build files).
    RegisterEngineAreasOfThePlayer();
    if (scripting)
    {
        RegisterGameStartup();
        // The shell's answers (send-messages to "AndroidEvent", "GlobalPanel") reach the scripts.
        StartupDriver::Register(StartupLevel::Shell, "shell send-messages", &InstallScriptSendMessageTarget,
                                &RemoveScriptSendMessageTarget);
        // The scripted UI's classes, after the engine API's that the game's start-up registers.
        RegisterScriptingUIStartup();
        RegisterDemoScriptsStartup();
        StartupDriver::Register(StartupLevel::Shell, "lobby shell events", &ConnectLobbyShellEvents,
                                &DisconnectLobbyShellEvents);
    }
    StartupDriver::Register(StartupLevel::Shell, "player present", &StartShell, &StopShell);
}

int TakeMemoryWarnings()
{
    AppState* app = GetAppState();
    if (app == nullptr || app->graphics == nullptr)
        return 0;
    return std::exchange(app->graphics->memoryWarnings, 0);
}

bool PlayerScreenshotFailed()
{
    return State().screenshotFailed;
}

bool PollPlayerWindow(ShellWindowInput& input)
{
    PlayerGraphicsState& state = State();
    return state.window && state.window->PollInput(input);
}

bool WaitForPlayerWindow(int milliseconds)
{
    PlayerGraphicsState& state = State();
    return state.window && state.window->WaitForInput(milliseconds);
}

bool ResizePlayerSurface(int32_t width, int32_t height)
{
    PlayerGraphicsState& state = State();
    if (width < 1 || height < 1)
        return false;
    if (!ResizeGLESStartupSurface(width, height))
        return false;
    state.options.width = width;
    state.options.height = height;
    return true;
}
