#pragma once

// A census of where presses land on the screen the running player shows: each shown control's
// picture pressed at its centre and 3 pixels inside its corners through the event system, and
// where a press goes that a person would not expect from the picture.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "tools/demo-data/Tests/LoadedObjects.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace GameDataTests
{
// The toolkit control on `go` a person presses, or null.
inline ZemraEngine::MonoBehaviour* ControlOf(Zemra::GameObject& go)
{
    for (const char* control :
         {"UIButton", "UIInput", "UIToggle", "UIPopupList", "UISlider", "UIImageButton"})
        if (zrt::Object* instance = ScriptInstance(go, control))
            return static_cast<ZemraEngine::MonoBehaviour*>(instance);
    return nullptr;
}

struct HitBox
{
    float left, right, bottom, top;
};

// The box presses land in, in the object's own space; false without an enabled box collider.
inline bool TouchBoxOf(Zemra::GameObject& go, HitBox& box)
{
    const Zemra::BoxCollider* collider = go.QueryComponent<Zemra::BoxCollider>();
    if (collider == nullptr || !collider->GetEnabled())
        return false;
    const Vector3f c = collider->GetCenter(), s = collider->GetSize();
    box = {c.x - s.x / 2, c.x + s.x / 2, c.y - s.y / 2, c.y + s.y / 2};
    return true;
}

// The box drawn for the object, in its own space: its widget's rectangle, else its widgets'.
inline HitBox DrawnBoxOf(ZemraEngine::GameObject* go)
{
    if (UIWidget* widget = go->GetComponent<UIWidget>(); ZemraEngine::Object::Alive(widget))
    {
        zrt::Array<ZemraEngine::Vector3>* corners = widget->localCorners();
        return {(*corners)[0].x, (*corners)[2].x, (*corners)[0].y, (*corners)[2].y};
    }
    const ZemraEngine::Bounds bounds = TolkMath::CalculateRelativeWidgetBounds(go->transform());
    return {bounds.min().x, bounds.max().x, bounds.min().y, bounds.max().y};
}

inline std::string ScenePath(ZemraEngine::GameObject* go)
{
    std::string path;
    for (ZemraEngine::Transform* t = go->transform(); ZemraEngine::Object::Alive(t); t = t->parent())
        path = t->name() + (path.empty() ? "" : "/" + path);
    return path;
}

struct ShownControl
{
    std::string path;
    Zemra::GameObject* engine;
    ZemraEngine::GameObject* go;
};

inline void ShownControlsBelow(Zemra::GameObject& go, const std::string& path,
                               std::vector<ShownControl>& found)
{
    if (!go.IsActive())
        return;
    if (ZemraEngine::MonoBehaviour* control = ControlOf(go))
        found.push_back({path, &go, control->gameObject()});
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Zemra::GameObject& child = transform->GetChild(i)->GetGameObject();
        ShownControlsBelow(child, path + "/" + child.GetName(), found);
    }
}

// Whether a widget at or below `go` (each on the way active) draws at the world point.
inline bool DrawsAt(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& world)
{
    if (!go->activeInHierarchy())
        return false;
    if (UIWidget* widget = go->GetComponent<UIWidget>();
        ZemraEngine::Object::Alive(widget) && widget->enabled() && widget->isVisible())
    {
        zrt::Array<ZemraEngine::Vector3>* c = widget->worldCorners();
        if (world.x >= (*c)[0].x && world.x <= (*c)[2].x && world.y >= (*c)[0].y && world.y <= (*c)[2].y &&
            UICamera::IsVisible(world, go))
            return true;
    }
    ZemraEngine::Transform* t = go->transform();
    for (int32_t i = 0; i < t->childCount(); ++i)
        if (DrawsAt(t->GetChild(i)->gameObject(), world))
            return true;
    return false;
}

// Whether `go` is a window's card that takes every press on the screen (no control of its own,
// a box over the whole screen): nothing under an open window takes a press.
inline Zemra::GameObject* EngineObject(ZemraEngine::GameObject* go)
{
    Object* object = PPtrToObject(go->GetInstanceID());
    return object != nullptr && object->IsDerivedFromClassID(ClassID(GameObject))
               ? static_cast<Zemra::GameObject*>(object)
               : nullptr;
}

inline bool SpansTheScreen(ZemraEngine::GameObject* go, UICamera& camera, int width, int height)
{
    Zemra::GameObject* engine = EngineObject(go);
    HitBox box{};
    if (engine == nullptr || ControlOf(*engine) != nullptr || !TouchBoxOf(*engine, box))
        return false;
    ZemraEngine::Transform* t = go->transform();
    const ZemraEngine::Vector3 low = camera.cachedCamera()->WorldToScreenPoint(
                                   t->TransformPoint(ZemraEngine::Vector3(box.left, box.bottom, 0))),
                               high = camera.cachedCamera()->WorldToScreenPoint(
                                   t->TransformPoint(ZemraEngine::Vector3(box.right, box.top, 0)));
    return low.x <= 1 && low.y <= 1 && high.x >= float(width) - 1 && high.y >= float(height) - 1;
}

// What a press at the screen point reaches ("nothing" when no control takes it).
inline std::string PressReaches(const ZemraEngine::Vector3& screen, ZemraEngine::GameObject*& reached)
{
    reached = UICamera::Raycast(screen) ? UICamera::hoveredObject() : nullptr;
    return ZemraEngine::Object::Alive(reached) ? ScenePath(reached) : "nothing";
}

// A picture drawn on the screen: its world rectangle and its place in the drawing order.
struct DrawnPicture
{
    UIWidget* widget;
    float left, right, bottom, top;
    int32_t depth;
};

inline void PicturesBelow(Zemra::GameObject& go, std::vector<DrawnPicture>& found)
{
    if (!go.IsActive())
        return;
    for (const char* kind : {"UISprite", "UILabel", "UITexture", "UI2DSprite", "UIWidget"})
        if (auto* widget = static_cast<UIWidget*>(ScriptInstance(go, kind)))
        {
            if (widget->enabled() && widget->isVisible() && widget->finalAlpha > 0.05f)
            {
                zrt::Array<ZemraEngine::Vector3>* c = widget->worldCorners();
                found.push_back({widget, (*c)[0].x, (*c)[2].x, (*c)[0].y, (*c)[2].y, widget->raycastDepth()});
            }
            break;
        }
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        PicturesBelow(transform->GetChild(i)->GetGameObject(), found);
}

// Every picture the running player draws.
inline std::vector<DrawnPicture> PicturesOnTheScreen()
{
    std::vector<DrawnPicture> pictures;
    for (Zemra::GameObject* root : LiveRoots())
        PicturesBelow(*root, pictures);
    return pictures;
}

inline bool IsAtOrBelow(ZemraEngine::Transform* t, ZemraEngine::Transform* top)
{
    for (; ZemraEngine::Object::Alive(t); t = t->parent())
        if (ZemraEngine::Object::Equals(t, top))
            return true;
    return false;
}

// A picture drawn over the control `go` at the world point (not its own, nor one it lies on), or null.
inline UIWidget* DrawnOver(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& world,
                           const std::vector<DrawnPicture>& pictures)
{
    const int32_t depth = TolkTools::CalculateRaycastDepth(go);
    for (const DrawnPicture& p : pictures)
    {
        if (p.depth <= depth || world.x < p.left || world.x > p.right || world.y < p.bottom ||
            world.y > p.top)
            continue;
        ZemraEngine::Transform* t = p.widget->gameObject()->transform();
        if (IsAtOrBelow(t, go->transform()) || IsAtOrBelow(go->transform(), t))
            continue;
        // A caption beside the control that takes no presses of its own reads as part of it; an
        // open popup's list is the popup's own (a press on its frame closes it, as the popup does).
        if (ZemraEngine::Object::Equals(t->parent(), go->transform()->parent()) &&
            !ZemraEngine::Object::Alive(p.widget->gameObject()->GetComponent<ZemraEngine::Collider>()))
            continue;
        if (ZemraEngine::Object::Alive(go->GetComponent<UIPopupList>()) &&
            ZemraEngine::Object::Alive(t->parent()) && t->parent()->name() == "Drop-down List")
            continue;
        if (!UICamera::IsVisible(world, p.widget->gameObject()))
            continue;
        return p.widget;
    }
    return nullptr;
}

// One line per fault a person meets on the screen of `width` by `height` pixels: a shown control
// whose picture, pressed at its centre or 3 pixels inside a corner, sends the press to an empty
// place or to a control drawn nowhere there (a window's card over the whole screen aside), or
// takes the press under a picture drawn over it; one that takes presses beyond its pictures or
// where it draws nothing; one drawn off the screen.
inline std::vector<std::string> HitCensus(int width, int height, int* checked = nullptr)
{
    std::vector<ShownControl> shown;
    for (Zemra::GameObject* root : LiveRoots())
        ShownControlsBelow(*root, root->GetName(), shown);
    const std::vector<DrawnPicture> pictures = PicturesOnTheScreen();
    std::vector<std::string> findings;
    for (const ShownControl& c : shown)
    {
        HitBox touch{};
        if (!TouchBoxOf(*c.engine, touch))
            continue;
        UIWidget* widget = c.go->GetComponent<UIWidget>();
        if (ZemraEngine::Object::Alive(widget) && !widget->isVisible())
            continue;
        UICamera* camera = UICamera::FindCameraForLayer(c.go->layer());
        if (camera == nullptr)
            continue;
        const HitBox drawn = DrawnBoxOf(c.go);
        if (checked != nullptr)
            ++*checked;
        ZemraEngine::Transform* t = c.go->transform();
        auto onScreen = [&](float x, float y) {
            return camera->cachedCamera()->WorldToScreenPoint(
                t->TransformPoint(ZemraEngine::Vector3(x, y, 0)));
        };
        const ZemraEngine::Vector3 low = onScreen(drawn.left, drawn.bottom),
                                   high = onScreen(drawn.right, drawn.top);
        const float cx = (low.x + high.x) / 2, cy = (low.y + high.y) / 2;
        if (cx < 0 || cy < 0 || cx > float(width) || cy > float(height))
        {
            findings.push_back(c.path + " is drawn off the screen");
            continue;
        }
        // The presses it takes against its picture, or against all its pictures (a check box's
        // caption beside it among them), beyond a pixel of rounding.
        const ZemraEngine::Bounds all = TolkMath::CalculateRelativeWidgetBounds(t);
        const ZemraEngine::Vector3 touchLow = onScreen(touch.left, touch.bottom),
                                   touchHigh = onScreen(touch.right, touch.top),
                                   allLow = onScreen(all.min().x, all.min().y),
                                   allHigh = onScreen(all.max().x, all.max().y);
        auto differs = [](const ZemraEngine::Vector3& a, const ZemraEngine::Vector3& b)
        { return std::fabs(a.x - b.x) > 1.5f || std::fabs(a.y - b.y) > 1.5f; };
        if ((differs(touchLow, low) || differs(touchHigh, high)) &&
            (differs(touchLow, allLow) || differs(touchHigh, allHigh)))
        {
            char box[160];
            std::snprintf(
                box, sizeof box,
                " takes presses on (%.0f..%.0f, %.0f..%.0f) but is drawn on (%.0f..%.0f, %.0f..%.0f)",
                touchLow.x, touchHigh.x, float(height) - touchHigh.y, float(height) - touchLow.y, low.x,
                high.x, float(height) - high.y, float(height) - low.y);
            findings.push_back(c.path + box);
        }
        const ZemraEngine::Vector3 touchCentre = camera->cachedCamera()->ScreenToWorldPoint(
            ZemraEngine::Vector3((touchLow.x + touchHigh.x) / 2, (touchLow.y + touchHigh.y) / 2, 0));
        if (UICamera::IsVisible(touchCentre, c.go) && !DrawsAt(c.go, touchCentre))
            findings.push_back(c.path + " takes presses where none of its pictures is drawn");
        const float inset = 3;
        const ZemraEngine::Vector3 points[] = {{cx, cy, 0},
                                               {low.x + inset, low.y + inset, 0},
                                               {high.x - inset, low.y + inset, 0},
                                               {low.x + inset, high.y - inset, 0},
                                               {high.x - inset, high.y - inset, 0}};
        for (const ZemraEngine::Vector3& point : points)
        {
            if (!UICamera::IsVisible(camera->cachedCamera()->ScreenToWorldPoint(point), c.go))
                continue;
            ZemraEngine::GameObject* reached = nullptr;
            const std::string where = PressReaches(point, reached);
            if (ZemraEngine::Object::Equals(reached, c.go))
            {
                const ZemraEngine::Vector3 world = camera->cachedCamera()->ScreenToWorldPoint(point);
                if (UIWidget* over = DrawnOver(c.go, world, pictures); over != nullptr)
                {
                    char at[64];
                    std::snprintf(at, sizeof at, " at (%.0f, %.0f)", point.x, float(height) - point.y);
                    findings.push_back(c.path + at + " takes the press under " +
                                       ScenePath(over->gameObject()) + ", drawn over it");
                    break;
                }
                continue;
            }
            // Another picture drawn over this one there takes the press a person sees it take; so
            // does a window over the whole screen, and a place that takes presses for no control
            // (a list's row between its buttons) over a control hidden under another picture.
            const ZemraEngine::Vector3 world = camera->cachedCamera()->ScreenToWorldPoint(point);
            if (ZemraEngine::Object::Alive(reached) &&
                (DrawsAt(reached, world) || SpansTheScreen(reached, *camera, width, height) ||
                 (EngineObject(reached) != nullptr && ControlOf(*EngineObject(reached)) == nullptr &&
                  DrawnOver(c.go, world, pictures) != nullptr)))
                continue;
            char at[64];
            std::snprintf(at, sizeof at, " at (%.0f, %.0f) of (%.0f..%.0f, %.0f..%.0f)", point.x,
                          float(height) - point.y, low.x, high.x, float(height) - high.y,
                          float(height) - low.y);
            findings.push_back(c.path + at + " reaches " + where +
                               (ZemraEngine::Object::Alive(reached) ? ", which draws nothing there" : ""));
            break;
        }
    }
    return findings;
}
} // namespace GameDataTests
