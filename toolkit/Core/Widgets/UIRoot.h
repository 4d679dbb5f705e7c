#pragma once
// The top of a toolkit UI. It decides how many virtual pixels the screen is tall
// (activeHeight) and scales its own transform so that this many pixels span 2 world units: an
// orthographic UI camera of size 1 below it then maps one virtual pixel to one unit of the
// UI's local space on any screen. pixelSizeAdjustment is virtual pixels per real pixel.
// Every enabled root is in the class-wide list, in the order they were enabled. Main thread
// only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <cstdint>
#include <string>

class UIRoot : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIRoot, ZemraEngine::MonoBehaviour)
public:
    enum class Scaling : int32_t
    {
        Flexible = 0,             // the screen's height, kept within minimumHeight..maximumHeight
        Constrained = 1,          // manualWidth x manualHeight fitted to the screen by constraint
        ConstrainedOnMobiles = 2, // read as Constrained on this device
    };
    enum class Constraint : int32_t
    {
        Fit = 0,       // the whole manual rectangle stays visible
        Fill = 1,      // the manual rectangle fills the screen, cropping one axis
        FitWidth = 2,  // the manual width fits the screen's width
        FitHeight = 3, // the manual height fits the screen's height
    };

    // Stored.
    Scaling scalingStyle = Scaling::Flexible;
    int32_t manualWidth = 1280;
    int32_t manualHeight = 720;
    int32_t minimumHeight = 320;
    int32_t maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;
    // Flexible: corrects the height for the screen's density.
    bool adjustByDPI = false;
    // Flexible, in portrait: the height times the screen's height / width.
    bool shrinkPortraitUI = false;

    ZemraEngine::Transform* mTrans = nullptr;

    // The enabled roots.
    static zrt::List<UIRoot*>* list();

    Constraint constraint();
    Scaling activeScaling();
    // The screen's height in virtual pixels.
    int32_t activeHeight();
    float pixelSizeAdjustment();
    // Virtual pixels per real pixel for a screen `height` pixels high.
    float GetPixelSizeAdjustment(int32_t height);
    // Of the nearest root at or above go; 1 without one.
    static float GetPixelSizeAdjustment(ZemraEngine::GameObject* go);
    // The message to every enabled root's whole hierarchy; receivers without it are skipped.
    static void Broadcast(const std::string& funcName);
    // A missing parameter is refused with an error and nothing is sent.
    static void Broadcast(const std::string& funcName, zrt::Object* param);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
};
ZRT_ENUM(UIRoot::Scaling);
ZRT_ENUM(UIRoot::Constraint);

// Camera settings and a thumbnail for a preview picture of the object it sits on; at Start it
// tags its object "EditorOnly".
class UISnapshotPoint : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UISnapshotPoint, ZemraEngine::MonoBehaviour)
public:
    bool isOrthographic = true;
    float nearClip = -100.0f;
    float farClip = 100.0f;
    // Degrees, 10 to 80.
    int32_t fieldOfView = 35;
    float orthoSize = 30.0f;
    ZemraEngine::Texture2D* thumbnail = nullptr;

    void Start();
};
