#pragma once
// The game's background music and effect sounds with the two switches the hall and the games
// show ("Toggle_Music" and "Toggle_Sound" preferences, "True" or "False"), and small scene
// behaviours: a sound played on enable, a texture scrolled through a grid of tiles, cameras
// fitted to the screen's aspect ratio, the UI root's scale copied, and the main game's timing
// table switched between quick and slow. Main thread only.

#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIRoot;
class UIViewport;

enum class playMusicName : int32_t
{
    None = -1,
    BG = 0,
    BG2 = 1,
};
ZRT_ENUM(playMusicName);

// On the persistent audio object with the children "Music" and "Sound".
class MusicSwitch : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(MusicSwitch, ZemraEngine::MonoBehaviour)
public:
    // Effect sounds on.
    static bool& soundClick();
    zrt::Array<ZemraEngine::AudioClip*>* BGClip = nullptr;
    ZemraEngine::AudioListener* listener = nullptr;
    ZemraEngine::AudioSource* musicSource = nullptr;
    ZemraEngine::AudioSource* soundSource = nullptr;

    // The live instance, set in Start.
    static MusicSwitch* This();
    void Start();

    // The preference read as a boolean; false when missing or empty.
    [[nodiscard]] static bool GetPlayMusic();
    [[nodiscard]] static bool GetPlaySound();
    // The music source is enabled exactly for a track (not None), and plays that track.
    static void musicSwitch(playMusicName _name);
    // Enables or disables the effect sources.
    static void soundSwitch(bool b);
    // One source per clip name, made on the first play (enabled only while effects are on).
    static void playAudio(ZemraEngine::AudioClip* playAudiao);
    static void stopAudio(ZemraEngine::AudioClip* playAudiao);
    [[nodiscard]] static bool AudioIsPlay(ZemraEngine::AudioClip* playAudiao);
};

class PlayAudioForEnable : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PlayAudioForEnable, ZemraEngine::MonoBehaviour)
public:
    bool playOnAwake = true;
    ZemraEngine::AudioClip* playAudio = nullptr;

    void OnEnable();
};

class AnimatedTextureUV : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(AnimatedTextureUV, ZemraEngine::MonoBehaviour)
public:
    float uvAnimationTileX = 1.0f;
    float uvAnimationTileY = 1.0f;
    float framesPerSecond = 10.0f;
    float index = 0.0f;
    ZemraEngine::Vector2 size;
    float uIndex = 0.0f;
    float vIndex = 0.0f;
    ZemraEngine::Vector2 offset;

    void Update();
};

// Fits the orthographic camera on this object to the screen's aspect ratio.
class MainCameraScale : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(MainCameraScale, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    void Start();
    // The size and local position for the ratio; false when no row matches (camera kept).
    [[nodiscard]] static bool Choose(float ratio, float& size, ZemraEngine::Vector3& position);
};

class MainCameraScale2 : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(MainCameraScale2, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    void Start();
    [[nodiscard]] static bool Choose(float ratio, float& size, ZemraEngine::Vector3& position);
};

// Gives its object the local scale of the object "UI Root".
class UICameraController : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UICameraController, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Transform* _tr = nullptr;

    void Awake();
    void Start();
};

// The height in virtual pixels of the layout a toolkit root is made for: a constrained root's
// design height (a window narrower than the design shows more over its height), else the height
// it shows now. 0 without a root.
[[nodiscard]] int32_t UIRootLayoutHeight(UIRoot* root);

// Keeps the orthographic camera on this object as large beside the scene's "UI Root" as the
// scene was laid out: the size it wakes with over the layout's height, grown as the root shows
// more virtual pixels over the screen's height (a window narrower than the layout). A camera
// framed by a UIViewport has its size set by that behaviour each frame; there the viewport's
// full size is grown alike, so the framed view keeps its scale beside the layout.
class LayoutCameraFit : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LayoutCameraFit, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Camera* mCamera = nullptr;
    UIRoot* mRoot = nullptr;
    UIViewport* mViewport = nullptr;
    float mLayoutSize = 0.0f;

    void Awake();
    void Update();
};

// The main game's timing table, seconds.
struct Speed
{
    static float& fallSpeed();
    static float& StartNewGroup0();
    static float& StartNewGroup1();
    static float& StartNewGroup2();
    static float& NewGroup();
    static float& StartShowRoundBallance0();
    static float& StartShowRoundBallance1();
    static float& StartShowRoundBallance2();
    static float& DeleteDiggerAni();
    static float& DeleteAnimation();
    static float& ShowUpFall();
    static float& DiggerFallBallance();
    static float& FallBallance();
    static float& OnPayPress();
    static float& OnSplitEnd();
    static float& FallTime0();
    static float& FallTime1();
};

class PieceSpeed
{
public:
    static void SetQuickSpeed();
    static void SetSlowSpeed();
};
