// The static services: every wrapper calls through its internal call into the engine's
// native state (time and input managers, the touch table, the log, preferences, the screen,
// the graphics capabilities, the layer table and the application's folders).

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Gradient.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/StackTraceUtility.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/SettingsGraphicsServices.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellTouches.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using namespace ZemraEngine;

namespace
{
zrt::String* S(const char* text)
{
    return zrt::String::New(text);
}

std::string Text(zrt::String* string)
{
    return zrt::String::ToUTF8(string);
}

// An engine object's wrapper with only an instance ID (the context of log entries).
class ContextWrapper : public zrt::EngineWrapper
{
    ZRT_CLASS(ContextWrapper, zrt::Object)
};

// A folder under the test's temporary folder, removed at the end.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-api-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};
} // namespace

ZRT_BEGIN_CLASS(ContextWrapper, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

TEST_F(ScriptingApiTest, TimeReadsTheTimeManagersClocks)
{
    m_Time->SetTime(2.5);
    m_Time->SetTime(2.75);
    m_Time->Update();
    m_Time->Update();
    EXPECT_EQ(Time::time(), float(m_Time->GetCurTime()));
    EXPECT_EQ(Time::deltaTime(), m_Time->GetDeltaTime());
    EXPECT_NE(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::frameCount(), m_Time->GetFrameCount());
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_EQ(Time::unscaledTime(), float(m_Time->GetUnscaledTime()));
    EXPECT_EQ(Time::unscaledDeltaTime(), float(m_Time->GetUnscaledDeltaTime()));

    // The time scale: 0 pauses the game clock; a negative or undefined one is refused.
    Time::set_timeScale(0.0f);
    EXPECT_EQ(m_Time->GetTimeScale(), 0.0f);
    {
        LogCapture log;
        Time::set_timeScale(-1.0f);
        Time::set_timeScale(std::nanf(""));
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains(LogModeError, "Time.timeScale must be a finite value of 0 or more"));
    }
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::set_timeScale(1.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ScriptingApiTest, RandomRangesExcludeTheIntegerUpperBound)
{
    Random::seed(1234);
    const float first = Random::value();
    const int32_t second = Random::Range(0, 1000);
    Random::seed(1234);
    EXPECT_EQ(Random::value(), first);
    EXPECT_EQ(Random::Range(0, 1000), second);

    std::set<int32_t> seen;
    for (int i = 0; i < 300; ++i)
    {
        const int32_t drawn = Random::Range(0, 3);
        ASSERT_TRUE(drawn >= 0 && drawn < 3) << drawn;
        seen.insert(drawn);
        const int32_t reversed = Random::Range(5, 2);
        ASSERT_TRUE(reversed >= 3 && reversed <= 5) << reversed;
        const float value = Random::value();
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << value;
        const float ranged = Random::Range(-2.0f, 2.0f);
        ASSERT_TRUE(ranged >= -2.0f && ranged <= 2.0f) << ranged;
    }
    EXPECT_EQ(seen.size(), 3u);
    // The widest range does not overflow.
    const int32_t wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);

    // Equal bounds answer min without drawing.
    Random::seed(99);
    EXPECT_EQ(Random::Range(5, 5), 5);
    const float afterEqual = Random::value();
    Random::seed(99);
    EXPECT_EQ(Random::value(), afterEqual);
}

TEST_F(ScriptingApiTest, RandomIsXorshiftFromItsSeedAndDrawsEvenOdds)
{
    // Seed 0 gives the words 0, 1, 1812433254 and 1900727103; xorshift128 then answers
    // 0x714AC516, 0x714AC336 and 0x215638C0, of which the value keeps the low 23 bits.
    Random::seed(0);
    for (uint32_t output : {0x714AC516u, 0x714AC336u, 0x215638C0u})
        EXPECT_EQ(Random::value(), float(output & 0x7FFFFFu) * 1.1920930e-7f) << std::hex << output;
    // Seed 1234 answers 0xCE6F4D86, 0xD063D600 and 0xCDCFCCD5: integers are the output modulo
    // the width, floats blend the bounds by the value.
    Random::seed(1234);
    EXPECT_EQ(Random::Range(0, 5), int32_t(0xCE6F4D86u % 5));
    EXPECT_EQ(Random::Range(10, 7), 10 - int32_t(0xD063D600u % 3));
    const float e = float(0xCDCFCCD5u & 0x7FFFFFu) * 1.1920930e-7f;
    EXPECT_EQ(Random::Range(-2.0f, 6.0f), e * -2.0f + (1.0f - e) * 6.0f);

    // Even odds, counted with a fixed seed: chi-square against the 0.1 % bound of each table.
    struct Case
    {
        const char* what;
        int cells;
        double bound;
        std::function<int()> draw;
    };
    const Case cases[] = {
        {"Range(0, 5)", 5, 18.47, [] { return Random::Range(0, 5); }},
        {"Range(5, 2)", 3, 13.82, [] { return 5 - Random::Range(5, 2); }},
        {"Range(-3, 1)", 4, 16.27, [] { return Random::Range(-3, 1) + 3; }},
        {"value", 10, 27.88, [] { return std::min(int(Random::value() * 10.0f), 9); }},
        {"Range(0.0, 4.0)", 4, 16.27, [] { return std::min(int(Random::Range(0.0f, 4.0f)), 3); }},
    };
    Random::seed(20270102);
    for (const Case& c : cases)
    {
        constexpr int kDraws = 20000;
        std::vector<int> counts(size_t(c.cells), 0);
        for (int i = 0; i < kDraws; ++i)
        {
            const int cell = c.draw();
            ASSERT_TRUE(cell >= 0 && cell < c.cells) << c.what << ": " << cell;
            ++counts[size_t(cell)];
        }
        const double expected = double(kDraws) / c.cells;
        double chiSquare = 0.0;
        for (int count : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chiSquare, c.bound) << c.what;
    }
}

TEST_F(ScriptingApiTest, KeysFollowTheInputManagersThreeSets)
{
    const int32_t escape = int32_t(KeyCode::Escape);
    m_Input->SetKeyState(escape, true);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    m_Input->ResetInputAfterFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    m_Input->SetKeyState(escape, false);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // Mouse button n is key code 323 + n.
    m_Input->SetKeyState(int32_t(KeyCode::Mouse1), true);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::GetMouseButton(1000));

    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_EQ(RaisedBy([] { (void)Input::GetKey(KeyCode(570)); }),
              "ZemraEngine.ZemraException: Invalid KeyCode enum.");
    EXPECT_EQ(RaisedBy([] { (void)Input::GetKeyDown(KeyCode(-1)); }),
              "ZemraEngine.ZemraException: Invalid KeyCode enum.");
    EXPECT_EQ(RaisedBy([] { (void)Input::GetKeyUp(KeyCode(569)); }), "");
}

TEST_F(ScriptingApiTest, MouseTextAxesAndCompositionReachTheInputManager)
{
    m_Input->SetMousePosition(Vector2f(120, 45));
    m_Input->SetMouseScrollDelta(Vector2f(0, -3));
    m_Input->SetInputString("ab\xC3\xA9");
    m_Input->SetCompositionString("ni");
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(120, 45, 0)));
    EXPECT_TRUE(Input::mouseScrollDelta().Equals(Vector2(0, -3)));
    EXPECT_EQ(Text(Input::inputString()), "ab\xC3\xA9");
    EXPECT_EQ(Text(Input::compositionString()), "ni");
    EXPECT_EQ(Input::GetAxis(S("No Such Axis")), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw(S("No Such Axis")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(S("No Such Button")));

    Input::imeCompositionMode(IMECompositionMode::Off);
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 2);
    Input::compositionCursorPos(Vector2(7, 8));
    EXPECT_EQ(m_Input->GetCompositionCursorPos().x, 7.0f);
    EXPECT_EQ(m_Input->GetCompositionCursorPos().y, 8.0f);
}

TEST_F(ScriptingApiTest, TouchesAreTheOnesReportedThisFrame)
{
    ShellTouch stale;
    stale.position = Vector2f(1, 1);
    ShellTouch moved;
    moved.position = Vector2f(30, 40);
    moved.phase = ::TouchPhase::kMoved;
    moved.tapCount = 2;
    moved.updatedThisFrame = true;
    moved.fingerId = 7;
    moved.positionDelta = Vector2f(3, -4);
    moved.timeDelta = 0.016f;
    SetShellTouchesForFrame({stale, moved});

    ASSERT_EQ(Input::touchCount(), 1);
    const Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId(), 7);
    EXPECT_TRUE(touch.position().Equals(Vector2(30, 40)));
    EXPECT_TRUE(touch.rawPosition().Equals(Vector2(30, 40)));
    EXPECT_TRUE(touch.deltaPosition().Equals(Vector2(3, -4)));
    EXPECT_EQ(touch.deltaTime(), 0.016f);
    EXPECT_EQ(touch.tapCount(), 2);
    EXPECT_EQ(touch.phase(), ZemraEngine::TouchPhase::Moved);
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(1); }), "ZemraEngine.ZemraException: Index out of bounds.");
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(-1); }), "ZemraEngine.ZemraException: Index out of bounds.");
    SetShellTouchesForFrame({});
    EXPECT_EQ(Input::touchCount(), 0);

    // The device's input hardware: touches, no mouse, unless its settings say otherwise.
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_FALSE(Input::mousePresent());
    SettingsTesting::Set("device.touch_supported", "false");
    SettingsTesting::Set("device.mouse_present", "true");
    EXPECT_FALSE(Input::touchSupported());
    EXPECT_TRUE(Input::mousePresent());
    SettingsTesting::Clear();
}

TEST_F(ScriptingApiTest, DebugLogsAtThreeLevelsWithTheContextsInstanceID)
{
    auto* context = zrt::New<ContextWrapper>();
    context->m_ZemraRuntimeReferenceData.instanceID = 1234;

    LogCapture log;
    Debug::Log("plain line", context);
    Debug::LogWarning(S("careful"));
    Debug::LogError(S("broken"), context);
    Debug::Log(static_cast<zrt::Object*>(nullptr));
    Debug::Log(context);
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].mode & (LogModeScriptLog | LogModeNoLocationInTrace),
              LogModeScriptLog | LogModeNoLocationInTrace);
    EXPECT_EQ(entries[0].text.rfind("plain line", 0), 0u);
    EXPECT_EQ(entries[0].instanceId, 1234);
    EXPECT_NE(entries[1].mode & LogModeWarning, 0);
    EXPECT_EQ(entries[1].instanceId, 0);
    EXPECT_NE(entries[2].mode & LogModeScriptError, 0);
    EXPECT_EQ(entries[2].instanceId, 1234);
    EXPECT_EQ(entries[3].text.rfind("Null", 0), 0u);
    EXPECT_EQ(entries[4].text.rfind("ContextWrapper", 0), 0u);

    // Any level beyond warning logs as an error.
    log.Clear();
    auto internalLog = zrt::ResolveInternalCall<void(int32_t, zrt::String*, zrt::Object*)>(
        "ZemraEngine.Debug::Internal_Log");
    ASSERT_TRUE(internalLog);
    internalLog(5, S("level five"), nullptr);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "level five"));

    // A NUL in a server's text ended the line there: the rest of its message never reached the
    // log. It stands as "\x00", as the console writes the other control bytes.
    log.Clear();
    constexpr char kWithNul[] = "login%NUL\0after%0%1";
    internalLog(0, zrt::String::New(std::string(kWithNul, sizeof(kWithNul) - 1)), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].text.rfind("login%NUL\\x00after%0%1", 0), 0u) << log.Entries()[0].text;

    log.Clear();
    Debug::LogException(zrt::NewException(ZemraException::StaticClass(), "went wrong"), context);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Entries()[0].mode & LogModeException, 0);
    EXPECT_EQ(log.Entries()[0].instanceId, 1234);
}

TEST_F(ScriptingApiTest, PlayerPrefsKeepValuesInTheDeviceStore)
{
    TemporaryFolder folder;
    ASSERT_TRUE(InitPlayerPrefsIPhone(folder.Path() + "/PlayerPrefs"));
    PlayerPrefs::SetString(S("Language"), S("Fran\xC3\xA7"
                                            "ais"));
    PlayerPrefs::SetInt(S("Coins"), -25);
    PlayerPrefs::SetFloat(S("Volume"), 0.75f);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("Language", ""), "Fran\xC3\xA7"
                                                            "ais");
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("Language"))), "Fran\xC3\xA7"
                                                           "ais");
    EXPECT_EQ(PlayerPrefs::GetInt(S("Coins")), -25);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("Volume")), 0.75f);
    EXPECT_TRUE(PlayerPrefs::HasKey(S("Coins")));

    EXPECT_EQ(Text(PlayerPrefs::GetString(S("Missing"))), "");
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("Missing"), S("fallback"))), "fallback");
    EXPECT_EQ(PlayerPrefs::GetInt(S("Missing"), 9), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("Missing"), 1.5f), 1.5f);

    PlayerPrefs::DeleteKey(S("Coins"));
    EXPECT_FALSE(PlayerPrefs::HasKey(S("Coins")));
    EXPECT_TRUE(PlayerPrefs::HasKey(S("Volume")));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey(S("Volume")));
    ReleasePlayerPrefsIPhone();
}

// What the login and the hall keep: accounts and nicknames in Chinese, as keys and as values,
// next to keys holding the store's own separators; all of it is there after a restart.
TEST_F(ScriptingApiTest, PlayerPrefsKeepNonAsciiKeysAndValuesAcrossARestart)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/PlayerPrefs";
    const std::pair<const char*, const char*> entries[] = {
        {"\xE8\xB4\xA6\xE5\x8F\xB7", "\xE5\xBC\xA0\xE4\xB8\x89"}, // account: a Chinese name
        {"nick=name", "a=b;c"},
        {"line\nbreak", "two\nlines"},
        {"", "empty key"},
        {"emptyValue", ""},
    };
    ASSERT_TRUE(InitPlayerPrefsIPhone(path));
    for (const auto& [key, value] : entries)
        PlayerPrefs::SetString(S(key), S(value));
    ReleasePlayerPrefsIPhone();

    ASSERT_TRUE(InitPlayerPrefsIPhone(path));
    for (const auto& [key, value] : entries)
    {
        EXPECT_TRUE(PlayerPrefs::HasKey(S(key))) << key;
        EXPECT_EQ(Text(PlayerPrefs::GetString(S(key), S("absent"))), value) << key;
    }
    PlayerPrefs::DeleteKey(S(entries[0].first));
    EXPECT_FALSE(PlayerPrefs::HasKey(S(entries[0].first)));
    EXPECT_EQ(Text(PlayerPrefs::GetString(S(entries[0].first))), "");
    ReleasePlayerPrefsIPhone();
}

TEST_F(ScriptingApiTest, ScreenAndSystemInfoReadTheDevice)
{
    InitScreenManager();
    UpdateScreenSurfaceSizeIOS(640, 1136, 1);
    SettingsTesting::Set("device.dpi", "326");
    EXPECT_EQ(Screen::width(), GetScreenManager().GetWidth());
    EXPECT_EQ(Screen::height(), GetScreenManager().GetHeight());
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::dpi(), 326.0f);
    ReleaseScreenManager();
    EXPECT_EQ(Screen::width(), 0);

    GetGraphicsCaps().rendererVersion = "OpenGL ES 2.0 Mesa";
    GetGraphicsCaps().shaderLevel = 20;
    EXPECT_EQ(Text(SystemInfo::graphicsDeviceVersion()), "OpenGL ES 2.0 Mesa");
    EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 20);

    TemporaryFolder folder;
    ASSERT_TRUE(InitPlayerPrefsIPhone(folder.Path() + "/PlayerPrefs"));
    const std::string identifier = Text(SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(identifier.size(), 36u);
    EXPECT_EQ(identifier, GetDeviceUniqueIdentifier());
    ReleasePlayerPrefsIPhone();
    SettingsTesting::Clear();
}

TEST_F(ScriptingApiTest, TheMainDisplayReportsTheSurfaceAndAsksForARenderingResolution)
{
    InitScreenManager();
    UpdateScreenSurfaceSizeIOS(1136, 640, 3);
    Display* display = Display::main();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(Display::main(), display) << "one main display for the process";
    EXPECT_EQ(zrt::ArrayBase::Length(Display::displays()), 1);
    EXPECT_EQ(display->systemWidth(), 1136);
    EXPECT_EQ(display->systemHeight(), 640);
    EXPECT_EQ(display->renderingWidth(), 1136);
    EXPECT_EQ(display->renderingHeight(), 640);

    // The player renders at the asked size once the shell remakes its surface.
    display->SetRenderingResolution(568, 320);
    EXPECT_TRUE(GetScreenManager().ApplyPendingChanges());
    UpdateScreenSurfaceSizeIOS(1136, 640, 3);
    EXPECT_EQ(Screen::width(), 568);
    EXPECT_EQ(Screen::height(), 320);
    EXPECT_EQ(display->systemWidth(), 1136);
    EXPECT_EQ(RaisedBy([&] { display->Activate(); }), "");
    ReleaseScreenManager();

    // The engine's list replaces the default one; its first display is the main one.
    auto* handles = zrt::Array<intptr_t>::New(2);
    (*handles)[0] = 0x10;
    (*handles)[1] = 0x20;
    Display::RecreateDisplayList(handles);
    EXPECT_EQ(zrt::ArrayBase::Length(Display::displays()), 2);
    EXPECT_EQ(Display::main()->nativeDisplay, 0x10);
}

TEST_F(ScriptingApiTest, GradientsEvaluateAndKeepTheirKeysInTheEngine)
{
    Gradient* gradient = Gradient::New();
    ASSERT_NE(gradient->m_Ptr, nullptr) << "the constructor made the native gradient";
    const Color white = gradient->Evaluate(0.3f);
    EXPECT_TRUE(white.Equals(Color::white()));
    EXPECT_EQ(gradient->colorKeys()->Length(), 2);

    auto* colours = zrt::Array<GradientColorKey>::New(2);
    (*colours)[0] = GradientColorKey(Color::red(), 0.0f);
    (*colours)[1] = GradientColorKey(Color::blue(), 1.0f);
    auto* alphas = zrt::Array<GradientAlphaKey>::New(2);
    (*alphas)[0] = GradientAlphaKey(1.0f, 0.0f);
    (*alphas)[1] = GradientAlphaKey(0.0f, 1.0f);
    gradient->SetKeys(colours, alphas);
    const Color middle = gradient->Evaluate(0.5f);
    EXPECT_NEAR(middle.r, 127.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(middle.b, 127.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(middle.a, 127.0f / 255.0f, 1e-6f); // 255 + floor(-255 * 128 / 256)
    EXPECT_TRUE(gradient->Evaluate(2.0f).Equals(Color(0, 0, 1, 0))) << "time is clamped to 1";
    // A time, key time or key colour that is not a number counts as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(gradient->Evaluate(nan).Equals(Color::red())) << "the colour at time 0";
    (*colours)[1] = GradientColorKey(Color(0, nan, 1, 1), nan);
    gradient->set_colorKeys(colours);
    EXPECT_EQ(gradient->colorKeys()->begin()[1].time, 0.0f);
    EXPECT_EQ(gradient->colorKeys()->begin()[1].color.g, 0.0f);
    (*colours)[1] = GradientColorKey(Color::blue(), 1.0f);
    gradient->set_colorKeys(colours);

    zrt::Array<GradientColorKey>* keys = gradient->colorKeys();
    ASSERT_EQ(keys->Length(), 2);
    EXPECT_TRUE((*keys)[0].color.Equals(Color::red()));
    EXPECT_EQ((*keys)[1].time, 1.0f);
    ASSERT_EQ(gradient->alphaKeys()->Length(), 2);
    EXPECT_EQ((*gradient->alphaKeys())[0].alpha, 1.0f);

    // Nine keys, or none given, change nothing.
    auto* tooMany = zrt::Array<GradientColorKey>::New(9);
    EXPECT_NE(RaisedBy([&] { gradient->set_colorKeys(tooMany); }).find("ArgumentException"),
              std::string::npos);
    EXPECT_NE(RaisedBy([&] { gradient->SetKeys(colours, nullptr); }), "");
    EXPECT_EQ(gradient->colorKeys()->Length(), 2);
    EXPECT_EQ(gradient->alphaKeys()->Length(), 2);
    gradient->Finalize();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Finalize(); // the collector's own run later frees nothing twice
    EXPECT_NE(RaisedBy([&] { gradient->Evaluate(0.0f); }).find("NullReferenceException"), std::string::npos);
}

TEST_F(ScriptingApiTest, DrawLineReachesTheEngineAndDrawsNothingOnThePlayer)
{
    LogCapture log;
    EXPECT_EQ(RaisedBy([] { Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 1, 1), Color::red(), 0.5f); }), "");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ScriptingApiTest, LayerNamesAndMasks)
{
    Zemra::TagManager::RegisterDefaultTagsAndLayers();
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer(S("Water")), 4);
    EXPECT_EQ(LayerMask::NameToLayer("No Such Layer"), -1);
    EXPECT_EQ(Text(LayerMask::LayerToName(2)), "Ignore Raycast");

    LogCapture log;
    EXPECT_EQ(Text(LayerMask::LayerToName(32)), "");
    EXPECT_TRUE(log.Contains(LogModeError, "Layer index out of bounds"));

    const LayerMask everything = -1;
    EXPECT_EQ(int32_t(everything), -1);
    LayerMask mask;
    mask.value(1 << 5);
    EXPECT_EQ(mask.m_Mask, 32);
}

TEST_F(ScriptingApiTest, ApplicationReportsThePlayersStateAndFolders)
{
    TemporaryFolder folder;
    SettingsTesting::Set("folders.documents", folder.Path() + "/Documents");
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::platform(), RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Text(Application::persistentDataPath()), GetPersistentDataPath());
    EXPECT_EQ(Text(Application::persistentDataPath()), folder.Path() + "/Documents");
    SettingsTesting::Clear();
}

TEST_F(ScriptingApiTest, AWrapperResolvesItsSlotOnceAndAnUnknownCallRaises)
{
    // The first call of a wrapper may look its name up; later calls go through the slot.
    Time::unscaledDeltaTime();
    const size_t lookups = zrt::InternalCallLookupCount();
    for (int i = 0; i < 5; ++i)
        Time::unscaledDeltaTime();
    EXPECT_EQ(zrt::InternalCallLookupCount(), lookups);

    const std::string raised = RaisedBy([] { EngineCall<"Time::get_noSuchClock", float()>(); });
    EXPECT_NE(raised.find("MissingMethodException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("ZemraEngine.Time::get_noSuchClock"), std::string::npos) << raised;
}

TEST_F(ScriptingApiTest, StackTraceUtilityTellsExceptionsAndCleansTraces)
{
    zrt::Exception* inner = zrt::NewException(zrt::ArgumentException::StaticClass(), "bad value");
    zrt::Exception* outer = zrt::NewException(ZemraException::StaticClass(), "load failed");
    outer->inner_exception = inner;
    outer->stack_trace = S("Game.Loader:Load ()\n");
    zrt::String* message = nullptr;
    zrt::String* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
    EXPECT_EQ(Text(message),
              "ZemraEngine.ZemraException: load failed ---> System.ArgumentException: bad value");
    EXPECT_EQ(Text(trace), "Game.Loader:Load ()\n");
    EXPECT_NE(
        RaisedBy([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, trace); }),
        "");

    zrt::String* full =
        S("ZemraEngine.StackTraceUtility:ExtractStackTrace ()\nZemraEngine.Debug:Log (object)\n"
          "Game.Player:Update ()\n");
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(full, true)), "Game.Player:Update ()\n");
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(full, false)), Text(full));
    // Outside any script invocation the trace is empty.
    EXPECT_EQ(Text(StackTraceUtility::ExtractStackTrace()), "");
}

TEST_F(ScriptingApiTest, ActiveColorSpaceIsLinearOnlyWhenAskedForAndSelectable)
{
    EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Gamma);
    auto* settings = static_cast<Zemra::PlayerSettings*>(
        CreateObjectByClassId(ClassID(PlayerSettings), 0, kMemBaseObject, CreateDefault));
    ASSERT_NE(settings, nullptr);
    settings->m_ActiveColorSpace = 1;
    SetGameManager(ManagerContext_PlayerSettings, settings);
    EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Gamma);

    static const SettingsGraphicsServices kSelectable = {
        nullptr, [] { return true; }, nullptr, nullptr, nullptr, nullptr};
    SetSettingsGraphicsServices(&kSelectable);
    EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Linear);
    SetSettingsGraphicsServices(nullptr);
    SetGameManager(ManagerContext_PlayerSettings, nullptr);
    DeleteObject(settings);
}
