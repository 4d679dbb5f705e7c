// The event records, the behaviour base, dispatch through ExecuteEvents, and the event system's
// selection, module choice and hit sorting, on the script player.

#include "scripting-api/UI/Tests/UITestClasses.h"
#include "testing/LogCapture.h"

#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UITesting::Events;

namespace
{
using Strings = std::vector<std::string>;

class UIEventTest : public UITesting::UIScriptTest
{
protected:
    static GameObject* WithRecorder(const char* name)
    {
        GameObject* go = GameObject::New(name);
        go->AddComponent<EventRecorder>();
        return go;
    }
    // An event system with one test module, made current by its enable.
    static EventSystem* NewEventSystem(const char* name, TestInputModule** module = nullptr)
    {
        GameObject* go = GameObject::New(name);
        auto* system = go->AddComponent<EventSystem>();
        TestInputModule* added = go->AddComponent<TestInputModule>();
        if (module != nullptr)
            *module = added;
        return system;
    }
};

TEST_F(UIEventTest, PointerRecordsStartAtTheirDefaultsAndKeepThePreviousDistinctPress)
{
    PointerEventData* data = PointerEventData::New(nullptr);
    EXPECT_EQ(data->pointerId, -1);
    EXPECT_TRUE(data->useDragThreshold);
    EXPECT_EQ(data->button, InputButton::Left);
    EXPECT_TRUE(data->position.Equals(Vector2(0, 0)) && data->delta.Equals(Vector2(0, 0)));
    EXPECT_FALSE(data->IsPointerMoving());
    EXPECT_FALSE(data->used());

    GameObject* a = GameObject::New("A");
    GameObject* b = GameObject::New("B");
    data->set_pointerPress(a);
    EXPECT_EQ(data->lastPress, nullptr);
    data->set_pointerPress(a);
    EXPECT_EQ(data->lastPress, nullptr) << "the same value changes nothing";
    data->set_pointerPress(b);
    EXPECT_EQ(data->lastPress, a);
    data->set_pointerPress(nullptr);
    EXPECT_EQ(data->lastPress, b);
    EXPECT_EQ(data->pointerPress(), nullptr);

    // Without a module in the raycasts there is no event camera.
    EXPECT_EQ(data->enterEventCamera(), nullptr);
    EXPECT_EQ(data->pressEventCamera(), nullptr);

    data->delta = Vector2(0.0f, 0.5f);
    data->Use();
    EXPECT_TRUE(data->IsPointerMoving());
    EXPECT_TRUE(data->used());
    data->Reset();
    EXPECT_FALSE(data->used());
    EXPECT_EQ(data->ToText(),
              "<b>Position</b>: (0.0, 0.0)\n<b>delta</b>: (0.0, 0.5)\n"
              "<b>eligibleForClick</b>: False\n<b>pointerEnter</b>: Null\n"
              "<b>pointerPress</b>: Null\n<b>lastPointerPress</b>: B (ZemraEngine.GameObject)\n"
              "<b>pointerDrag</b>: Null\n<b>Use Drag Threshold</b>: True\n");
}

TEST_F(UIEventTest, RaycastResultsClearToAnUpNormalAndTurnInvalidWhenTheirObjectDies)
{
    GameObject* go = GameObject::New("Hit");
    auto* raycaster = go->AddComponent<TestRaycaster>();
    RaycastResult hit;
    hit.set_gameObject(go);
    hit.module = raycaster;
    hit.depth = 3;
    EXPECT_TRUE(hit.isValid());

    RaycastResult cleared = hit;
    cleared.Clear();
    EXPECT_FALSE(cleared.isValid());
    EXPECT_EQ(cleared.depth, 0);
    EXPECT_TRUE(cleared.worldNormal.Equals(Vector3(0, 1, 0)));

    ZemraEngine::Object::DestroyImmediate(go);
    EXPECT_NE(hit.m_GameObject, nullptr);
    EXPECT_FALSE(hit.isValid());
}

TEST_F(UIEventTest, BehavioursAreActiveOnlyWhenEnabledOnAnActiveObject)
{
    GameObject* parent = GameObject::New("Parent");
    GameObject* go = GameObject::New("Child");
    go->transform()->SetParent(parent->transform());
    auto* behaviour = go->AddComponent<TestRaycaster>();
    EXPECT_TRUE(behaviour->IsActive());
    behaviour->set_enabled(false);
    EXPECT_FALSE(behaviour->IsActive());
    behaviour->set_enabled(true);
    parent->SetActive(false);
    EXPECT_FALSE(behaviour->IsActive());
    EXPECT_FALSE(behaviour->IsDestroyed());
}

TEST_F(UIEventTest, ExecuteReachesEveryEnabledHandlerOfTheObjectEvenAfterAThrow)
{
    GameObject* go = GameObject::New("Target");
    auto* first = go->AddComponent<EventRecorder>();
    first->throwOnClick = true;
    go->AddComponent<EventRecorder>();
    auto* disabled = go->AddComponent<EventRecorder>();
    disabled->set_enabled(false);
    PointerEventData* data = PointerEventData::New(nullptr);

    LogCapture log;
    EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::pointerClickHandler()));
    EXPECT_EQ(Events(), (Strings{"click:Target", "click:Target"}));
    EXPECT_TRUE(log.ContainsText("click refused"));

    // Nothing on a null or inactive object, and nothing for an interface no component has.
    Events().clear();
    EXPECT_FALSE(
        ExecuteEvents::Execute<IPointerClickHandler>(nullptr, data, ExecuteEvents::pointerClickHandler()));
    EXPECT_FALSE(ExecuteEvents::Execute<IDropHandler>(go, data, ExecuteEvents::dropHandler()));
    go->SetActive(false);
    EXPECT_FALSE(
        ExecuteEvents::Execute<IPointerClickHandler>(go, data, ExecuteEvents::pointerClickHandler()));
    EXPECT_TRUE(Events().empty());
}

TEST_F(UIEventTest, APointerEventWithAPlainRecordIsRefusedInsideTheCall)
{
    GameObject* go = WithRecorder("Target");
    LogCapture log;
    EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(go, BaseEventData::New(nullptr),
                                                             ExecuteEvents::pointerClickHandler()));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(
        log.ContainsText("Invalid type: ZemraEngine.EventSystems.BaseEventData passed to event expecting "
                         "ZemraEngine.EventSystems.PointerEventData"));
    // A move record is an axis record.
    EXPECT_TRUE(
        ExecuteEvents::Execute<IMoveHandler>(go, AxisEventData::New(nullptr), ExecuteEvents::moveHandler()));
    EXPECT_EQ(Events(), Strings{"move:Target"});
}

TEST_F(UIEventTest, HierarchyDispatchStopsAtTheNearestHandlingObject)
{
    GameObject* root = WithRecorder("Root");
    GameObject* parent = WithRecorder("Parent");
    GameObject* child = GameObject::New("Child");
    parent->transform()->SetParent(root->transform());
    child->transform()->SetParent(parent->transform());
    PointerEventData* data = PointerEventData::New(nullptr);

    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(child, data,
                                                                    ExecuteEvents::pointerClickHandler()),
              parent);
    EXPECT_EQ(Events(), Strings{"click:Parent"});
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(child), parent);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(root), root);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IDropHandler>(child), nullptr);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IDropHandler>(child, data, ExecuteEvents::dropHandler()),
              nullptr);

    zrt::List<Transform*>* chain = zrt::List<Transform*>::New();
    ExecuteEvents::GetEventChain(child, chain);
    ASSERT_EQ(chain->Count(), 3);
    EXPECT_EQ((*chain)[0], child->transform());
    EXPECT_EQ((*chain)[2], root->transform());
    EXPECT_EQ(Events(), Strings{"click:Parent"}) << "look-ups send nothing";
}

TEST_F(UIEventTest, SelectionSendsDeselectThenSelectOnlyOnAChange)
{
    EventSystem* system = NewEventSystem("Events");
    ASSERT_EQ(EventSystem::current(), system);
    GameObject* a = WithRecorder("A");
    GameObject* b = WithRecorder("B");

    system->SetSelectedGameObject(a);
    system->SetSelectedGameObject(a);
    EXPECT_EQ(Events(), Strings{"select:A"});
    BaseEventData* record = BaseEventData::New(system);
    record->set_selectedObject(b);
    EXPECT_EQ(record->selectedObject(), b);
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(Events(), (Strings{"select:A", "deselect:A", "select:B", "deselect:B"}));
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(system->lastSelectedGameObject(), nullptr);
}

TEST_F(UIEventTest, ASelectionChangeFromInsideASelectHandlerIsDroppedWithAnError)
{
    EventSystem* system = NewEventSystem("Events");
    GameObject* a = WithRecorder("A");
    GameObject* b = WithRecorder("B");
    a->GetComponent<EventRecorder>()->reselect = b;

    LogCapture log;
    system->SetSelectedGameObject(a);
    EXPECT_EQ(system->currentSelectedGameObject(), a);
    EXPECT_EQ(Events(), Strings{"select:A"});
    EXPECT_TRUE(log.Contains(LogModeScriptError,
                             "Attempting to select B (ZemraEngine.GameObject)while already selecting"));
    EXPECT_FALSE(system->alreadySelecting());
}

TEST_F(UIEventTest, OnlyTheFirstEnabledEventSystemIsCurrentAndNoneTakesOverOnDisable)
{
    TestInputModule* firstModule = nullptr;
    TestInputModule* secondModule = nullptr;
    EventSystem* first = NewEventSystem("First", &firstModule);
    EventSystem* second = NewEventSystem("Second", &secondModule);
    EXPECT_EQ(EventSystem::current(), first);

    Frame();
    EXPECT_EQ(first->currentInputModule(), firstModule);
    EXPECT_EQ(firstModule->activated, 1);
    EXPECT_EQ(firstModule->processed, 0) << "an activated module processes from the next frame";
    Frame();
    EXPECT_EQ(firstModule->processed, 1);
    EXPECT_EQ(secondModule->processed, 0);

    first->set_enabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_EQ(firstModule->deactivated, 1);
    Frame();
    EXPECT_EQ(secondModule->processed, 0);
    second->set_enabled(false);
    second->set_enabled(true);
    EXPECT_EQ(EventSystem::current(), second);
}

TEST_F(UIEventTest, ASupportedModuleThatDoesNotAskIsStillChosenWhenNoneIsCurrent)
{
    TestInputModule* module = nullptr;
    EventSystem* system = NewEventSystem("Events", &module);
    module->wantsActivation = false;
    module->pointerOver = true;
    EXPECT_FALSE(system->IsPointerOverGameObject());
    Frames(2);
    EXPECT_EQ(system->currentInputModule(), module);
    EXPECT_EQ(module->processed, 1);
    EXPECT_TRUE(system->IsPointerOverGameObject());
    EXPECT_FALSE(system->IsPointerOverGameObject(-2));

    // An unsupported module is never chosen.
    EventSystem* fresh = NewEventSystem("Unsupported", &module);
    module->supported = false;
    fresh->UpdateModules();
    EXPECT_EQ(fresh->m_SystemInputModules->Count(), 1);
    EventSystem::set_current(fresh);
    Frame();
    EXPECT_EQ(fresh->currentInputModule(), nullptr);
    EXPECT_EQ(fresh->ToText(), "<b>Selected:</b>Null\n\n\nNo module");
}

TEST_F(UIEventTest, RaycastAllSortsHitsByPriorityThenDepthThenDistanceThenOrder)
{
    NewEventSystem("Events");
    struct Caster
    {
        const char* name;
        int32_t sortPriority;
        int32_t depth;
        float distance;
    };
    // Appended in this order; expected order below.
    const Caster casters[] = {
        {"World far", INT32_MIN, 0, 9.0f},   {"World near", INT32_MIN, 0, 1.0f},
        {"World deep", INT32_MIN, 4, 20.0f}, {"Overlay", 5, 0, 0.0f},
        {"World tie", INT32_MIN, 0, 1.0f},
    };
    for (const Caster& caster : casters)
    {
        GameObject* go = GameObject::New(caster.name);
        auto* raycaster = go->AddComponent<TestRaycaster>();
        raycaster->sortPriority = caster.sortPriority;
        raycaster->hitDepth = caster.depth;
        raycaster->hitDistance = caster.distance;
    }
    zrt::List<RaycastResult>* hits = zrt::List<RaycastResult>::New();
    EventSystem::current()->RaycastAll(PointerEventData::New(EventSystem::current()), hits);
    Strings order;
    for (int32_t i = 0; i < hits->Count(); ++i)
        order.push_back((*hits)[i].gameObject()->name());
    EXPECT_EQ(order, (Strings{"Overlay", "World deep", "World near", "World tie", "World far"}));

    // Results of the same raycaster: sorting layer, then order, then depth decide.
    RaycastResult lhs;
    RaycastResult rhs;
    lhs.sortingLayer = 1;
    EXPECT_LT(EventSystem::RaycastComparer(lhs, rhs), 0);
    rhs.sortingLayer = 1;
    rhs.sortingOrder = 2;
    EXPECT_GT(EventSystem::RaycastComparer(lhs, rhs), 0);
}
} // namespace
