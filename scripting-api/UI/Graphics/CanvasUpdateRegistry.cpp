#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include "platform/script-runtime/Invoke.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(CanvasUpdate, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(Prelayout);
    ZRT_ENUM_VALUE(Layout);
    ZRT_ENUM_VALUE(PostLayout);
    ZRT_ENUM_VALUE(PreRender);
    ZRT_ENUM_VALUE(LatePreRender);
    ZRT_ENUM_VALUE(MaxUpdateValue);
ZRT_END_ENUM()

ZRT_BEGIN_INTERFACE(ICanvasElement, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(Rebuild, void(CanvasUpdate));
    ZRT_ABSTRACT_METHOD(get_transform, Transform * ());
    ZRT_ABSTRACT_METHOD(IsDestroyed, bool());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(CanvasUpdateRegistry, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_PerformingLayoutUpdate).Private();
    ZRT_FIELD(m_PerformingGraphicUpdate).Private();
    ZRT_FIELD(m_LayoutRebuildQueue).Private();
    ZRT_FIELD(m_GraphicRebuildQueue).Private();
    ZRT_METHOD_NAMED("get_instance", instance);
    ZRT_METHOD(RegisterCanvasElementForLayoutRebuild);
    ZRT_METHOD(RegisterCanvasElementForGraphicRebuild);
    ZRT_METHOD(UnRegisterCanvasElementForRebuild);
    ZRT_METHOD(IsRebuildingLayout);
    ZRT_METHOD(IsRebuildingGraphics);
    ZRT_METHOD(PerformUpdate).Private();
ZRT_END_CLASS()

namespace
{

zrt::Method* InterfaceMethod(const char* name, int32_t parameters)
{
    return zrt::ClassOf<ICanvasElement>()->GetMethodFromName(name, parameters);
}

zrt::Object* CallElement(zrt::Object* element, const char* name, int32_t parameters, void** args)
{
    zrt::Method* method = zrt::ObjectGetVirtualMethod(element, InterfaceMethod(name, parameters));
    return zrt::CallMethod(method, element, args);
}

std::string TextOf(zrt::Object* element)
{
    if (element == nullptr)
        return "Null";
    if (element->GetClass()->IsSubclassOf(zrt::ClassOf<ZemraEngine::Object>()))
        return EventSystems::EventText::Of(static_cast<ZemraEngine::Object*>(element));
    return element->GetClass()->GetFullName();
}

void CheckElement(zrt::Object* element)
{
    if (element != nullptr && !ICanvasElement::Implements(element))
        zrt::RaiseArgumentException("%s is not a canvas element", element->GetClass()->GetFullName().c_str());
}
} // namespace

bool ICanvasElement::Implements(const zrt::Object* element)
{
    return element != nullptr && element->GetClass()->IsSubclassOf(zrt::ClassOf<ICanvasElement>());
}

void ICanvasElement::Rebuild(zrt::Object* element, CanvasUpdate executing)
{
    void* args[] = {&executing};
    CallElement(element, "Rebuild", 1, args);
}

Transform* ICanvasElement::transform(zrt::Object* element)
{
    return static_cast<Transform*>(CallElement(element, "get_transform", 0, nullptr));
}

bool ICanvasElement::IsDestroyed(zrt::Object* element)
{
    zrt::Object* result = CallElement(element, "IsDestroyed", 0, nullptr);
    return result != nullptr && zrt::Unbox<bool>(result);
}

void CanvasUpdateRegistry::PerformUpdateOfInstance()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.canvasUpdateRegistry != nullptr)
        state.canvasUpdateRegistry->PerformUpdate();
}

CanvasUpdateRegistry* CanvasUpdateRegistry::instance()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.canvasUpdateRegistry == nullptr)
    {
        state.canvasUpdateRegistry = zrt::New<CanvasUpdateRegistry>();
        state.canvasUpdateRegistry->m_LayoutRebuildQueue = ElementSet::New();
        state.canvasUpdateRegistry->m_GraphicRebuildQueue = ElementSet::New();
        if (!state.canvasUpdateSubscribed)
        {
            Canvas::add_willRenderCanvases(&PerformUpdateOfInstance);
            state.canvasUpdateSubscribed = true;
        }
    }
    return state.canvasUpdateRegistry;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(zrt::Object* element)
{
    instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(zrt::Object* element)
{
    instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(zrt::Object* element)
{
    CanvasUpdateRegistry* registry = instance();
    registry->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    registry->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    return instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return instance()->m_PerformingGraphicUpdate;
}

void CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(zrt::Object* element)
{
    CheckElement(element);
    if (element != nullptr)
        m_LayoutRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(zrt::Object* element)
{
    CheckElement(element);
    if (m_PerformingGraphicUpdate)
    {
        Debug::LogError(
            "Trying to add " + TextOf(element) +
            " for graphic rebuild while we are already inside a graphic rebuild loop. This is not "
            "supported.");
        return;
    }
    if (element != nullptr)
        m_GraphicRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(zrt::Object* element)
{
    if (m_PerformingLayoutUpdate)
    {
        Debug::LogError(
            "Trying to remove " + TextOf(element) +
            " from rebuild list while we are already inside a rebuild loop. This is not supported.");
        return;
    }
    (void)m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(zrt::Object* element)
{
    if (m_PerformingGraphicUpdate)
    {
        Debug::LogError(
            "Trying to remove " + TextOf(element) +
            " from rebuild list while we are already inside a rebuild loop. This is not supported.");
        return;
    }
    (void)m_GraphicRebuildQueue->Remove(element);
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(zrt::Object* element)
{
    if (element == nullptr)
        return false;
    if (element->GetClass()->IsSubclassOf(zrt::ClassOf<ZemraEngine::Object>()))
        return ZemraEngine::Object::Alive(static_cast<ZemraEngine::Object*>(element));
    return true;
}

int32_t CanvasUpdateRegistry::ParentCount(Transform* child)
{
    if (!ZemraEngine::Object::Alive(child))
        return 0;
    int32_t count = 0;
    for (Transform* parent = child->parent(); ZemraEngine::Object::Alive(parent); parent = parent->parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(zrt::Object* lhs, zrt::Object* rhs)
{
    return ParentCount(ICanvasElement::transform(lhs)) - ParentCount(ICanvasElement::transform(rhs));
}

void CanvasUpdateRegistry::RunStages(ElementSet* queue, CanvasUpdate first, CanvasUpdate last)
{
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
    {
        // The count is read again before every element: elements queued meanwhile run too.
        for (int32_t j = 0; j < queue->Count(); ++j)
        {
            zrt::Object* element = (*queue)[j];
            if (!ObjectValidForUpdate(element))
                continue;
            try
            {
                ICanvasElement::Rebuild(element, CanvasUpdate(stage));
            }
            catch (const zrt::ManagedException& failure)
            {
                Transform* context = nullptr;
                try
                {
                    context = ICanvasElement::transform(element);
                }
                catch (const zrt::ManagedException&)
                {
                    context = nullptr;
                }
                Debug::LogException(failure.GetException(), context);
            }
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    auto gone = [](zrt::Object* element)
    { return element == nullptr || ICanvasElement::IsDestroyed(element); };
    m_LayoutRebuildQueue->RemoveAll(gone);
    m_GraphicRebuildQueue->RemoveAll(gone);

    m_PerformingLayoutUpdate = true;
    m_LayoutRebuildQueue->Sort(&SortLayoutList);
    RunStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    m_LayoutRebuildQueue->Clear();
    m_PerformingLayoutUpdate = false;

    m_PerformingGraphicUpdate = true;
    RunStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}

void RegisterCanvasUpdateClasses()
{
    zrt::RegisterClasses<CanvasUpdateRegistry>();
    zrt::ClassOf<CanvasUpdate>();
    zrt::ClassOf<ICanvasElement>();
}
} // namespace ZemraEngine::UI
