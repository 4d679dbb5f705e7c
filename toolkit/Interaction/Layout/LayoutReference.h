#pragma once
// The area the anchor and the stretch fit their object to, in this order of preference: the
// bounds of a container widget, the clip region of a container panel (the whole screen in UI
// units when it does not clip), the bounds of the widgets under a container object, or a
// camera's pixel rectangle. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/UICamera.h"

class UIRoot;
class UIWidget;

class LayoutReference
{
public:
    enum class Source
    {
        None,
        Widget,
        Panel,
        Object,
        Camera,
    };

    // Fills rect (x, y: minimum corner) and says where it came from; None leaves rect as it
    // was. Widget bounds are taken relative to relativeParent (none: the widget's own space),
    // the widgets under a container object relative to relativeParent or, without one, the
    // container. root scales the screen of a non-clipping panel into UI units.
    static Source Compute(ZemraEngine::GameObject* container, ZemraEngine::Transform* relativeParent,
                          ZemraEngine::Camera* camera, UIRoot* root, ZemraEngine::Rect& rect);

    // At start: a widget given as container becomes the container, an empty camera the one
    // drawing the object's layer; root is the UI root at or above the object.
    static void Resolve(ZemraEngine::GameObject* self, ZemraEngine::GameObject*& container,
                        UIWidget*& widgetContainer, ZemraEngine::Camera*& uiCamera, UIRoot*& root);
    // Adds the behaviour's ScreenSizeChanged to the event system's screen-size notification,
    // or takes it away.
    template <class T> static void ListenToScreenSize(T* behaviour, bool listen)
    {
        using Resize = UICamera::OnScreenResize;
        Resize* handler = Resize::template Bind<&T::ScreenSizeChanged>(behaviour);
        UICamera::onScreenResize() = listen ? Resize::Combine(UICamera::onScreenResize(), handler)
                                            : Resize::Remove(UICamera::onScreenResize(), handler);
    }
};
