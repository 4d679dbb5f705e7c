#pragma once
// The demo's behaviour "DemoWebCam" (in "Assembly-CSharp.dll"): when it starts it makes a
// texture of the first camera, plays it and shows it with its renderer's material.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Textures.h"

constexpr const char* kDemoWebCamClassName = "DemoWebCam";

class DemoWebCam : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoWebCam, ZemraEngine::MonoBehaviour)
public:
    // Not stored: made when the behaviour starts.
    ZemraEngine::WebCamTexture* m_Texture = nullptr;

    void Start();
    void Update();
};
