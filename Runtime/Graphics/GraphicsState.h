#pragma once
// What the graphics area keeps while it runs: the textures' global settings, the built-in
// textures, the queue of textures the loading thread hands to the main thread for upload,
// every video texture and the procedural-texture system. One object that the area's first
// start-up step ("graphics state", before the object model's classes start) makes and its last
// clean-up ends, so a second start finds nothing of the first.
//
// Main thread only, except the upload queue: the loading thread fills it under its lock while
// the area runs (loading ends before the area's clean-up).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "base/Math/XorshiftRandom.h"
#include "base/Threads/Mutex.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseVideoTexture;
class SubstanceSystem;
class Texture2D;

struct GraphicsState
{
    GraphicsState();
    ~GraphicsState();

    struct TextureSettings
    {
        int masterTextureLimit = 0;
        int anisoMode = 1;
        int userMinAniso = 1;
        int userMaxAniso = 16;
    };
    TextureSettings textureSettings;

    // The built-in textures by instance ID (0 until made), and the default texture of each
    // dimension code that the property sheets answer.
    static constexpr int kDimensionEntries = 6;
    struct BuiltinTextures
    {
        bool created = false;
        int32_t bump = 0, white = 0, black = 0, randomRotation = 0, red = 0, grey = 0, greyRamp = 0,
                haloFalloff = 0, attenuation = 0, default2D = 0, default3D = 0, defaultCube = 0,
                ditherMask = 0;
        TextureID dimensionIDs[kDimensionEntries] = {};
        XorshiftRandom random; // seed 0
    };
    BuiltinTextures builtinTextures;

    // Textures loaded on the loading thread, waiting for their upload.
    Mutex deferredUploadMutex;
    std::vector<Texture2D*> deferredUploads GUARDED_BY(deferredUploadMutex);

    // Every video texture, in construction order.
    std::vector<BaseVideoTexture*> videoTextures;

    // Made by the "procedural textures" step, ended by its clean-up.
    std::unique_ptr<SubstanceSystem> substanceSystem;
};

// Null while the area is not started.
GraphicsState* GetGraphicsState();
// Registers the step that makes and ends the state (the graphics classes' registration does).
void RegisterGraphicsStateStartup();
