// The event trigger: every handler operation runs the entries of its own type, in list order;
// entries reach run-time listeners and the methods their stored calls name.

#include "scripting-api/UI/Events/EventTrigger.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Tests/InputModuleFixture.h"
#include "testing/LogCapture.h"

#include <functional>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UITesting::Strings;

namespace
{
using Entry = EventTrigger::Entry;

// Listeners whose target is a text (recorded) or an entry (its type recorded).
void RecordText(zrt::Object* text, BaseEventData*)
{
    UITesting::Events().push_back(zrt::String::ToUTF8(static_cast<zrt::String*>(text)));
}

void RecordEntryType(zrt::Object* entry, BaseEventData*)
{
    UITesting::Events().push_back("type " + std::to_string(int32_t(static_cast<Entry*>(entry)->eventID)));
}

Entry* NewEntry(EventTriggerType type, const char* listener = nullptr)
{
    Entry* entry = Entry::New();
    entry->eventID = type;
    if (listener != nullptr)
        entry->callback->AddListener(&RecordText, zrt::String::New(listener));
    return entry;
}

class EventTriggerTest : public UITesting::InputModuleTest
{
protected:
    EventTrigger* NewTrigger(GameObject* go)
    {
        auto* trigger = go->AddComponent<EventTrigger>();
        trigger->delegates = zrt::List<Entry*>::New();
        return trigger;
    }
};

TEST_F(EventTriggerTest, EachHandlerOperationRunsTheEntriesOfItsOwnType)
{
    GameObject* go = GameObject::New("Trigger");
    EventTrigger* trigger = NewTrigger(go);
    // Listed backwards, so the type of each event comes from the entry, not its place.
    for (int32_t type = int32_t(EventTriggerType::Cancel); type >= 0; --type)
    {
        Entry* entry = NewEntry(EventTriggerType(type));
        entry->callback->AddListener(&RecordEntryType, entry);
        trigger->delegates->Add(entry);
    }
    PointerEventData* pointer = PointerEventData::New(nullptr);
    AxisEventData* axis = AxisEventData::New(nullptr);
    BaseEventData* base = BaseEventData::New(nullptr);
    using E = ExecuteEvents;
    const std::pair<std::function<bool()>, EventTriggerType> sends[] = {
        {[&] { return E::Execute<IPointerEnterHandler>(go, pointer, E::pointerEnterHandler()); },
         EventTriggerType::PointerEnter},
        {[&] { return E::Execute<IPointerExitHandler>(go, pointer, E::pointerExitHandler()); },
         EventTriggerType::PointerExit},
        {[&] { return E::Execute<IPointerDownHandler>(go, pointer, E::pointerDownHandler()); },
         EventTriggerType::PointerDown},
        {[&] { return E::Execute<IPointerUpHandler>(go, pointer, E::pointerUpHandler()); },
         EventTriggerType::PointerUp},
        {[&] { return E::Execute<IPointerClickHandler>(go, pointer, E::pointerClickHandler()); },
         EventTriggerType::PointerClick},
        {[&] { return E::Execute<IDragHandler>(go, pointer, E::dragHandler()); }, EventTriggerType::Drag},
        {[&] { return E::Execute<IDropHandler>(go, pointer, E::dropHandler()); }, EventTriggerType::Drop},
        {[&] { return E::Execute<IScrollHandler>(go, pointer, E::scrollHandler()); },
         EventTriggerType::Scroll},
        {[&] { return E::Execute<IUpdateSelectedHandler>(go, base, E::updateSelectedHandler()); },
         EventTriggerType::UpdateSelected},
        {[&] { return E::Execute<ISelectHandler>(go, base, E::selectHandler()); }, EventTriggerType::Select},
        {[&] { return E::Execute<IDeselectHandler>(go, base, E::deselectHandler()); },
         EventTriggerType::Deselect},
        {[&] { return E::Execute<IMoveHandler>(go, axis, E::moveHandler()); }, EventTriggerType::Move},
        {[&]
         { return E::Execute<IInitializePotentialDragHandler>(go, pointer, E::initializePotentialDrag()); },
         EventTriggerType::InitializePotentialDrag},
        {[&] { return E::Execute<IBeginDragHandler>(go, pointer, E::beginDragHandler()); },
         EventTriggerType::BeginDrag},
        {[&] { return E::Execute<IEndDragHandler>(go, pointer, E::endDragHandler()); },
         EventTriggerType::EndDrag},
        {[&] { return E::Execute<ISubmitHandler>(go, base, E::submitHandler()); }, EventTriggerType::Submit},
        {[&] { return E::Execute<ICancelHandler>(go, base, E::cancelHandler()); }, EventTriggerType::Cancel},
    };
    for (const auto& [send, type] : sends)
    {
        UITesting::Events().clear();
        EXPECT_TRUE(send());
        EXPECT_EQ(UITesting::Events(), Strings{"type " + std::to_string(int32_t(type))});
    }
}

TEST_F(EventTriggerTest, EntriesOfTheEventsTypeRunInListOrderAndATriggerWithoutAListIgnoresAll)
{
    GameObject* go = Target("Trigger", 0, 0, 10, 10);
    auto* bare = go->AddComponent<EventTrigger>();
    EXPECT_EQ(bare->delegates, nullptr);
    PointerEventData* pointer = PointerEventData::New(nullptr);
    EXPECT_TRUE(
        ExecuteEvents::Execute<IPointerClickHandler>(go, pointer, ExecuteEvents::pointerClickHandler()));
    EXPECT_EQ(UITesting::Events(), Strings{}) << "no entries: nothing runs";

    Entry* fresh = Entry::New();
    EXPECT_EQ(fresh->eventID, EventTriggerType::PointerClick);
    ASSERT_NE(fresh->callback, nullptr);
    EXPECT_EQ(fresh->callback->GetPersistentEventCount(), 0);

    bare->delegates = zrt::List<Entry*>::New();
    bare->delegates->Add(NewEntry(EventTriggerType::PointerClick, "first click"));
    bare->delegates->Add(NewEntry(EventTriggerType::PointerDown, "down"));
    Entry* silent = NewEntry(EventTriggerType::PointerClick);
    silent->callback = nullptr;
    bare->delegates->Add(silent);
    bare->delegates->Add(NewEntry(EventTriggerType::PointerClick, "second click"));

    // A tap through the touch module reaches the entries as the events go.
    StartModule<TouchInputModule>();
    Fingers({{0, 5, 5, ::TouchPhase::kEnded}});
    EXPECT_EQ(Step(), (Strings{"down", "first click", "second click"}));
}

TEST_F(EventTriggerTest, StoredCallsReachMarkedMethodsBeforeTheRunTimeListeners)
{
    GameObject* go = GameObject::New("Trigger");
    EventTrigger* trigger = NewTrigger(go);
    GameObject* targetObject = GameObject::New("Target");
    auto* target = targetObject->AddComponent<TriggerTarget>();
    Entry* entry = NewEntry(EventTriggerType::PointerClick, "listener");
    ZemraEngine::Events::ZemraEventBase* callback = entry->callback;
    callback->AddPersistentCall(target, "Clicked", ZemraEngine::Events::PersistentListenerMode::EventDefined);
    callback->AddPersistentCall(target, "Hidden", ZemraEngine::Events::PersistentListenerMode::EventDefined);
    callback->AddPersistentCall(target, "Ping", ZemraEngine::Events::PersistentListenerMode::Void);
    callback->AddPersistentCall(target, "Clicked", ZemraEngine::Events::PersistentListenerMode::Void);
    callback->AddPersistentCall(target, "Clicked", ZemraEngine::Events::PersistentListenerMode::EventDefined);
    callback->SetPersistentListenerState(4, ZemraEngine::Events::ZemraEventCallState::Off);
    trigger->delegates->Add(entry);
    EXPECT_EQ(callback->GetPersistentEventCount(), 5);
    EXPECT_EQ(callback->GetPersistentTarget(0), target);
    EXPECT_EQ(callback->GetPersistentMethodName(2), "Ping");

    PointerEventData* pointer = PointerEventData::New(nullptr);
    const auto click = [&] { trigger->OnPointerClick(pointer); };
    LogCapture log;
    click();
    click();
    EXPECT_EQ(UITesting::Events(), (Strings{"Clicked:Target", "Ping:Target", "listener", "Clicked:Target",
                                            "Ping:Target", "listener"}));
    // An unmarked method, and a marked one that takes other parameters, are each reported once.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeScriptError,
                             "The event's stored call TriggerTarget.Hidden finds no method "
                             "stored data may call with an argument of "
                             "ZemraEngine.EventSystems.BaseEventData"));
    EXPECT_TRUE(log.Contains(LogModeScriptError,
                             "The event's stored call TriggerTarget.Clicked finds no method "
                             "stored data may call with no argument"));

    // A destroyed target is skipped; a removed listener is gone.
    ZemraEngine::Object::DestroyImmediate(targetObject);
    UITesting::Events().clear();
    click();
    EXPECT_EQ(UITesting::Events(), Strings{"listener"});
    entry->callback->RemoveListener(&RecordText, zrt::String::New("listener"));
    click();
    EXPECT_EQ(UITesting::Events(), (Strings{"listener", "listener"}))
        << "removal matches the target, not an equal text";
    UITesting::Events().clear();
    entry->callback->RemoveAllListeners();
    click();
    EXPECT_EQ(UITesting::Events(), Strings{});
}
} // namespace
