#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

using namespace Zemra;

namespace
{
// A native behaviour (registered under Light's ID) that takes part in all three passes.
class TestBehaviour : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(TestBehaviour, Light, Behaviour, false)
public:
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }
    ~TestBehaviour() override { RemoveNodes(); }
    void AddToManager() override
    {
        ++adds;
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
        GetFixedBehaviourManager().AddBehaviour(m_FixedNode, order);
        GetLateBehaviourManager().AddBehaviour(m_LateNode, order);
    }
    void RemoveFromManager() override
    {
        ++removes;
        RemoveNodes();
    }
    void Update() override { Hook("U", onUpdate); }
    void FixedUpdate() override { Hook("F", nullptr); }
    void LateUpdate() override { Hook("L", nullptr); }

    const BehaviourListNode& UpdateNode() const { return m_UpdateNode; }
    // The update pass calls it through its list ("D" events) until it declines.
    void MakeDirect() { m_UpdateNode.SetDirectCall({&RunDirect, this, nullptr, nullptr}); }
    bool declines = false;
    std::string label;
    int32_t order = -1;
    int adds = 0;
    int removes = 0;
    std::function<void()> onUpdate;

private:
    static size_t RunDirect(const BehaviourList& list, size_t slot)
    {
        for (; slot < list.GetSlotCount(); ++slot)
        {
            const BehaviourList::Entry& entry = list.At(slot);
            if (entry.owner == nullptr)
                continue;
            auto* behaviour = static_cast<TestBehaviour*>(entry.direct.target);
            if (entry.direct.run != &RunDirect || behaviour->declines)
                break;
            behaviour->Hook("D", behaviour->onUpdate);
        }
        return slot;
    }
    void Hook(const char* pass, const std::function<void()>& action)
    {
        GameCodeTesting::Events().push_back(std::string(pass) + label);
        if (action)
            action();
    }
    void RemoveNodes()
    {
        m_UpdateNode.RemoveFromList();
        m_FixedNode.RemoveFromList();
        m_LateNode.RemoveFromList();
    }
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};

class BehaviourTest : public GameCodeTest
{
protected:
    void SetUp() override
    {
        ProvideClassImplementation(ClassID(Light), &TestBehaviour::RegisterClass);
        GameCodeTest::SetUp();
        m_GO = NewNode("go");
        ActivateRoot(m_GO);
        Events().clear();
    }
    TestBehaviour* Add(const char* label, int32_t order = -1, GameObject* go = nullptr)
    {
        auto* behaviour = static_cast<TestBehaviour*>(Create(ClassID(Light)));
        behaviour->label = label;
        behaviour->order = order;
        (go != nullptr ? go : m_GO)->AddComponentInternal(behaviour);
        return behaviour;
    }
    std::vector<std::string> RunUpdate()
    {
        Events().clear();
        GetBehaviourManager().Update();
        return Events();
    }
    GameObject* m_GO = nullptr;
};
using Names = std::vector<std::string>;
} // namespace

TEST_F(BehaviourTest, EnabledStateFollowsTheGameObjectsActivity)
{
    TestBehaviour* b = Add("a");
    EXPECT_TRUE(b->IsAddedToManager());
    EXPECT_EQ(b->adds, 1);
    b->SetEnabled(true); // already enabled: no manager call
    EXPECT_EQ(b->adds, 1);
    b->SetEnabled(false);
    b->SetEnabled(false);
    EXPECT_EQ(b->removes, 1);
    EXPECT_FALSE(b->IsAddedToManager());

    GameObject* inactive = NewNode("inactive");
    inactive->SetSelfActiveInternal(false);
    TestBehaviour* c = Add("c", -1, inactive);
    EXPECT_FALSE(c->IsAddedToManager());
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_TRUE(c->GetEnabled());
    EXPECT_FALSE(c->IsAddedToManager());
    inactive->Activate();
    EXPECT_TRUE(c->IsAddedToManager());
    EXPECT_EQ(RunUpdate(), (Names{"Uc"}));
    inactive->SetActive(false);
    EXPECT_FALSE(c->IsAddedToManager());
    EXPECT_TRUE(c->GetEnabled());
    EXPECT_TRUE(RunUpdate().empty());
}

TEST_F(BehaviourTest, PassesRunInExecutionOrderThenRegistrationOrder)
{
    Add("late", 5);
    Add("first", -1);
    Add("second", -1);
    Add("zero", 0);
    EXPECT_EQ(RunUpdate(), (Names{"Ufirst", "Usecond", "Uzero", "Ulate"}));
    EXPECT_EQ(RunUpdate(), (Names{"Ufirst", "Usecond", "Uzero", "Ulate"}));
    Events().clear();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetUpdateManager().Update();
    EXPECT_EQ(Events(),
              (Names{"Ffirst", "Fsecond", "Fzero", "Flate", "Lfirst", "Lsecond", "Lzero", "Llate"}));
}

TEST_F(BehaviourTest, PassesTolerateChangesMadeByTheirCalls)
{
    TestBehaviour* a = Add("a");
    TestBehaviour* b = Add("b");
    TestBehaviour* c = Add("c");
    TestBehaviour* added = nullptr;
    // a adds a behaviour of the same order: first called in the next pass.
    a->onUpdate = [&]
    {
        if (added == nullptr)
            added = Add("new");
    };
    EXPECT_EQ(RunUpdate(), (Names{"Ua", "Ub", "Uc"}));
    EXPECT_EQ(RunUpdate(), (Names{"Ua", "Ub", "Uc", "Unew"}));

    // b disables c (later in the pass) and itself.
    b->onUpdate = [&]
    {
        c->SetEnabled(false);
        b->SetEnabled(false);
    };
    EXPECT_EQ(RunUpdate(), (Names{"Ua", "Ub", "Unew"}));
    EXPECT_EQ(RunUpdate(), (Names{"Ua", "Unew"}));

    // a disables and re-enables itself: called once now, at the end of its order afterwards.
    b->onUpdate = nullptr;
    a->onUpdate = [&]
    {
        a->SetEnabled(false);
        a->SetEnabled(true);
    };
    EXPECT_EQ(RunUpdate(), (Names{"Ua", "Unew"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(RunUpdate(), (Names{"Unew", "Ua"}));
}

// Behaviours whose lists keep direct calls run through them, in the list's order with the
// others; one that declines gets its hook; changes the calls make are followed as by the hooks,
// and a node taken out and in again starts without its direct call.
TEST_F(BehaviourTest, DirectCallsRunInOrderAndHandDeclinedSlotsToTheHook)
{
    TestBehaviour* a = Add("a");
    TestBehaviour* b = Add("b");
    TestBehaviour* c = Add("c");
    Add("d");
    TestBehaviour* e = Add("e");
    EXPECT_EQ(RunUpdate(), (Names{"Ua", "Ub", "Uc", "Ud", "Ue"}));
    for (TestBehaviour* direct : {a, b, c, e})
        direct->MakeDirect();
    b->declines = true;
    EXPECT_EQ(RunUpdate(), (Names{"Da", "Ub", "Dc", "Ud", "De"}));

    // a's call disables c (later in the pass) and adds a behaviour; e goes off and on again
    // between passes: it comes last, through its hook.
    TestBehaviour* added = nullptr;
    a->onUpdate = [&]
    {
        c->SetEnabled(false);
        if (added == nullptr)
            added = Add("new");
    };
    e->SetEnabled(false);
    e->SetEnabled(true);
    EXPECT_EQ(RunUpdate(), (Names{"Da", "Ub", "Ud", "Ue"}));
    EXPECT_EQ(RunUpdate(), (Names{"Da", "Ub", "Ud", "Ue", "Unew"}));
}

// A pass over more behaviours than the pass looks ahead: slots cleared ahead of the call, near and
// far, and among the last few, are passed over; one added in the pass runs in the next.
TEST_F(BehaviourTest, LongPassesPassOverBehavioursRemovedAhead)
{
    std::vector<TestBehaviour*> behaviours;
    for (const char* label : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
        behaviours.push_back(Add(label));
    TestBehaviour* added = nullptr;
    behaviours[1]->onUpdate = [&]
    {
        for (int gone : {2, 3, 5, 8})
            behaviours[size_t(gone)]->SetEnabled(false);
        if (added == nullptr)
            added = Add("new");
    };
    behaviours[6]->onUpdate = [&] { behaviours[9]->SetEnabled(false); };
    EXPECT_EQ(RunUpdate(), (Names{"U0", "U1", "U4", "U6", "U7"}));
    behaviours[1]->onUpdate = nullptr;
    behaviours[6]->onUpdate = nullptr;
    behaviours[3]->SetEnabled(true);
    EXPECT_EQ(RunUpdate(), (Names{"U0", "U1", "U4", "U6", "U7", "Unew", "U3"}));
}

TEST_F(BehaviourTest, DeactivationRemovesAndManagerDestructionUnlinks)
{
    TestBehaviour* a = Add("a");
    TestBehaviour* b = Add("b");
    m_GO->SetActive(false);
    EXPECT_FALSE(a->IsAddedToManager());
    EXPECT_EQ(a->removes, 1);
    m_GO->SetActive(true);
    EXPECT_TRUE(b->IsAddedToManager());

    Behaviour::StaticCleanup();
    EXPECT_FALSE(a->UpdateNode().IsInList());
    EXPECT_FALSE(b->UpdateNode().IsInList());
    Behaviour::StaticInitialize();
}

TEST_F(BehaviourTest, EnabledFlagIsOneBytePaddedToFour)
{
    TestBehaviour* a = Add("a");
    a->SetEnabled(false);
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    a->TransferWrite(write);
    (void)write.CompleteWriting();
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[8], 0);

    bytes[8] = 1;
    auto* copy = static_cast<TestBehaviour*>(Create(ClassID(Light)));
    copy->SetEnabled(false);
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    copy->TransferRead(read);
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_TRUE(copy->GetEnabled());
    EXPECT_EQ(copy->GetGameObjectPtr(), m_GO);
}
