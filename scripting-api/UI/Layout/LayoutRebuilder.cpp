#include "scripting-api/UI/Layout/LayoutRebuilder.h"

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Support/IndexedSet.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/InterfaceOperation.h"

#include <cstring>

namespace ZemraEngine::UI
{
ZRT_BEGIN_INTERFACE(ILayoutElement, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(CalculateLayoutInputHorizontal, void());
    ZRT_ABSTRACT_METHOD(CalculateLayoutInputVertical, void());
    ZRT_ABSTRACT_METHOD(get_minWidth, float());
    ZRT_ABSTRACT_METHOD(get_preferredWidth, float());
    ZRT_ABSTRACT_METHOD(get_flexibleWidth, float());
    ZRT_ABSTRACT_METHOD(get_minHeight, float());
    ZRT_ABSTRACT_METHOD(get_preferredHeight, float());
    ZRT_ABSTRACT_METHOD(get_flexibleHeight, float());
    ZRT_ABSTRACT_METHOD(get_layoutPriority, int32_t());
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(ILayoutController, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(SetLayoutHorizontal, void());
    ZRT_ABSTRACT_METHOD(SetLayoutVertical, void());
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(ILayoutGroup, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ILayoutController);
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(ILayoutSelfController, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ILayoutController);
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(ILayoutIgnorer, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(get_ignoreLayout, bool());
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(LayoutRebuilder, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(m_ToRebuild).Private();
    ZRT_FIELD(m_CachedHashFromTransform).Private();
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(IsDestroyed);
    ZRT_METHOD(GetHashCode);
    ZRT_METHOD(ToString);
ZRT_END_CLASS()

namespace
{
uint32_t RebuilderHash(const void* value)
{
    return uint32_t(static_cast<const LayoutRebuilder*>(value)->GetHashCode());
}

bool RebuildersEqual(const void* a, const void* b)
{
    return static_cast<const LayoutRebuilder*>(a)->Equals(*static_cast<const LayoutRebuilder*>(b));
}

bool IsDisabledBehaviour(Component* component)
{
    auto* behaviour = zrt::Cast<Behaviour>(component);
    return behaviour != nullptr && (!behaviour->enabled() || !behaviour->isActiveAndEnabled());
}

// Whether `rect`'s game object has an enabled component of the role.
bool HasEnabledComponentWithRole(RectTransform* rect, zrt::Class* role)
{
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    LayoutRebuilder::GetComponentsWithRole(rect->gameObject(), role, components);
    LayoutRebuilder::StripDisabledBehavioursFromList(components);
    const bool found = components->Count() > 0;
    ComponentListPool::Release(components);
    return found;
}
} // namespace

// ---- The roles' operations ----

// Each finds its interface method once.
#define ZEMRA_ROLE_ACTION(Role, function)                                                                    \
    void Role::function(zrt::Object* target)                                                                 \
    {                                                                                                        \
        static const InterfaceOperation s_Operation(zrt::ClassOf<Role>(), #function, 0);                     \
        s_Operation.Call(target);                                                                            \
    }
#define ZEMRA_ROLE_QUERY(Role, Type, function)                                                               \
    Type Role::function(zrt::Object* target)                                                                 \
    {                                                                                                        \
        static const InterfaceOperation s_Operation(zrt::ClassOf<Role>(), "get_" #function, 0);              \
        return s_Operation.CallFor<Type>(target);                                                            \
    }
ZEMRA_ROLE_ACTION(ILayoutElement, CalculateLayoutInputHorizontal)
ZEMRA_ROLE_ACTION(ILayoutElement, CalculateLayoutInputVertical)
ZEMRA_ROLE_QUERY(ILayoutElement, float, minWidth)
ZEMRA_ROLE_QUERY(ILayoutElement, float, preferredWidth)
ZEMRA_ROLE_QUERY(ILayoutElement, float, flexibleWidth)
ZEMRA_ROLE_QUERY(ILayoutElement, float, minHeight)
ZEMRA_ROLE_QUERY(ILayoutElement, float, preferredHeight)
ZEMRA_ROLE_QUERY(ILayoutElement, float, flexibleHeight)
ZEMRA_ROLE_QUERY(ILayoutElement, int32_t, layoutPriority)
ZEMRA_ROLE_ACTION(ILayoutController, SetLayoutHorizontal)
ZEMRA_ROLE_ACTION(ILayoutController, SetLayoutVertical)
ZEMRA_ROLE_QUERY(ILayoutIgnorer, bool, ignoreLayout)
#undef ZEMRA_ROLE_ACTION
#undef ZEMRA_ROLE_QUERY

// ---- LayoutRebuilder ----

LayoutRebuilder::LayoutRebuilder(RectTransform* controller)
    : m_ToRebuild(controller),
      m_CachedHashFromTransform(controller != nullptr ? controller->GetInstanceID() : 0)
{
}

zrt::String* LayoutRebuilder::ToString() const
{
    return zrt::String::New("(Layout Rebuilder for) " + EventSystems::EventText::Of(m_ToRebuild));
}

void LayoutRebuilder::GetComponentsWithRole(GameObject* go, zrt::Class* role,
                                            ComponentListPool::ComponentList* list)
{
    go->GetComponents<Component>(list);
    int32_t kept = 0;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        Component* component = (*list)[i];
        if (component != nullptr && component->GetClass()->IsSubclassOf(role))
            (*list)[kept++] = component;
    }
    while (list->Count() > kept)
        list->RemoveAt(list->Count() - 1);
}

void LayoutRebuilder::StripDisabledBehavioursFromList(ComponentListPool::ComponentList* components)
{
    for (int32_t i = components->Count() - 1; i >= 0; --i)
        if (IsDisabledBehaviour((*components)[i]))
            components->RemoveAt(i);
}

bool LayoutRebuilder::ValidLayoutGroup(RectTransform* parent)
{
    return ZemraEngine::Object::Alive(parent) &&
           HasEnabledComponentWithRole(parent, zrt::ClassOf<ILayoutGroup>());
}

bool LayoutRebuilder::ValidController(RectTransform* layoutRoot)
{
    return ZemraEngine::Object::Alive(layoutRoot) &&
           HasEnabledComponentWithRole(layoutRoot, zrt::ClassOf<ILayoutController>());
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    if (!ZemraEngine::Object::Alive(rect))
        return;
    RectTransform* layoutRoot = rect;
    for (;;)
    {
        auto* parent = zrt::Cast<RectTransform>(layoutRoot->parent());
        if (!ValidLayoutGroup(parent))
            break;
        layoutRoot = parent;
    }
    // The rect itself is a root only when it controls a layout.
    if (layoutRoot == rect && !ValidController(layoutRoot))
        return;
    MarkLayoutRootForRebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(RectTransform* controller)
{
    if (!ZemraEngine::Object::Alive(controller))
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(zrt::Box(LayoutRebuilder(controller)));
}

void LayoutRebuilder::ReapplyDrivenProperties(RectTransform* driven)
{
    MarkLayoutForRebuild(driven);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    PerformLayoutCalculation(m_ToRebuild, &ILayoutElement::CalculateLayoutInputHorizontal);
    PerformLayoutControl(m_ToRebuild, &ILayoutController::SetLayoutHorizontal);
    PerformLayoutCalculation(m_ToRebuild, &ILayoutElement::CalculateLayoutInputVertical);
    PerformLayoutControl(m_ToRebuild, &ILayoutController::SetLayoutVertical);
}

void LayoutRebuilder::PerformLayoutCalculation(RectTransform* rect, void (*action)(zrt::Object* element))
{
    if (!ZemraEngine::Object::Alive(rect))
        return;
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    GetComponentsWithRole(rect->gameObject(), zrt::ClassOf<ILayoutElement>(), components);
    StripDisabledBehavioursFromList(components);
    // Sizes bottom-up; a rect transform without layout elements ends the descent.
    if (components->Count() > 0)
    {
        for (int32_t i = 0; i < rect->childCount(); ++i)
            PerformLayoutCalculation(zrt::Cast<RectTransform>(rect->GetChild(i)), action);
        for (int32_t i = 0; i < components->Count(); ++i)
            action((*components)[i]);
    }
    ComponentListPool::Release(components);
}

void LayoutRebuilder::PerformLayoutControl(RectTransform* rect, void (*action)(zrt::Object* controller))
{
    if (!ZemraEngine::Object::Alive(rect))
        return;
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    GetComponentsWithRole(rect->gameObject(), zrt::ClassOf<ILayoutController>(), components);
    StripDisabledBehavioursFromList(components);
    // Top-down: the own size (self controllers) before the placement of the children (groups).
    if (components->Count() > 0)
    {
        zrt::Class* selfController = zrt::ClassOf<ILayoutSelfController>();
        for (int32_t i = 0; i < components->Count(); ++i)
            if ((*components)[i]->GetClass()->IsSubclassOf(selfController))
                action((*components)[i]);
        for (int32_t i = 0; i < components->Count(); ++i)
            if (!(*components)[i]->GetClass()->IsSubclassOf(selfController))
                action((*components)[i]);
        for (int32_t i = 0; i < rect->childCount(); ++i)
            PerformLayoutControl(zrt::Cast<RectTransform>(rect->GetChild(i)), action);
    }
    ComponentListPool::Release(components);
}

void RegisterLayoutRebuilderClasses()
{
    zrt::RegisterClasses<ILayoutElement, ILayoutController, ILayoutGroup, ILayoutSelfController,
                         ILayoutIgnorer, LayoutRebuilder>();
    Collections::IndexedSetDetail::SetValueEquality(zrt::ClassOf<LayoutRebuilder>(), &RebuilderHash,
                                                    &RebuildersEqual);
}
} // namespace ZemraEngine::UI
