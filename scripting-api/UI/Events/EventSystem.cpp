#include "scripting-api/UI/Events/EventSystem.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <algorithm>
#include <vector>

namespace ZemraEngine::EventSystems
{
using UI::GetScriptingUIState;
using UI::ScriptingUIState;
ZRT_BEGIN_CLASS(BaseInputModule, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_FIELD(m_RaycastResultCache).Protected().NotSerialized();
    ZRT_FIELD(m_AxisEventData).Private().NotSerialized();
    ZRT_FIELD(m_EventSystem).Private().NotSerialized();
    ZRT_FIELD(m_BaseEventData).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Process);
    ZRT_METHOD(GetAxisEventData);
    ZRT_METHOD(GetBaseEventData);
    ZRT_METHOD(IsPointerOverGameObject);
    ZRT_METHOD(ShouldActivateModule);
    ZRT_METHOD(DeactivateModule);
    ZRT_METHOD(ActivateModule);
    ZRT_METHOD(UpdateModule);
    ZRT_METHOD(IsModuleSupported);
    ZRT_STATIC_METHOD_OVERLOAD(DetermineMoveDirection, MoveDirection(float, float, float));
    ZRT_METHOD(FindCommonRoot);
    ZRT_METHOD(HandlePointerExitAndEnter);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(BaseRaycaster, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Raycast);
    ZRT_METHOD_NAMED("get_priority", priority);
    ZRT_METHOD_NAMED("get_sortOrderPriority", sortOrderPriority);
    ZRT_METHOD_NAMED("get_renderOrderPriority", renderOrderPriority);
    ZRT_METHOD_NAMED("get_eventCamera", eventCamera);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EventSystem, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_FirstSelected);
    ZRT_FIELD(m_sendNavigationEvents);
    ZRT_FIELD(m_DragThreshold);
    ZRT_FIELD(m_SystemInputModules).Private().NotSerialized();
    ZRT_FIELD(m_CurrentInputModule).Private().NotSerialized();
    ZRT_FIELD(m_CurrentSelected).Private().NotSerialized();
    ZRT_FIELD(m_SelectionGuard).Private().NotSerialized();
    ZRT_FIELD(m_DummyData).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Update);
    ZRT_METHOD(UpdateModules);
    ZRT_METHOD_NAMED("get_current", current);
    ZRT_METHOD(set_current);
    ZRT_METHOD_NAMED("get_currentSelectedGameObject", currentSelectedGameObject);
    ZRT_METHOD_NAMED("get_currentInputModule", currentInputModule);
    ZRT_METHOD_OVERLOAD(SetSelectedGameObject, void(GameObject*, BaseEventData*));
    ZRT_METHOD_OVERLOAD(SetSelectedGameObject, void(GameObject*));
    ZRT_METHOD(RaycastAll);
    ZRT_METHOD(ToString);
ZRT_END_CLASS()

// ---- BaseInputModule -------------------------------------------------------------------

void BaseInputModule::OnEnable()
{
    m_EventSystem = GetComponent<EventSystem>();
    if (ZemraEngine::Object::Alive(m_EventSystem))
        m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    if (ZemraEngine::Object::Alive(m_EventSystem))
        m_EventSystem->UpdateModules();
}

bool BaseInputModule::ShouldActivateModule()
{
    return enabled() && gameObject()->activeInHierarchy();
}

// ---- BaseRaycaster and RaycasterManager ------------------------------------------------

void BaseRaycaster::OnEnable()
{
    RaycasterManager::AddRaycaster(this);
}

void BaseRaycaster::OnDisable()
{
    RaycasterManager::RemoveRaycasters(this);
}

zrt::List<BaseRaycaster*>* RaycasterManager::GetRaycasters()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.raycasters == nullptr)
        state.raycasters = zrt::List<BaseRaycaster*>::New();
    return state.raycasters;
}

void RaycasterManager::AddRaycaster(BaseRaycaster* raycaster)
{
    if (!GetRaycasters()->Contains(raycaster))
        GetRaycasters()->Add(raycaster);
}

void RaycasterManager::RemoveRaycasters(BaseRaycaster* raycaster)
{
    (void)GetRaycasters()->Remove(raycaster);
}

// ---- EventSystem -----------------------------------------------------------------------

EventSystem* EventSystem::current()
{
    return GetScriptingUIState().currentEventSystem;
}

void EventSystem::set_current(EventSystem* value)
{
    GetScriptingUIState().currentEventSystem = value;
}

zrt::List<BaseInputModule*>* EventSystem::modules()
{
    if (m_SystemInputModules == nullptr)
        m_SystemInputModules = zrt::List<BaseInputModule*>::New();
    return m_SystemInputModules;
}

void EventSystem::UpdateModules()
{
    zrt::List<BaseInputModule*>* list = modules();
    list->Clear();
    for (BaseInputModule* module : GetComponents<BaseInputModule>())
        list->Add(module);
    for (int32_t i = list->Count() - 1; i >= 0; --i)
    {
        BaseInputModule* module = (*list)[i];
        if (!ZemraEngine::Object::Alive(module) || !module->IsActive())
            list->RemoveAt(i);
    }
}

BaseEventData* EventSystem::baseEventDataCache()
{
    if (m_DummyData == nullptr)
        m_DummyData = BaseEventData::New(this);
    return m_DummyData;
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer)
{
    if (m_SelectionGuard)
    {
        Debug::LogError("Attempting to select " + EventText::Of(selected) +
                        "while already selecting an object.");
        return;
    }
    m_SelectionGuard = true;
    if (ZemraEngine::Object::Equals(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    (void)ExecuteEvents::Execute<IDeselectHandler>(m_CurrentSelected, pointer,
                                                   ExecuteEvents::deselectHandler());
    m_CurrentSelected = selected;
    (void)ExecuteEvents::Execute<ISelectHandler>(m_CurrentSelected, pointer, ExecuteEvents::selectHandler());
    m_SelectionGuard = false;
}

void EventSystem::SetSelectedGameObject(GameObject* selected)
{
    SetSelectedGameObject(selected, baseEventDataCache());
}

int32_t EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs)
{
    if (lhs.module != rhs.module)
    {
        Camera* lhsCamera = ZemraEngine::Object::Alive(lhs.module) ? lhs.module->eventCamera() : nullptr;
        Camera* rhsCamera = ZemraEngine::Object::Alive(rhs.module) ? rhs.module->eventCamera() : nullptr;
        if (ZemraEngine::Object::Alive(lhsCamera) && ZemraEngine::Object::Alive(rhsCamera) &&
            lhsCamera->depth() != rhsCamera->depth())
            return lhsCamera->depth() < rhsCamera->depth() ? 1 : -1;
        if (ZemraEngine::Object::Alive(lhs.module) && ZemraEngine::Object::Alive(rhs.module))
        {
            const int32_t lhsSort = lhs.module->sortOrderPriority();
            const int32_t rhsSort = rhs.module->sortOrderPriority();
            if (lhsSort != rhsSort)
                return rhsSort > lhsSort ? 1 : -1;
            const int32_t lhsRender = lhs.module->renderOrderPriority();
            const int32_t rhsRender = rhs.module->renderOrderPriority();
            if (lhsRender != rhsRender)
                return rhsRender > lhsRender ? 1 : -1;
        }
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
        return rhs.sortingLayer > lhs.sortingLayer ? 1 : -1;
    if (lhs.sortingOrder != rhs.sortingOrder)
        return rhs.sortingOrder > lhs.sortingOrder ? 1 : -1;
    if (lhs.depth != rhs.depth)
        return rhs.depth > lhs.depth ? 1 : -1;
    if (lhs.distance != rhs.distance)
        return lhs.distance < rhs.distance ? -1 : 1;
    return lhs.index < rhs.index ? -1 : (lhs.index > rhs.index ? 1 : 0);
}

void EventSystem::RaycastAll(PointerEventData* eventData, zrt::List<RaycastResult>* raycastResults)
{
    zrt::RaiseIfNull(raycastResults);
    raycastResults->Clear();
    zrt::List<BaseRaycaster*>* raycasters = RaycasterManager::GetRaycasters();
    for (int32_t i = 0; i < raycasters->Count(); ++i)
    {
        BaseRaycaster* raycaster = (*raycasters)[i];
        if (!ZemraEngine::Object::Alive(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventData, raycastResults);
    }
    const int32_t count = raycastResults->Count();
    if (count > 1)
    {
        RaycastResult* items = raycastResults->_items->begin();
        std::sort(items, items + count,
                  [](const RaycastResult& a, const RaycastResult& b) { return RaycastComparer(a, b) < 0; });
    }
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (!ZemraEngine::Object::Alive(m_CurrentInputModule))
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

std::string EventSystem::ToText()
{
    std::string text = "<b>Selected:</b>" + EventText::Of(m_CurrentSelected) + "\n\n\n";
    text += ZemraEngine::Object::Alive(m_CurrentInputModule) ? m_CurrentInputModule->ToText() : "No module";
    return text;
}

void EventSystem::OnEnable()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (!ZemraEngine::Object::Alive(state.currentEventSystem))
        state.currentEventSystem = this;
}

void EventSystem::OnDisable()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (ZemraEngine::Object::Alive(m_CurrentInputModule))
    {
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    if (state.currentEventSystem == this)
        state.currentEventSystem = nullptr;
}

void EventSystem::ChangeEventModule(BaseInputModule* module)
{
    if (m_CurrentInputModule == module)
        return;
    if (ZemraEngine::Object::Alive(m_CurrentInputModule))
        m_CurrentInputModule->DeactivateModule();
    if (ZemraEngine::Object::Alive(module))
        module->ActivateModule();
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (GetScriptingUIState().currentEventSystem != this)
        return;
    zrt::List<BaseInputModule*>* list = modules();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        BaseInputModule* module = (*list)[i];
        if (ZemraEngine::Object::Alive(module))
            module->UpdateModule();
    }
    bool changedModule = false;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        BaseInputModule* module = (*list)[i];
        if (ZemraEngine::Object::Alive(module) && module->IsModuleSupported() &&
            module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }
    if (!ZemraEngine::Object::Alive(m_CurrentInputModule))
    {
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            BaseInputModule* module = (*list)[i];
            if (ZemraEngine::Object::Alive(module) && module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }
    if (!changedModule && ZemraEngine::Object::Alive(m_CurrentInputModule))
        m_CurrentInputModule->Process();
}

void RegisterEventSystemClasses()
{
    zrt::RegisterClasses<UIBehaviour, BaseInputModule, BaseRaycaster, EventSystem>();
}
} // namespace ZemraEngine::EventSystems
