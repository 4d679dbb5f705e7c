#pragma once
// A frame-by-frame animation of the sprite widget on the same object: the atlas sprites whose
// names start with a prefix, in name order ("run1", "run10", "run2": names, not numbers), at a
// fixed number of frames per second of the toolkit's unscaled time, so it keeps playing while
// the game is paused. The frame list is built on Start and whenever the prefix changes; later
// atlas changes wait for the next RebuildSpriteList. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UISprite;

class UISpriteAnimation : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UISpriteAnimation, ZemraEngine::MonoBehaviour)
public:
    // ---- Stored ----
    int32_t mFPS = 30;
    zrt::String* mPrefix = nullptr;
    // Start over after the last frame.
    bool mLoop = true;
    // Make the sprite pixel-perfect on every frame.
    bool mSnap = true;
    // ---- Run-time ----
    UISprite* mSprite = nullptr;
    // Seconds gathered towards the next frame.
    float mDelta = 0.0f;
    int32_t mIndex = 0;
    bool mActive = true;
    // The frame names, sorted.
    zrt::List<zrt::String*>* mSpriteNames = nullptr;

    int32_t frames() const { return mSpriteNames != nullptr ? mSpriteNames->Count() : 0; }
    int32_t framesPerSecond() const { return mFPS; }
    void set_framesPerSecond(int32_t value) { mFPS = value; }
    zrt::String* namePrefix() const { return mPrefix; }
    // A different prefix (compared exactly) rebuilds the frame list.
    void set_namePrefix(zrt::String* value);
    [[nodiscard]] bool loop() const { return mLoop; }
    void set_loop(bool value) { mLoop = value; }
    [[nodiscard]] bool isPlaying() const { return mActive; }
    void Play() { mActive = true; }
    void Pause() { mActive = false; }
    // Plays again from the first frame, shown at once; the gathered time is kept.
    void ResetToBeginning();
    // The object's sprite widget (once) and its atlas's sprites matching the prefix, sorted.
    void RebuildSpriteList();

    virtual void Start();
    // At most one frame a call, once more than 1 / fps seconds have gathered; the rest of the
    // time stays gathered. Runs only while playing with two frames or more and fps of 1 or more.
    virtual void Update();

private:
    // Shows the frame at mIndex, pixel-perfect when snapping.
    void ShowFrame();
};
