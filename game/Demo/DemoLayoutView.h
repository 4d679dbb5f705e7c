#pragma once
// The demo's behaviour "DemoLayoutView" (in "Assembly-CSharp.dll"): it keeps a view camera
// beside the demo's 4:3 toolkit layout. The camera keeps its stored viewport on a window at
// least 4:3 wide, where the layout fills the window's height. On a narrower window (taller than
// wide) the layout fills its width with bars above and below; there the stored viewport is
// taken within the layout's part of the window, so the view sits beside the layout as on a 4:3
// window.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

constexpr const char* kDemoLayoutViewClassName = "DemoLayoutView";

class DemoLayoutView : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoLayoutView, ZemraEngine::MonoBehaviour)
public:
    // Not stored: the camera and its place as the scene stores it.
    ZemraEngine::Camera* m_Camera = nullptr;
    ZemraEngine::Rect m_Stored;

    void Awake();
    void LateUpdate();
};
