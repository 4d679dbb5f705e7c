#pragma once
// A frame-by-frame animation through a list of the engine's sprite assets, shown on the
// engine's sprite renderer of the same object or, without one, on its UI2DSprite widget:
// forward or backward (a negative rate), looping or stopping at either end, on scaled or
// unscaled time. It plays while the behaviour is enabled; reaching the end without looping
// disables it, and Play rewinds a finished animation. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <cstdint>

class UI2DSprite;

class UI2DSpriteAnimation : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UI2DSpriteAnimation, ZemraEngine::MonoBehaviour)
public:
    // ---- Stored ----
    // Frames per second: negative plays backward, 0 holds the frame.
    int32_t framerate = 20;
    bool ignoreTimeScale = true;
    // Wrap around at either end.
    bool loop = true;
    zrt::Array<ZemraEngine::Sprite*>* frames = nullptr;
    // ---- Run-time: the targets, found on first use ----
    ZemraEngine::SpriteRenderer* mZemraSprite = nullptr;
    UI2DSprite* mTolkSprite = nullptr;
    int32_t mIndex = 0;
    // The time (seconds) at which the next frame is due.
    float mUpdate = 0.0f;

    [[nodiscard]] bool isPlaying() { return enabled(); }
    int32_t framesPerSecond() const { return framerate; }
    void set_framesPerSecond(int32_t value) { framerate = value; }
    // Enables the behaviour and shows the frame; a finished animation without loop starts over
    // (at the last frame when playing backward).
    void Play();
    void Pause() { set_enabled(false); }
    // The first frame (the last when playing backward), shown at once.
    void ResetToBeginning();

    virtual void Start();
    virtual void Update();

protected:
    // Finds the targets once (disables the behaviour without either), schedules the next frame
    // and shows frame mIndex.
    void UpdateSprite();

private:
    int32_t FrameCount() const { return frames != nullptr ? frames->Length() : 0; }
    // The frame after mIndex in the playing direction.
    int32_t NextIndex() const { return framerate > 0 ? mIndex + 1 : mIndex - 1; }
    float Now() const;
};
