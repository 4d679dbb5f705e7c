#pragma once
// Makes its camera render into the part of the screen framed by two markers as the source
// camera sees them (for example a 3D view framed by two points of a UI layout), with an
// orthographic size of fullSize times that part's share of the screen height. Markers seen
// in reverse order give a negative height and size, applied as computed; without both
// markers or a source camera the camera stays as it is. Works on the camera of its own game
// object.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIViewport : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIViewport, ZemraEngine::MonoBehaviour)
public:
    // Stored. Without a source camera the main camera is used.
    ZemraEngine::Camera* sourceCamera = nullptr;
    ZemraEngine::Transform* topLeft = nullptr;
    ZemraEngine::Transform* bottomRight = nullptr;
    // The orthographic size for a framed area the whole screen high.
    float fullSize = 1.0f;

    ZemraEngine::Camera* mCam = nullptr;

    void Start();
    void LateUpdate();
};
