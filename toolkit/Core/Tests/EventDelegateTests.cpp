// Event delegates: the list runner (order, one-shot removal, entries removing themselves or
// appending others, failures), resolution by name and its error messages, argument bindings
// (properties before fields, only members marked for data), and the list operations on
// callbacks.

#include "base/Utilities/Log.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/EventDelegate.h"

#include <string>

namespace
{
using ZemraEngine::GameObject;

// Notes each call in `calls`; some methods change the list they are called from.
class DelegateProbe : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DelegateProbe, ZemraEngine::MonoBehaviour)
public:
    zrt::String* calls = nullptr;
    zrt::List<EventDelegate*>* list = nullptr;
    int32_t received = 0;
    zrt::Object* receivedObject = nullptr;
    // A property and a field of one name, with different values.
    int32_t level = 3;
    int32_t secret = 9;

    std::string Calls() const { return zrt::String::ToUTF8(calls); }
    void Note(const char* what) { calls = zrt::String::New(Calls() + what); }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }
    void D() { Note("D"); }
    void RemoveSelf()
    {
        Note("R");
        (void)EventDelegate::Remove(list, EventDelegate::New(this, "RemoveSelf"));
    }
    void AppendD()
    {
        Note("P");
        EventDelegate::Add(list, EventDelegate::New(this, "D"));
    }
    void Fail()
    {
        Note("F");
        zrt::RaiseInvalidOperationException("the probe failed");
    }
    int32_t Answer()
    {
        Note("N");
        return 5;
    }
    void Hidden() { Note("H"); }
    void Take(int32_t value) { received = value; }
    void TakeObject(zrt::Object* value) { receivedObject = value; }
    int32_t LevelProperty() { return 7; }
};
} // namespace

ZRT_BEGIN_CLASS(DelegateProbe, zrt::kGameAssemblyName, "")
    ZRT_FIELD(calls);
    ZRT_FIELD(list);
    ZRT_FIELD(received);
    ZRT_FIELD(receivedObject);
    ZRT_FIELD(level).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(secret);
    ZRT_METHOD(A).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(B).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(C).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(D).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(RemoveSelf).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(AppendD).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Fail).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Answer).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(Hidden);
    ZRT_METHOD(Take).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(TakeObject).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_NAMED("get_level", LevelProperty).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

namespace
{
class EventDelegateTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<DelegateProbe>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Probe = GameObject::New("Probe")->AddComponent<DelegateProbe>();
        m_List = zrt::List<EventDelegate*>::New();
        m_Probe->list = m_List;
    }
    EventDelegate* Add(const char* method, bool oneShot = false)
    {
        EventDelegate* entry = EventDelegate::New(m_Probe, method);
        entry->oneShot = oneShot;
        m_List->Add(entry);
        return entry;
    }
    std::string Methods()
    {
        std::string names;
        for (EventDelegate* entry : *m_List)
            names += (names.empty() ? "" : ",") + entry->methodName();
        return names;
    }
    // The message of the only entry, without its stack trace.
    static std::string OnlyMessage(const LogCapture& log)
    {
        const std::vector<CapturedLogEntry> entries = log.Entries();
        if (entries.size() != 1)
            return "(" + std::to_string(entries.size()) + " entries)";
        return entries[0].text;
    }

    DelegateProbe* m_Probe = nullptr;
    zrt::List<EventDelegate*>* m_List = nullptr;
};

TEST_F(EventDelegateTest, TheRunnerRunsInOrderAndDropsOneShotEntries)
{
    Add("A", true);
    Add("B");
    m_List->Add(nullptr);
    Add("C");
    EventDelegate::Execute(m_List);
    EXPECT_EQ(m_Probe->Calls(), "ABC");
    ASSERT_EQ(m_List->Count(), 3);
    EXPECT_EQ((*m_List)[0]->methodName(), "B");
    EventDelegate::Execute(m_List);
    EXPECT_EQ(m_Probe->Calls(), "ABCBC");
    EventDelegate::Execute(nullptr); // a missing list is empty
}

TEST_F(EventDelegateTest, EntriesThatChangeTheListDuringTheRun)
{
    // Removing itself: the entry that moved into its place runs next, not skipped.
    Add("RemoveSelf");
    Add("B");
    EventDelegate::Execute(m_List);
    EXPECT_EQ(m_Probe->Calls(), "RB");
    EXPECT_EQ(Methods(), "B");

    // Appending: the new entry runs in the same pass (once: D is not added twice).
    m_List->Clear();
    m_Probe->calls = nullptr;
    Add("AppendD");
    Add("C");
    EventDelegate::Execute(m_List);
    EXPECT_EQ(m_Probe->Calls(), "PCD");
    EXPECT_EQ(Methods(), "AppendD,C,D");
}

TEST_F(EventDelegateTest, AFailingEntryIsLoggedAndStillRemoved)
{
    Add("Fail", true);
    Add("B");
    LogCapture log;
    EventDelegate::Execute(m_List);
    EXPECT_EQ(m_Probe->Calls(), "FB");
    EXPECT_EQ(Methods(), "B");
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "the probe failed"));
}

TEST_F(EventDelegateTest, ResolutionErrorsLogTheirMessagesOnce)
{
    struct Case
    {
        const char* method;
        bool executes;
        const char* calls;
        const char* message;
    };
    const Case cases[] = {
        {"Nope", false, "", "Could not find method 'Nope' on DelegateProbe"},
        // Registered but not marked for data: out of reach of a stored name.
        {"Hidden", false, "", "Could not find method 'Hidden' on DelegateProbe"},
        // Found, but not void: logged, and still called.
        {"Answer", true, "N", "DelegateProbe.Answer must have a 'void' return type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        m_Probe->calls = nullptr;
        EventDelegate* entry = EventDelegate::New(m_Probe, c.method);
        LogCapture log;
        EXPECT_TRUE(entry->isValid()); // a named entry counts as valid when its target lives
        EXPECT_EQ(entry->Execute(), c.executes);
        EXPECT_EQ(entry->Execute(), c.executes);
        EXPECT_EQ(m_Probe->Calls(), std::string(c.calls) + c.calls);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeScriptError, c.message));
        // Naming the method again resolves again.
        entry->set_methodName(c.method);
        (void)entry->isValid();
        EXPECT_EQ(log.Count(), 2u);
    }
}

TEST_F(EventDelegateTest, BindingsReadMarkedPropertiesBeforeFields)
{
    DelegateProbe* source = GameObject::New("Source")->AddComponent<DelegateProbe>();
    EventDelegate* take = EventDelegate::New(m_Probe, "Take");
    ASSERT_EQ(take->parameters()->Length(), 1);
    EXPECT_EQ((*take->parameters())[0]->expectedType, zrt::GetCoreClasses().int32);

    (*take->parameters())[0] = EventDelegate::Parameter::New(source, "level");
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ(m_Probe->received, 7); // the property, not the field's 3

    EventDelegate::Parameter* fixed = EventDelegate::Parameter::NewValue(zrt::Box<int32_t>(11));
    (*take->parameters())[0] = fixed;
    (void)take->Execute();
    EXPECT_EQ(m_Probe->received, 11);
    EXPECT_EQ(fixed->type(), zrt::GetCoreClasses().int32);

    // Without a field name, or naming an unmarked member, the object itself is the argument.
    EventDelegate* takeObject = EventDelegate::New(m_Probe, "TakeObject");
    for (const char* field : {"", "secret"})
    {
        SCOPED_TRACE(field);
        m_Probe->receivedObject = nullptr;
        (*takeObject->parameters())[0] = EventDelegate::Parameter::New(source, field);
        EXPECT_TRUE(takeObject->Execute());
        EXPECT_EQ(m_Probe->receivedObject, source);
    }
    EXPECT_EQ(takeObject->mArgs->Length(), 1);
    EXPECT_EQ((*takeObject->mArgs)[0], nullptr); // no reference kept between calls
}

TEST_F(EventDelegateTest, AnArgumentThatDoesNotFitIsLoggedWithBothSignatures)
{
    EventDelegate* take = EventDelegate::New(m_Probe, "Take");
    (*take->parameters())[0] = EventDelegate::Parameter::NewValue(zrt::String::New("seven"));
    LogCapture log;
    EXPECT_TRUE(take->Execute());
    EXPECT_EQ(m_Probe->received, 0);
    EXPECT_EQ(
        OnlyMessage(log).rfind("Error calling DelegateProbe.Take: Object of type 'System.String' cannot be "
                               "converted to type 'System.Int32'.\n  Expected: System.Int32\n  Received: "
                               "System.String\n",
                               0),
        0u)
        << OnlyMessage(log);
}

TEST_F(EventDelegateTest, CallbacksBecomeNamedOrRawEntries)
{
    EventDelegate::Callback* ping = EventDelegate::Callback::New(m_Probe, "Hidden");
    ASSERT_NE(ping, nullptr);
    // Code reaches any registered method: the callable is kept, not looked up by name.
    EventDelegate* named = EventDelegate::Add(m_List, ping);
    EXPECT_FALSE(named->mRawDelegate);
    EXPECT_EQ(named->ToString(), "DelegateProbe/Hidden");
    EXPECT_TRUE(named->Execute());
    EXPECT_EQ(m_Probe->Calls(), "H");

    // The same callback again: the first entry comes back unchanged, also when asked one-shot.
    EXPECT_EQ(EventDelegate::Add(m_List, EventDelegate::Callback::New(m_Probe, "Hidden"), true), named);
    EXPECT_FALSE(named->oneShot);
    EXPECT_EQ(m_List->Count(), 1);

    // A function has no name to look up: it stays a raw entry, with or without a behaviour.
    EventDelegate::Callback* function = EventDelegate::Callback::New(
        [](zrt::Object* target) { static_cast<DelegateProbe*>(target)->Note("L"); }, m_Probe);
    EventDelegate* raw = EventDelegate::Add(m_List, function);
    EXPECT_TRUE(raw->mRawDelegate);
    EXPECT_EQ(raw->ToString(), "DelegateProbe/[delegate]");
    EXPECT_TRUE(raw->isValid());
    EXPECT_TRUE(raw->Execute());
    EXPECT_EQ(m_Probe->Calls(), "HL");
    EventDelegate* free = EventDelegate::Add(m_List, EventDelegate::Callback::New([](zrt::Object*) {}));
    EXPECT_EQ(free->ToString(), "[delegate]");
    EXPECT_EQ(m_List->Count(), 3);

    EXPECT_TRUE(EventDelegate::New()->Equals(nullptr));
    EXPECT_FALSE(named->Equals(nullptr));
    EXPECT_EQ(named->GetHashCode(), raw->GetHashCode());
    EXPECT_TRUE(EventDelegate::Remove(m_List, ping));
    EXPECT_FALSE(EventDelegate::Remove(m_List, ping));
    EXPECT_EQ(m_List->Count(), 2);

    LogCapture log;
    EXPECT_EQ(EventDelegate::Add(nullptr, ping), nullptr);
    EXPECT_TRUE(log.Contains(LogModeWarning, "Attempting to add a callback to a list that's null"));
}
} // namespace
