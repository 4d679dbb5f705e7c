// The game's screens as the player draws them from the game's data: the start scene reaches the
// fake servers of a flow, which lead it on; the scenario's mark saves the screen's screenshot,
// compared with the stored reference; and the game's sound in the mix it writes. The login screen (login
// flow; ZEMRA_WRITE_LOGIN_REFERENCE=1 stores the screenshot as the new reference), the hall (hall flow;
// ZEMRA_WRITE_HALL_REFERENCE=1) and the main game's entry screen the hall flow's presses lead on to
// (ZEMRA_WRITE_MAINGAME_REFERENCE=1), with the screens those presses open on the way.

#include "Classes/App/AppController.h"
#include "Classes/App/Tests/GameRun.h"
#include "Classes/App/Tests/Screenshots.h"
#include "Runtime/Audio/AudioManager.h"
#include "platform/prefs/TypedKeyValueStore.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"
#include "tools/demo-data/GameMedia.h"
#include "tools/demo-data/GameScenes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using namespace DemoShots;
using namespace GameRuns;

// A box of the screenshot, in pixels from its top left.
struct ScreenBox
{
    const char* name;
    int x, y, width, height;
};

// How far a screenshot may stray from its stored screen. Runs of one screen on either GL ES
// device, alone or beside other runs on a busy machine, give the same pixels; the slack is a
// rasterizer's rounding at a text's or a shape's edges. A digit changed, a label emptied or a
// button a few pixels away changes far more pixels than that.
constexpr int kChannelSlack = 16;
constexpr int kScreenPixelsOff = 24;

// The pixels of `box` that differ by more than the slack in a channel, and the smallest
// rectangle holding them.
struct PixelsOffIn
{
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

PixelsOffIn PixelsOff(const Picture& got, const Picture& want, const ScreenBox& box)
{
    PixelsOffIn off;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
        {
            const Rgb a = got.At(x, y), b = want.At(x, y);
            if (std::abs(a.r - b.r) <= kChannelSlack && std::abs(a.g - b.g) <= kChannelSlack &&
                std::abs(a.b - b.b) <= kChannelSlack)
                continue;
            if (off.count++ == 0)
            {
                off.left = off.right = x;
                off.top = off.bottom = y;
            }
            off.left = std::min(off.left, x);
            off.right = std::max(off.right, x);
            off.top = std::min(off.top, y);
            off.bottom = std::max(off.bottom, y);
        }
    return off;
}

// Where `got` strays from the stored `want`, a line for the screen and one for each of `details`
// (the places where the smallest difference matters, such as the labels the server fills: there
// no pixel may be off); empty when it matches.
std::string DifferencesFromReference(const Picture& got, const Picture& want,
                                     std::span<const ScreenBox> details)
{
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", stored " +
               std::to_string(want.width) + "x" + std::to_string(want.height) + "\n";
    std::ostringstream out;
    const auto report = [&](const char* name, const PixelsOffIn& off)
    {
        out << name << ": " << off.count << " pixels off between (" << off.left << ", " << off.top
            << ") and (" << off.right << ", " << off.bottom << ")\n";
    };
    const PixelsOffIn screen = PixelsOff(got, want, {"screen", 0, 0, got.width, got.height});
    if (screen.count > kScreenPixelsOff)
        report("screen", screen);
    for (const ScreenBox& box : details)
        if (const PixelsOffIn off = PixelsOff(got, want, box); off.count > 0)
            report(box.name, off);
    return out.str();
}

// The stored screens' places where a label the server fills shows.
constexpr ScreenBox kHallDetails[] = {{"name and ID", 10, 10, 120, 56},
                                      {"level", 195, 10, 30, 24},
                                      {"experience bar", 120, 32, 170, 20},
                                      {"points", 310, 24, 140, 32}};
constexpr ScreenBox kMainGameDetails[] = {
    {"scores", 40, 10, 560, 32}, {"line", 550, 294, 28, 28}, {"count", 66, 428, 40, 30}};

// Plays the game's data from the start scene against the fake servers of `scenario` and
// compares the screenshot of its mark `mark` with `reference` (outside `details` a few pixels may
// be off, inside them none). With the environment variable
// `writeVariable` set the screenshot is stored as the new reference. The frames follow the wall
// clock, as the servers' answers and delayed pushes do: on the manual clock a build without
// sanitizers drew its frames before the login was accepted. `alsoCheck` looks at the run's other
// screenshots (in the folder it is given).
void ExpectScreenAsReference(const std::string& scenario, const std::string& mark, int frames,
                             const std::string& reference, const char* writeVariable,
                             std::span<const ScreenBox> details = {},
                             const std::function<void(const std::filesystem::path&)>& alsoCheck = {})
{
    GameRun game;
    ASSERT_TRUE(StartGameRun(mark + "-screen", scenario, game));
    const std::filesystem::path& folder = game.folder;
    const std::string& port = game.servers->WebPort();

    // The start scene finds the web service through its server name's candidate addresses.
    const std::string console = (folder / "console.txt").string();
    const std::string run =
        "env ZEMRA_WEB_CANDIDATES_TAVO11=127.0.0.1 ZEMRA_WEB_CANDIDATE_PORT_TAVO11=" + port +
        " ZEMRA_WEB_ADDRESS=127.0.0.1:" + port + " " + ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " +
        ShellWord(game.data) + " --headless --frames " + std::to_string(frames) + " --builtin-resources " +
        ShellWord(ZEMRA_BUILTIN_RESOURCES_DIR) + " --screenshot-marks " + ShellWord(game.marks) +
        " --screenshot-dir " + ShellWord((folder / "shots").string()) + " > " + ShellWord(console) + " 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadLoginText(console);

    const std::string shot = (folder / "shots" / (mark + ".png")).string();
    Picture got, want;
    ASSERT_TRUE(ReadPng(shot, got)) << ReadLoginText(console);
    if (std::getenv(writeVariable) != nullptr)
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(ReadPng(reference, want));
    EXPECT_EQ(DifferencesFromReference(got, want, details), "") << "screenshot " << shot;
    if (alsoCheck)
        alsoCheck(folder / "shots");
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(folder);
}

// A box of a test-only copy of a stored screen painted in `colour`, as an empty label leaves it.
void Paint(Picture& picture, const ScreenBox& box, const Rgb& colour)
{
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
        {
            uint8_t* p = picture.rgba.data() + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
            p[0] = uint8_t(colour.r), p[1] = uint8_t(colour.g), p[2] = uint8_t(colour.b);
        }
}

// The pixels of `box` copied to (x, y) of the same copy.
void CopyBox(Picture& picture, const ScreenBox& box, int x, int y)
{
    const Picture before = picture;
    for (int row = 0; row < box.height; ++row)
        for (int column = 0; column < box.width; ++column)
        {
            const Rgb from = before.At(box.x + column, box.y + row);
            Paint(picture, {"", x + column, y + row, 1, 1}, from);
        }
}

// `box` moved by (dx, dy) over what lies beside it, the place it leaves in the colour beside it.
void MoveBox(Picture& picture, const ScreenBox& box, int dx, int dy)
{
    const Picture before = picture;
    Paint(picture, box, before.At(box.x - 2, box.y - 2));
    for (int row = 0; row < box.height; ++row)
        for (int column = 0; column < box.width; ++column)
            Paint(picture, {"", box.x + dx + column, box.y + dy + row, 1, 1},
                  before.At(box.x + column, box.y + row));
}

// The comparison sees the faults the stored screens are there to catch. On a test-only copy of
// each stored screen: a figure changed (one part of a label copied over another: 123456 reads
// 123123), a label left empty (its box painted in the colour around it) and a control moved by
// three pixels; each is told apart from the stored screen, and the untouched copy matches it, as
// does one off by a rasterizer's rounding.
TEST(StoredScreenComparisonTest, SeesAChangedFigureAnEmptiedLabelAndAMovedControl)
{
    struct Fault
    {
        const char* what;
        std::function<void(Picture&)> change;
    };
    struct Stored
    {
        const char* reference;
        std::span<const ScreenBox> details;
        std::vector<Fault> faults;
    };
    const std::vector<Stored> stored = {
        {ZEMRA_LOGIN_REFERENCE,
         {},
         {{"caption 账号登录 reads 登录登录",
           [](Picture& p) {
               CopyBox(p, {"", 158, 152, 52, 32}, 106, 152);
           }},
          {"caption 游客登录 empty",
           [](Picture& p) {
               Paint(p, {"", 100, 222, 115, 34}, p.At(90, 240));
           }},
          {"button 账号登录 3 pixels lower",
           [](Picture& p) {
               MoveBox(p, {"", 28, 142, 226, 56}, 0, 3);
           }}}},
        {ZEMRA_HALL_REFERENCE,
         kHallDetails,
         {{"points 123456 read 123123",
           [](Picture& p) {
               CopyBox(p, {"", 345, 28, 36, 22}, 381, 28);
           }},
          {"name Player empty",
           [](Picture& p) {
               Paint(p, {"", 40, 14, 61, 24}, p.At(30, 25));
           }},
          {"button 开始游戏 3 pixels lower",
           [](Picture& p) {
               MoveBox(p, {"", 128, 315, 244, 60}, 0, 3);
           }}}},
        {ZEMRA_MAINGAME_REFERENCE,
         kMainGameDetails,
         {{"total 183456 reads 183183",
           [](Picture& p) {
               CopyBox(p, {"", 84, 16, 37, 24}, 121, 16);
           }},
          {"line count 5 empty",
           [](Picture& p) {
               Paint(p, {"", 552, 296, 24, 24}, p.At(550, 308));
           }},
          {"count 20 empty",
           [](Picture& p) {
               Paint(p, {"", 68, 430, 36, 26}, p.At(66, 440));
           }},
          {"button 开始 3 pixels right",
           [](Picture& p) {
               MoveBox(p, {"", 430, 410, 120, 60}, 3, 0);
           }}}},
    };
    for (const Stored& screen : stored)
    {
        Picture want;
        ASSERT_TRUE(ReadPng(screen.reference, want)) << screen.reference;
        EXPECT_EQ(DifferencesFromReference(want, want, screen.details), "") << screen.reference;
        // A rasterizer's rounding: every channel a little off, and a few stray pixels in the
        // screen's bottom right corner (outside every label), still match.
        Picture rounded = want;
        for (uint8_t& channel : rounded.rgba)
            channel = uint8_t(channel < 128 ? channel + kChannelSlack : channel - kChannelSlack);
        for (int stray = 0; stray < kScreenPixelsOff; ++stray)
            Paint(rounded, {"", want.width - 1 - stray, want.height - 1, 1, 1}, {255, 0, 255});
        EXPECT_EQ(DifferencesFromReference(rounded, want, screen.details), "") << screen.reference;
        for (const Fault& fault : screen.faults)
        {
            Picture got = want;
            fault.change(got);
            EXPECT_NE(DifferencesFromReference(got, want, screen.details), "")
                << screen.reference << ": " << fault.what;
        }
    }
}

// The login scene is there within a few dozen frames of the servers' answers.
TEST(LoginScreenTest, TheLoginScreenLooksAsTheStoredReference)
{
    ExpectScreenAsReference(ZEMRA_LOGIN_SCENARIO, "login", 600, ZEMRA_LOGIN_REFERENCE,
                            "ZEMRA_WRITE_LOGIN_REFERENCE");
}

// The hall after the login: the labels hold what the server's replies said (name, ID, level,
// points), the experience bar stands at its target (half), the VIP mark shows, the buttons the
// configuration switches on and the binding offer's absence. The scenario's server accepts the
// login 0.3 s after the configuration; the run's 25 s of frames leave that wait ample room.
TEST(HallScreenTest, TheHallLooksAsTheStoredReferenceWithTheServersData)
{
    ExpectScreenAsReference(ZEMRA_HALL_SCENARIO, "hall", 1500, ZEMRA_HALL_REFERENCE,
                            "ZEMRA_WRITE_HALL_REFERENCE", kHallDetails);
}

// The main game's entry screen, which the hall flow reaches by pressing the hall's buttons as a
// finger does (the scenario's click lines, through the toolkit's touch and collider path): the
// strongbox, the guild, the props shop, the VIP panel, the activities with a bulletin's text,
// the phone binding, the pay choice from the shop's points row, the five-suit game and back, the
// stone game and back, the dice game (its entry window, a room created, a round played) and
// back, then the start button. The entry screen shows the last points (total, today, slot) in
// the top labels, five lines and the count the entry sets. Each screen a press opened has its
// screenshot (the strongbox's, the guild's, the activities', the five-suit game's, the stone
// game's, the dice game's and the video panel's marked only once the request that press sends
// has reached the server), which shows the screen's own colour where the hall (or the main
// game, or the dice entry window) shows another: a background, the activity row's receive
// button beside its caption, the first channel the pay choice lays out. The tour goes on from the video panel
// to a bet whose round wins the bonus game: its board with the five options and the parked ball, and after
// its begin the fall's end with the clearing panel and the dragon ball. The frames follow the wall clock, as
// the servers' delayed pushes do.
TEST(MainGameScreenTest, TheMainGamesEntryScreenLooksAsTheStoredReference)
{
    const auto pressedScreens = [](const std::filesystem::path& shots)
    {
        struct Opened
        {
            const char* mark;
            int x, y;
            Rgb background;
        };
        for (const Opened& opened :
             {Opened{"strongbox", 100, 300, {40, 55, 85}}, Opened{"guild", 320, 300, {40, 50, 80}},
              Opened{"shop", 60, 380, {40, 50, 80}}, Opened{"vip", 110, 370, {45, 40, 75}},
              Opened{"activity", 432, 178, {240, 170, 40}}, Opened{"binding", 120, 370, {40, 55, 90}},
              Opened{"paychoice", 170, 240, {60, 130, 200}}, Opened{"fivesuit", 320, 100, {20, 90, 60}},
              Opened{"stone", 320, 100, {50, 40, 70}}, Opened{"dicelogin", 320, 400, {24, 84, 60}},
              Opened{"diceroom", 100, 150, {20, 70, 100}}, Opened{"video", 79, 400, {13, 20, 36}},
              Opened{"bonus", 560, 300, {30, 24, 60}}, Opened{"bonusend", 170, 160, {40, 50, 90}}})
        {
            Picture picture;
            ASSERT_TRUE(ReadPng((shots / (std::string(opened.mark) + ".png")).string(), picture))
                << opened.mark;
            const Rgb got = picture.At(opened.x, opened.y);
            EXPECT_TRUE(std::abs(got.r - opened.background.r) <= 6 &&
                        std::abs(got.g - opened.background.g) <= 6 &&
                        std::abs(got.b - opened.background.b) <= 6)
                << opened.mark << ": (" << got.r << ", " << got.g << ", " << got.b << ")";
        }
        const auto near = [](const Rgb& got, const Rgb& want) {
            return std::abs(got.r - want.r) <= 6 && std::abs(got.g - want.g) <= 6 &&
                   std::abs(got.b - want.b) <= 6;
        };
        // The bonus game: the ball parked over the top peg, and an option's text on each of the
        // five slots (110 pixels apart, the middle one under the ball).
        Picture bonus;
        ASSERT_TRUE(ReadPng((shots / "bonus.png").string(), bonus));
        EXPECT_TRUE(near(bonus.At(320, 13), {250, 120, 40}));
        for (int slot = 0; slot < 5; ++slot)
        {
            int text = 0;
            for (int y = 405; y < 430; ++y)
                for (int x = 320 + 109 * (slot - 2) - 40; x < 320 + 109 * (slot - 2) + 40; ++x)
                    text += bonus.At(x, y).r > 200 && bonus.At(x, y).b > 200 ? 1 : 0;
            EXPECT_GT(text, 20) << "slot " << slot;
        }
        // After the fall: the clearing panel (above) and the dragon ball under the won slot. The
        // ball spins about its upright axis, so one of two looks a few frames apart sees its face.
        bool dragonBall = false;
        for (const char* mark : {"bonusend.png", "bonusend2.png"})
        {
            Picture end;
            ASSERT_TRUE(ReadPng((shots / mark).string(), end)) << mark;
            for (int x = 0; x < end.width; ++x)
                dragonBall |= near(end.At(x, 458), {250, 210, 60});
        }
        EXPECT_TRUE(dragonBall);
    };
    ExpectScreenAsReference(ZEMRA_HALL_SCENARIO, "maingame", 3600, ZEMRA_MAINGAME_REFERENCE,
                            "ZEMRA_WRITE_MAINGAME_REFERENCE", kMainGameDetails, pressedScreens);
}
// The amplitude of the frequency `hz` in `count` samples at `rate` (a sine of amplitude A near
// that frequency gives about A).
float ToneAmplitude(const float* samples, size_t count, float hz, int rate)
{
    const double coefficient = 2.0 * std::cos(6.283185307179586 * hz / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return float(2.0 * std::sqrt(std::max(0.0, power)) / double(count));
}

// The game plays the hall's music, the five-suit draw's card sound and the win's call (the scenario
// "sounds.scenario": the login, the hall, the five-suit card's press, the draw, the win), with the
// music and sound switches on as the settings panel leaves them. The player runs in this
// process (its preference file written before it starts; the null device: the sound needs no pictures),
// refreshed 60 times a second of wall time, the pace of the mix it writes into a WAV file. The mix, cut into
// windows of about 20 ms: the music's notes sound in at least two seconds of them; the card's sound (its
// glide lies above every note of the music) in at least one, and so does the win's call.
TEST(GameSoundTest, TheHallsMusicAndTheDrawsCardSoundAreInTheMix)
{
    GameRun game;
    ASSERT_TRUE(StartGameRun("sound", ZEMRA_SOUNDS_SCENARIO, game));
    const std::filesystem::path& folder = game.folder;
    PointAtTheRunsWebService(game);
    // The run's preference file holds both switches on, as the settings panel leaves them.
    {
        TypedKeyValueStore prefs;
        ASSERT_TRUE(prefs.Open((folder / "PlayerPrefs").string()));
        prefs.SetString("Toggle_Music", "True");
        prefs.SetString("Toggle_Sound", "True");
        ASSERT_TRUE(prefs.Sync());
    }
    const std::string wav = (folder / "mix.wav").string();
    AudioManager::SetOutput(AudioKit::kOutputWavWriter, wav);
    {
        AppController app(InProcessOptions(game, 360));
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        auto next = std::chrono::steady_clock::now();
        while (app.Refresh())
        {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    PlayerTesting::ForgetPreferenceFile();

    SF_INFO info{};
    std::vector<float> mix;
    ASSERT_TRUE(ReadWav(wav, info, mix));
    ASSERT_GT(info.channels, 0);
    std::vector<float> left(size_t(info.frames));
    for (size_t f = 0; f < left.size(); ++f)
        left[f] = mix[f * size_t(info.channels)];

    const GameMusicTrack& hall = GameMusicTracks().front();
    const GameSound* card = nullptr;
    for (const GameSound& sound : GameSounds())
        if (sound.path == "MusicPrefabs/Open")
            card = &sound;
    ASSERT_NE(card, nullptr);
    ASSERT_GT(std::min(card->fromHz, card->toHz),
              *std::max_element(hall.notes.begin(), hall.notes.end()) * 2);
    // The win's call, from its panel's sound player: its upper half lies above the music too and
    // below the card's glide.
    const GameSound* win = nullptr;
    for (const GameSoundPlayer& player : GameSoundPlayers())
        if (player.path == "UI Root/FivePanel/Go_WinInfo")
            win = &player.sound;
    ASSERT_NE(win, nullptr);
    const float winFrom = (win->fromHz + win->toHz) / 2;
    ASSERT_GT(winFrom, *std::max_element(hall.notes.begin(), hall.notes.end()) * 2);
    ASSERT_LT(win->toHz, card->fromHz);
    constexpr size_t kWindow = 1024;
    size_t musicWindows = 0, cardWindows = 0, winWindows = 0;
    for (size_t start = 0; start + kWindow <= left.size(); start += kWindow)
    {
        float music = 0, glide = 0;
        for (float hz : hall.notes)
            music = std::max(music, ToneAmplitude(left.data() + start, kWindow, hz, info.samplerate));
        for (float hz = card->fromHz; hz <= card->toHz; hz += 20.0f)
            glide = std::max(glide, ToneAmplitude(left.data() + start, kWindow, hz, info.samplerate));
        float call = 0;
        for (float hz = winFrom; hz <= win->toHz; hz += 20.0f)
            call = std::max(call, ToneAmplitude(left.data() + start, kWindow, hz, info.samplerate));
        musicWindows += music > 0.02f ? 1 : 0;
        cardWindows += glide > 0.1f ? 1 : 0;
        winWindows += call > 0.1f ? 1 : 0;
    }
    EXPECT_GE(musicWindows * kWindow, size_t(2 * info.samplerate)) << "the hall's music";
    EXPECT_GE(cardWindows, 1u) << "the card's sound";
    EXPECT_GE(winWindows, 1u) << "the win's call";
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(folder);
}
} // namespace
