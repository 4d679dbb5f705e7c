#pragma once
// Keeps its camera orthographic with a size of half the camera's viewport height in pixels
// times the transform's world y scale, so that one unit under that scale is one screen pixel.
// Works on the camera of its own game object.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIOrthoCamera : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIOrthoCamera, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Camera* mCam = nullptr;
    ZemraEngine::Transform* mTrans = nullptr;

    void Start();
    void Update();
};
