#pragma once
// Small ready-made behaviours that work by themselves once placed on an object: objects that lag
// behind their parent, look at or spin, windows that yaw and tilt with the pointer, colour
// helpers for sliders and popup lists, a chat line, a language chooser, a widget that envelops
// its siblings, click actions and a drag-and-drop item that places objects on a surface. Angles are degrees,
// toolkit times unscaled seconds, positions pixels or world units as the transform has them. Main thread
// only.

// The clip list's element type must be complete where the list is made.
#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Events/UIDragDropItem.h"

class UIBasicSprite;
class UIInput;
class UIPopupList;
class UIProgressBar;
class UISprite;
class UITextList;
class UIWidget;
namespace ZemraEngine
{
class Camera;
class Rigidbody;
class Texture2D;
} // namespace ZemraEngine

// Follows its parent's motion with a lag per axis: each step closes clamp01(speed × dt) of the
// way to where its local position at enable would put it.
class LagPosition : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LagPosition, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Vector3 speed = ZemraEngine::Vector3(10.0f, 10.0f, 10.0f);
    bool ignoreTimeScale = false;

    ZemraEngine::Transform* mTrans = nullptr;
    ZemraEngine::Vector3 mRelative;
    ZemraEngine::Vector3 mAbsolute;

    void OnEnable();
    void Update();
    // A finished reposition snaps to the target.
    void OnRepositionEnd();
    void Interpolate(float delta);
};

// The same lag for the rotation.
class LagRotation : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LagRotation, ZemraEngine::MonoBehaviour)
public:
    float speed = 10.0f;
    bool ignoreTimeScale = false;

    ZemraEngine::Transform* mTrans = nullptr;
    ZemraEngine::Quaternion mRelative;
    ZemraEngine::Quaternion mAbsolute;

    void OnEnable();
    void Update();
    void OnRepositionEnd();
    void Interpolate(float delta);
};

// Turns toward `target` on scaled time.
class LookAtTarget : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LookAtTarget, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Transform* target = nullptr;
    float speed = 8.0f;
    ZemraEngine::Transform* mTrans = nullptr;

    void Start();
    void LateUpdate();
};

// Rotates by `rotationsPerSecond` (whole turns per axis); with a physics body, by the physics
// move at the fixed rate.
class Spin : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Spin, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Vector3 rotationsPerSecond = ZemraEngine::Vector3(0.0f, 0.1f, 0.0f);
    bool ignoreTimeScale = false;

    ZemraEngine::Rigidbody* mRb = nullptr;
    ZemraEngine::Transform* mTrans = nullptr;

    void Start();
    void Update();
    void FixedUpdate();
    void ApplyDelta(float delta);
};

// Turns `target` (or itself) about the vertical axis by horizontal drags.
class SpinWithMouse : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SpinWithMouse, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Transform* target = nullptr;
    float speed = 1.0f;
    ZemraEngine::Transform* mTrans = nullptr;

    void Start();
    void OnDrag(ZemraEngine::Vector2 delta);
};

// Tilts up to `degrees` toward the pointer; `range` is the fraction of the half screen that
// gives the full tilt.
class PanWithMouse : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PanWithMouse, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Vector2 degrees = ZemraEngine::Vector2(5.0f, 3.0f);
    float range = 1.0f;

    ZemraEngine::Transform* mTrans = nullptr;
    ZemraEngine::Quaternion mStart;
    ZemraEngine::Vector2 mRot;

    void Start();
    void Update();
};

// Yaws by up to `yawAmount` degrees with the object's horizontal place on the UI camera.
class WindowAutoYaw : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(WindowAutoYaw, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Camera* uiCamera = nullptr;
    float yawAmount = 20.0f;
    ZemraEngine::Transform* mTrans = nullptr;

    void OnEnable();
    void OnDisable();
    void Update();
};

// Tilts about its forward axis as it moves sideways, springing back upright.
class WindowDragTilt : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(WindowDragTilt, ZemraEngine::MonoBehaviour)
public:
    // Tilt per world unit of horizontal movement.
    float degrees = 30.0f;

    ZemraEngine::Vector3 mLastPos;
    ZemraEngine::Transform* mTrans = nullptr;
    float mAngle = 0.0f;

    void OnEnable();
    void Update();
};

// Colours `sprite` along `colors` by the object's bar value (or its sprite's fill amount),
// keeping the sprite's own alpha.
class UISliderColors : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UISliderColors, ZemraEngine::MonoBehaviour)
public:
    UISprite* sprite = nullptr;
    zrt::Array<ZemraEngine::Color>* colors = DefaultColors();

    UIProgressBar* mBar = nullptr;
    UIBasicSprite* mSprite = nullptr;

    void Start();
    void Update();

private:
    static zrt::Array<ZemraEngine::Color>* DefaultColors();
};

// Colours the object's widget by the name chosen in the popup list that notifies.
class SetColorOnSelection : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SetColorOnSelection, ZemraEngine::MonoBehaviour)
public:
    UIWidget* mWidget = nullptr;

    void SetSpriteBySelection();
};

// Sets every tween under the object to last from 2 s (bar at 0) down to 0.5 s (bar at 1).
class Tutorial5 : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Tutorial5, ZemraEngine::MonoBehaviour)
public:
    void SetDurationToCurrentProgress();
};

class LoadLevelOnClick : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LoadLevelOnClick, ZemraEngine::MonoBehaviour)
public:
    zrt::String* levelName = nullptr;

    void OnClick();
};

// Sizes the object's widget to enclose the widgets under `targetRoot` (a sibling), plus padding
// in pixels.
class EnvelopContent : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(EnvelopContent, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Transform* targetRoot = nullptr;
    int32_t padLeft = 0;
    int32_t padRight = 0;
    int32_t padBottom = 0;
    int32_t padTop = 0;
    bool mStarted = false;

    void Start();
    void OnEnable();
    void Execute();
};

// A one-line chat entry that adds what is submitted to a text list.
class ChatInput : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ChatInput, ZemraEngine::MonoBehaviour)
public:
    UITextList* textList = nullptr;
    bool fillWithDummyData = false;
    UIInput* mInput = nullptr;

    void Start();
    void OnSubmit();
};

// Fills the object's popup list with the known languages and switches the language on a choice.
class LanguageSelection : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LanguageSelection, ZemraEngine::MonoBehaviour)
public:
    UIPopupList* mList = nullptr;

    void Start();
    void OnChange();
};

// Shows the image at `url` on the object's texture widget, sized to its pixels when
// `pixelPerfect`.
class DownloadTexture : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DownloadTexture, ZemraEngine::MonoBehaviour)
public:
    zrt::String* url = zrt::String::New("https://www.example.com/images/logo.png");
    bool pixelPerfect = true;
    ZemraEngine::Texture2D* mTex = nullptr;

    void Start();
    void OnDestroy();

private:
    zrt::Enumerator Download();
};

// Opens the link under the click in the object's label with the platform's browser.
class OpenURLOnClick : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(OpenURLOnClick, ZemraEngine::MonoBehaviour)
public:
    void OnClick();
};

// Plays the clip named "idle" and now and then cross-fades to another clip whose name starts with
// "idle", never the same break twice in a row when there are several.
class PlayIdleAnimations : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PlayIdleAnimations, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Animation* mAnim = nullptr;
    ZemraEngine::AnimationClip* mIdle = nullptr;
    zrt::List<ZemraEngine::AnimationClip*>* mBreaks = zrt::List<ZemraEngine::AnimationClip*>::New();
    // Scaled time of the next break, seconds.
    float mNextBreak = 0.0f;
    int32_t mLastIndex = 0;

    void Start();
    void Update();
};

// A drag-and-drop item that, released over an ExampleDragDropSurface, places a copy of `prefab`
// on it where the pointer hit and goes away; elsewhere it drops as any item.
class ExampleDragDropItem : public UIDragDropItem
{
    ZRT_CLASS(ExampleDragDropItem, UIDragDropItem)
public:
    ZemraEngine::GameObject* prefab = nullptr;

    void OnDragDropRelease(ZemraEngine::GameObject* surface) override;
};

// Marks where ExampleDragDropItem places its objects.
class ExampleDragDropSurface : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ExampleDragDropSurface, ZemraEngine::MonoBehaviour)
public:
    // Turn placed objects to stand on the hit surface.
    bool rotatePlacedObject = false;
};
