#include "toolkit/Interaction/Layout/LayoutReference.h"

#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

namespace
{
ZemraEngine::Rect RectOfBounds(const ZemraEngine::Bounds& b)
{
    return ZemraEngine::Rect(b.min().x, b.min().y, b.size().x, b.size().y);
}
} // namespace

LayoutReference::Source LayoutReference::Compute(ZemraEngine::GameObject* container,
                                                 ZemraEngine::Transform* relativeParent,
                                                 ZemraEngine::Camera* camera, UIRoot* root,
                                                 ZemraEngine::Rect& rect)
{
    using ZemraEngine::Object;
    if (Object::Alive(container))
    {
        if (UIWidget* wc = container->GetComponent<UIWidget>(); Object::Alive(wc))
        {
            rect = RectOfBounds(wc->CalculateBounds(relativeParent));
            return Source::Widget;
        }
        if (UIPanel* pc = container->GetComponent<UIPanel>(); Object::Alive(pc))
        {
            if (pc->clipping() != UIDrawCall::Clipping::None)
            {
                const ZemraEngine::Vector4 cr = pc->finalClipRegion();
                rect = ZemraEngine::Rect(cr.x - 0.5f * cr.z, cr.y - 0.5f * cr.w, cr.z, cr.w);
            }
            else
            {
                const float width = float(ZemraEngine::Screen::width());
                const float height = float(ZemraEngine::Screen::height());
                // Half the screen in UI units: the root's virtual height spans the screen.
                const float s = Object::Alive(root) ? 0.5f * float(root->activeHeight()) / height : 0.5f;
                rect = ZemraEngine::Rect::MinMaxRect(-width * s, -height * s, width * s, height * s);
            }
            return Source::Panel;
        }
        ZemraEngine::Transform* relativeTo =
            Object::Alive(relativeParent) ? relativeParent : container->transform();
        rect = RectOfBounds(TolkMath::CalculateRelativeWidgetBounds(relativeTo, container->transform()));
        return Source::Object;
    }
    if (Object::Alive(camera))
    {
        rect = camera->pixelRect();
        return Source::Camera;
    }
    return Source::None;
}

void LayoutReference::Resolve(ZemraEngine::GameObject* self, ZemraEngine::GameObject*& container,
                              UIWidget*& widgetContainer, ZemraEngine::Camera*& uiCamera, UIRoot*& root)
{
    using ZemraEngine::Object;
    if (!Object::Alive(container) && Object::Alive(widgetContainer))
    {
        container = widgetContainer->gameObject();
        widgetContainer = nullptr;
    }
    if (!Object::Alive(uiCamera))
        uiCamera = TolkTools::FindCameraForLayer(self->layer());
    root = TolkTools::FindInParents<UIRoot>(self);
}
