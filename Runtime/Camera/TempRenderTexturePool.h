#pragma once
// Short-lived render targets for the render loops (shadow maps, depth textures, filter and
// grab buffers): a texture returned in one frame is handed to the next request with the
// same description, and one nobody asks for again is destroyed after a number of frames.
// One pool per process; textures taken from it go back through Release and are never
// destroyed by their users. Main thread only.

#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

class TempRenderTexturePool
{
public:
    // Request flags.
    enum
    {
        kFlagCubemap = 1,
        kFlagDiscard = 2,
        kFlagDepthSurface = 4,
    };
    // Read/write modes.
    enum
    {
        kReadWriteDefault = 0, // sRGB when the project renders in linear space
        kReadWriteLinear = 1,
        kReadWriteSRGB = 2,
    };

    // Stores the singleton; the engine makes one at start-up.
    TempRenderTexturePool();
    ~TempRenderTexturePool();
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    static TempRenderTexturePool* Instance();

    // A width or height below 1 takes the current camera's pixel size, divided by the
    // negated value when negative (-2 = half). Null for a bad cube-map size, an
    // anti-aliasing value other than 1, 2, 4 or 8, or a camera size without a camera.
    RenderTexture* Get(int width, int height, int depthFormat, int colorFormat, int flags, int readWrite,
                       int antiAliasing);
    // Null is ignored; a texture not taken from the pool is refused with an error.
    void Release(RenderTexture* texture);
    // Advances the frame counter and destroys free textures unused for more frames than given.
    void GarbageCollect(int maxUnusedFrames);
    // Destroys every texture of the pool, taken or free; the counters keep their values.
    void ReleaseAll();

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFreeCount() const { return static_cast<int>(m_FreeList.size()); }
    int GetTakenCount() const { return static_cast<int>(m_Taken.size()); }

private:
    struct FreeEntry
    {
        int32_t lastUsedFrame;
        int32_t texture; // instance ID: a texture destroyed elsewhere no longer resolves
    };
    std::list<FreeEntry> m_FreeList;
    std::set<int32_t> m_Taken;
    int32_t m_CreatedCount = 0;
    int32_t m_FrameCounter = 0;
};

TempRenderTexturePool* GetTempRenderTexturePool();
// Engine shutdown: frees the pool itself (its textures are gone after ReleaseAll).
void CleanupTempRenderTexturePool();
