#pragma once
// The toolkit's sprite animation (the atlas sprites of a prefix, in name order, at a rate of
// real time) played forwards or backwards from code, with a callback at the end of every run,
// looping or not. It waits to be started: 0 frames per second, no loop, no snapping and not
// playing until set. Main thread only.

#include "game/Framework/Callback.h"
#include "toolkit/Core/Sprites/UISpriteAnimation.h"

class ArgCallbackHolder;

class UICustomSpriteAnimation : public UISpriteAnimation
{
    ZRT_CLASS(UICustomSpriteAnimation, UISpriteAnimation)
public:
    bool reverseRotate = false;
    // Called with this behaviour's game object at the end of each run.
    ArgCallbackHolder* animPlayFinishedCallBack = nullptr;

    UICustomSpriteAnimation();

    // The component on `go`, added when missing.
    static UICustomSpriteAnimation* Get(ZemraEngine::GameObject* go);

    // Forwards; from the first frame when on the last one.
    void Play(ArgCallback mArgCallback);
    // Backwards; from the last frame when on the first one.
    void PlayReverse(ArgCallback mArgCallback);
    // Plays again from the first frame (the last one backwards), shown at once.
    void ResetToBeginning();
    void Update() override;

private:
    void ShowCurrentFrame();
};
