#pragma once
// The player's graphics side as the shell runs it: which device it draws with, the areas it
// starts (through their own start-up functions: the device, shaders, textures, cameras,
// meshes, fonts, the game and the demo's scripts), and what the shell does at each present
// (screenshots of chosen frames as PNG files, the optional window).

#include "platform/shell/ShellWindow.h"

#include <cstdint>
#include <set>
#include <string>

enum class PlayerDevice
{
    Null,   // accepts everything, draws nothing (tests)
    GLES20, // OpenGL ES 2.0 on Mesa's surfaceless EGL
    GLES30, // OpenGL ES 3.0 on Mesa's surfaceless EGL
};

struct PlayerGraphicsOptions
{
    PlayerDevice device = PlayerDevice::Null;
    // The app framebuffer, pixels.
    int width = 640;
    int height = 480;
    // Folder of the built-in shader files; empty: the one this build was made from.
    std::string builtinResources;
    // Frames (1 = the first frame the player runs) saved as "<dir>/frame-NNNN.png"; a relative
    // folder is taken from the working folder.
    std::set<int64_t> screenshotFrames;
    std::string screenshotDir;
    // A file of marks that another program (the fake game server) appends to while the player
    // runs, one line a mark: "NAME FRAMES" saves "<dir>/NAME.png" FRAMES frames after the frame
    // that finds the line (0: that frame); "click FRAMES PATH" presses the widget at the scene
    // path PATH then (see PressDueClicks); "locate PATH" prints where that widget is pressed
    // (ParseLocateMark), "describe PATH" what it shows (ParseDescribeMark). Empty: none.
    std::string screenshotMarks;
    // Shows every frame in an SDL2 window; without a display the player runs headless
    // (with a message).
    bool window = false;
    // The window is the only way the run ends (no frame count): without a display the player
    // ends with status 1 instead of running headless.
    bool windowNeeded = false;
};

// "null", "gles2" or "gles3"; false for anything else.
[[nodiscard]] bool ParsePlayerDevice(const std::string& text, PlayerDevice& device);
// "1,60,120": ascending or not, each a frame number of at least 1; false for anything else.
[[nodiscard]] bool ParseFrameList(const std::string& text, std::set<int64_t>& frames);

// One line of the marks file: NAME of 1 to 64 letters, digits, '-' or '_', then FRAMES from 0
// to 100000; false for anything else.
[[nodiscard]] bool ParseScreenshotMark(const std::string& line, std::string& name, int64_t& frames);
// A click line of the marks file: "click FRAMES PATH", FRAMES as above, PATH a scene path of
// names from a top-level object ("UI Root/HallPanel/Btn_Club"); false for anything else.
[[nodiscard]] bool ParseClickMark(const std::string& line, std::string& path, int64_t& frames);

// A locate line of the marks file: "locate PATH", PATH as for a click. The player prints where a
// press on that widget goes in the window ("Located PATH at X Y", pixels from the top left), so
// that a test can press it with the real mouse; "Located PATH nowhere: reason" when nothing there
// takes a press); false for anything else.
[[nodiscard]] bool ParseLocateMark(const std::string& line, std::string& path);
// A describe line of the marks file: "describe PATH", PATH as for a click. The player prints what
// a person sees there: "Described PATH: shown" followed by " | TEXT" for each label drawn at or
// below that object, or "Described PATH: hidden" when no active object is there; false for
// anything else.
[[nodiscard]] bool ParseDescribeMark(const std::string& line, std::string& path);

// Registers the areas' start-up and the shell's step "player present" (shell level: the
// screenshot folder, which must be writable when screenshots are asked for, the window, the
// present hook). The player's option `registerAreas` calls it; `scripting` adds the game's
// and the demo's start-up.
void RegisterPlayerAreas(const PlayerGraphicsOptions& options, bool scripting);
// Reports the finger of the marks' clicks to the shell's touch table: a click due by now goes
// down on the centre of the widget at its path (its collider's centre when it has one) as the
// camera that draws the widget's layer shows it, and comes up at the next call, so that the
// toolkit's event system sees a press and a release one frame apart, as from a screen. One
// click at a time; a path without an active object is skipped with a warning. The shell calls
// it after each player loop, when the reports of the next frame start.
void PressDueClicks();
// The "memory-warning" lines the marks file got since the last call: the device's warning that
// memory runs short, which the shell hands to the controller before the next frame.
[[nodiscard]] int TakeMemoryWarnings();
// A screenshot of the last frames could not be written (the file and the reason were printed);
// the shell ends the player with status 1.
[[nodiscard]] bool PlayerScreenshotFailed();
// The events of the window since the last call; false (input untouched) without a window.
[[nodiscard]] bool PollPlayerWindow(ShellWindowInput& input);
// Sleeps until the window has an event or `milliseconds` have passed; false (at once) without
// a window.
[[nodiscard]] bool WaitForPlayerWindow(int milliseconds);
// The drawable surface takes a new size: the app framebuffer (and the device's back
// buffer) when a GL device draws, and the frames read back for screenshots and the window.
// False, nothing changed, for a size the surface cannot take.
[[nodiscard]] bool ResizePlayerSurface(int32_t width, int32_t height);
