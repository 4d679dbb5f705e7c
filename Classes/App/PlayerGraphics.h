#pragma once
// The player's graphics side: which device it draws with, the areas it provides (shaders
// and materials, cameras, meshes, textures, fonts and text meshes, the built-in shaders,
// textures and font), the app framebuffer's context, and what the shell does at each
// present (screenshots of chosen frames as PNG files, the optional window).
//
// RegisterPlayerGraphics wraps the player's own start-up registration: call it where the
// shell would call RegisterPlayerStartup, before the driver runs.

#include "Runtime/Player/PlayerStartup.h"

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
    // Frames (1 = the first frame the player runs) saved as "<dir>/frame-NNNN.png".
    std::set<int64_t> screenshotFrames;
    std::string screenshotDir;
    // Shows every frame in an SDL2 window; without a display the player runs headless
    // (with a message).
    bool window = false;
};

// "null", "gles2" or "gles3"; false for anything else.
bool ParsePlayerDevice(const std::string& text, PlayerDevice& device);
// "1,60,120": ascending or not, each a frame number of at least 1; false for anything else.
bool ParseFrameList(const std::string& text, std::set<int64_t>& frames);

// Registers the graphics areas and the player's steps (RegisterPlayerStartup included).
void RegisterPlayerGraphics(const PlayerStartupOptions& startup, const PlayerGraphicsOptions& options);
// True when the user closed the window (the shell then terminates).
bool PlayerWindowCloseRequested();
