#pragma once
// The automatic layout's roles and its rebuild. Layout elements report minimum, preferred and
// flexible sizes (a negative size: not set by this element); layout controllers set sizes and
// positions from them, horizontal before vertical. A change marks the nearest layout root (the
// top of an unbroken chain of layout groups above the changed rect transform, or the rect
// transform itself when it is a controller); the canvas update registry then rebuilds each
// marked root once, in its Layout stage: element sizes bottom-up, then controllers top-down
// (a rect transform's self controllers before its group), x then y.
//
// A component takes a role by listing the interface (ZRT_IMPLEMENTS) and registering its
// operations by name: ILayoutElement's CalculateLayoutInputHorizontal, CalculateLayoutInputVertical
// and the getters get_minWidth, get_preferredWidth, get_flexibleWidth, get_minHeight,
// get_preferredHeight, get_flexibleHeight (float) and get_layoutPriority (int32); ILayoutController's
// SetLayoutHorizontal and SetLayoutVertical; ILayoutIgnorer's get_ignoreLayout. ILayoutGroup and
// ILayoutSelfController are layout controllers with no operations of their own.

#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Support/ObjectPool.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdint>
#include <string>

namespace ZemraEngine::UI
{
struct ILayoutElement
{
    ZRT_INTERFACE(ILayoutElement)

    // Calls of the role's operations on a component that plays it.
    static void CalculateLayoutInputHorizontal(zrt::Object* element);
    static void CalculateLayoutInputVertical(zrt::Object* element);
    static float minWidth(zrt::Object* element);
    static float preferredWidth(zrt::Object* element);
    static float flexibleWidth(zrt::Object* element);
    static float minHeight(zrt::Object* element);
    static float preferredHeight(zrt::Object* element);
    static float flexibleHeight(zrt::Object* element);
    static int32_t layoutPriority(zrt::Object* element);
};

struct ILayoutController
{
    ZRT_INTERFACE(ILayoutController)

    static void SetLayoutHorizontal(zrt::Object* controller);
    static void SetLayoutVertical(zrt::Object* controller);
};

struct ILayoutGroup
{
    ZRT_INTERFACE(ILayoutGroup)
};

struct ILayoutSelfController
{
    ZRT_INTERFACE(ILayoutSelfController)
};

struct ILayoutIgnorer
{
    ZRT_INTERFACE(ILayoutIgnorer)

    [[nodiscard]] static bool ignoreLayout(zrt::Object* ignorer);
};

// One marked layout root as the registry queues it (boxed); two rebuilders are the same element
// when they name the same root.
struct LayoutRebuilder
{
    ZRT_STRUCT(LayoutRebuilder)

    RectTransform* m_ToRebuild = nullptr;
    int32_t m_CachedHashFromTransform = 0;

    LayoutRebuilder() = default;
    explicit LayoutRebuilder(RectTransform* controller);

    // Nothing for a null rect transform; otherwise queues the rebuild of its layout root, if it
    // has one.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // The reapplyDrivenProperties subscriber: marks the driven rect transform.
    static void ReapplyDrivenProperties(RectTransform* driven);

    // The canvas element's operations: the four passes in the Layout stage, nothing otherwise.
    void Rebuild(CanvasUpdate executing);
    Transform* get_transform() const { return m_ToRebuild; }
    [[nodiscard]] bool IsDestroyed() const { return !ZemraEngine::Object::Alive(m_ToRebuild); }
    [[nodiscard]] bool Equals(const LayoutRebuilder& other) const { return m_ToRebuild == other.m_ToRebuild; }
    int32_t GetHashCode() const { return m_CachedHashFromTransform; }
    // "(Layout Rebuilder for) " and the root.
    zrt::String* ToString() const;

    // Components of `go` that play the role, in component order, into the list (emptied first).
    static void GetComponentsWithRole(GameObject* go, zrt::Class* role,
                                      ComponentListPool::ComponentList* list);
    // Removes the behaviours that are not enabled or not active and enabled.
    static void StripDisabledBehavioursFromList(ComponentListPool::ComponentList* components);

private:
    [[nodiscard]] static bool ValidLayoutGroup(RectTransform* parent);
    [[nodiscard]] static bool ValidController(RectTransform* layoutRoot);
    static void MarkLayoutRootForRebuild(RectTransform* controller);
    static void PerformLayoutCalculation(RectTransform* rect, void (*action)(zrt::Object* element));
    static void PerformLayoutControl(RectTransform* rect, void (*action)(zrt::Object* controller));
};

// The layout's classes, and the rebuilders' equality in the registry's queue.
void RegisterLayoutRebuilderClasses();
} // namespace ZemraEngine::UI
