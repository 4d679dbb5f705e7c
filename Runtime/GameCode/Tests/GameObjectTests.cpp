#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "testing/LogCapture.h"

#include <cstring>
#include <functional>
#include <thread>

using namespace Zemra;
using GameCodeTesting::Recorder;

namespace
{
std::vector<uint8_t> Write(Object& object, int32_t flags = 0)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(flags);
    transfer.SetOutput(&sink);
    object.TransferWrite(transfer);
    (void)transfer.CompleteWriting();
    return bytes;
}

void Read(Object& object, const std::vector<uint8_t>& bytes, int32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(flags);
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
}

template <class T> void Put(std::vector<uint8_t>& out, T value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

std::vector<std::string> Filter(const std::vector<std::string>& events, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    return out;
}

std::vector<std::string> ActiveNames(const ActiveListNode& head)
{
    std::vector<std::string> names;
    for (const ActiveListNode* node = head.next; node != &head; node = node->next)
        names.push_back(node->owner->GetName());
    return names;
}
} // namespace

TEST_F(GameCodeTest, GameObjectLayoutMatchesTheDocumentedBytesAndRoundTrips)
{
    GameObject* go = NewNode("Heroes");
    Recorder* recorder = AddRecorder(go);
    go->SetLayer(5);
    go->SetTag(7);
    const int32_t transformId = T(go)->GetInstanceID();

    // Hand-typed from the layout: count, (class ID, file ID, path ID) pairs, layer, name
    // padded to 4, tag, active byte with no padding after it.
    std::vector<uint8_t> expected;
    Put<int32_t>(expected, 2);
    Put<int32_t>(expected, 4);
    Put<int32_t>(expected, transformId);
    Put<int32_t>(expected, 0);
    Put<int32_t>(expected, 33);
    Put<int32_t>(expected, recorder->GetInstanceID());
    Put<int32_t>(expected, 0);
    Put<uint32_t>(expected, 5);
    Put<int32_t>(expected, 6);
    expected.insert(expected.end(), {'H', 'e', 'r', 'o', 'e', 's', 0, 0});
    Put<uint16_t>(expected, 7);
    Put<uint8_t>(expected, 1);
    EXPECT_EQ(Write(*go), expected);

    GameObject* copy = NewGameObject("");
    Read(*copy, expected);
    EXPECT_STREQ(copy->GetName(), "Heroes");
    EXPECT_EQ(copy->GetLayer(), 5u);
    EXPECT_EQ(copy->GetTag(), 7);
    EXPECT_TRUE(copy->IsSelfActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_TRUE(copy->GetComponentContainerInternal()[1].second.HoldsInstanceID());
    EXPECT_EQ(copy->GetComponentClassIDAtIndex(1), 33);
    EXPECT_EQ(copy->GetComponentAtIndex(1), recorder);

    // The component's form is its game-object reference alone; 0x4000 leaves out references.
    std::vector<uint8_t> componentBytes;
    Put<int32_t>(componentBytes, go->GetInstanceID());
    Put<int32_t>(componentBytes, 0);
    EXPECT_EQ(Write(*recorder), componentBytes);
    EXPECT_EQ(Write(*go, kPerformUnloadDependencyTracking).size(), expected.size() - 28);
}

TEST_F(GameCodeTest, GameObjectTypeTreeNamesItsFieldsInOrder)
{
    GameObject* go = NewNode("A");
    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, go, sizeof(GameObject));
    transfer.BeginNode("Base", "GameObject", go, 0);
    go->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(tree.m_Version, 4);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Component:vector", "m_Layer:unsigned int", "m_Name:string",
                                               "m_Tag:UInt16", "m_IsActive:bool"}));
    EXPECT_EQ(tree.m_Children[0]->m_MetaFlag & 0x10041, 0x10041); // hidden, strong, not animated
}

TEST_F(GameCodeTest, ActivatingAParentAwakesTheWholeSubtreeInOneQueue)
{
    GameObject* parent = NewNode("parent");
    parent->SetSelfActiveInternal(false);
    GameObject* child = NewNode("child", T(parent));
    child->SetSelfActiveInternal(false);
    AddRecorder(parent);
    AddRecorder(child);
    Events().clear();

    child->Activate(); // parent inactive: own flag only
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(Events().empty());

    // The child's awake sees its parent already active: nothing is awoken mid-pass.
    bool parentActiveSeenByChild = false;
    static_cast<Recorder*>(child->GetComponentAtIndex(1))->onAwake = [&]
    { parentActiveSeenByChild = parent->IsActive(); };
    parent->Activate();
    EXPECT_TRUE(parentActiveSeenByChild);
    // The Transforms are awoken too (class order): they notify the recorders first.
    EXPECT_EQ(Filter(Events(), "awake"), (std::vector<std::string>{"awake child 8", "awake parent 8"}));
    EXPECT_EQ(ActiveNames(GetActiveGameObjectLists()->untagged),
              (std::vector<std::string>{"child", "parent"}));
}

TEST_F(GameCodeTest, DeactivationReachesTheDeepestObjectsFirst)
{
    GameObject* root = NewNode("root");
    GameObject* mid = NewNode("mid", T(root));
    GameObject* leaf = NewNode("leaf", T(mid));
    GameObject* sibling = NewNode("sibling", T(root));
    for (GameObject* go : {root, mid, leaf, sibling})
        AddRecorder(go);
    EXPECT_TRUE(leaf->IsActive());
    Events().clear();
    root->SetActive(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"deactivate leaf 0", "deactivate mid 0",
                                                  "deactivate sibling 0", "deactivate root 0"}));
    EXPECT_FALSE(leaf->IsActive());
    EXPECT_TRUE(leaf->IsSelfActive());
}

TEST_F(GameCodeTest, ReentrantActivationIsRefusedAndTheOuterPassCompletes)
{
    GameObject* root = NewNode("root");
    GameObject* child = NewNode("child", T(root));
    root->Activate();
    Recorder* recorder = AddRecorder(root);
    AddRecorder(child);
    recorder->onDeactivate = [&] { root->SetActive(true); };
    Events().clear();
    LogCapture log;
    root->SetActive(false);
    EXPECT_TRUE(log.Contains(LogModeError, "GameObject is already being activated or deactivated."));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"deactivate child 0", "deactivate root 0"}));
    EXPECT_FALSE(root->IsActive());
    // Activate changed the own flag before its (refused) pass: it stays changed.
    EXPECT_TRUE(root->IsSelfActive());
}

TEST_F(GameCodeTest, PersistentGameObjectsAreNeverActiveAndUnknownParentChangeDoesNothing)
{
    GameObject* go = NewNode("p");
    go->SetPersistent(true);
    EXPECT_FALSE(go->IsActive());
    // Never computed since the last pass: a parent change does nothing.
    GameObject* other = NewNode("other");
    other->SetSelfActiveInternal(true);
    EXPECT_FALSE(other->IsActiveCacheKnown());
    other->TransformParentHasChanged();
    EXPECT_FALSE(other->IsActiveCacheKnown());
}

TEST_F(GameCodeTest, LayerRangeAndTagListMembership)
{
    GameObject* go = NewNode("go");
    ActivateRoot(go);
    LogCapture log;
    struct Case
    {
        uint32_t layer;
        uint32_t expected;
        bool error;
    };
    for (const Case& c :
         {Case{31, 31, false}, Case{32, 31, true}, Case{uint32_t(-1), 31, true}, Case{0, 0, false}})
    {
        const size_t before = log.Count();
        go->SetLayer(c.layer);
        EXPECT_EQ(go->GetLayer(), c.expected) << c.layer;
        EXPECT_EQ(log.Count() > before, c.error) << c.layer;
    }
    EXPECT_TRUE(log.Contains(LogModeError, "The layer needs to be in the range [0...31]"));

    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    go->SetTag(3);
    EXPECT_EQ(ActiveNames(lists->tagged), (std::vector<std::string>{"go"}));
    EXPECT_TRUE(ActiveNames(lists->untagged).empty());
    go->SetActive(false);
    go->SetTag(0);
    EXPECT_TRUE(ActiveNames(lists->tagged).empty());
    EXPECT_TRUE(ActiveNames(lists->untagged).empty());
}

TEST_F(GameCodeTest, MessagesReachOnlyHandlingComponentsAndMasksFollowDestruction)
{
    GameObject* go = NewNode("go");
    go->Activate();
    Recorder* recorder = AddRecorder(go);
    EXPECT_TRUE(Events().end() != std::find(Events().begin(), Events().end(), "OnDidAddComponent go"));
    EXPECT_TRUE(go->WillHandleMessage(kOnTransformChanged));
    EXPECT_FALSE(go->WillHandleMessage(kOnApplicationQuit));
    // The Transform listens for its game object's "OnTransformChanged" handlers.
    EXPECT_EQ(go->GetSupportedMessages(), 8u);
    EXPECT_EQ(T(go)->GetSupportsTransformChanged(), 8);
    Events().clear();
    MessageData data;
    recorder->SendMessage(kOnLayersChanged, data);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnLayersChanged go"}));

    go->WillDestroyGameObject();
    go->UpdateSupportedMessages();
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
    EXPECT_EQ(recorder->GetGameObjectPtr(), nullptr);
    EXPECT_STREQ(recorder->GetName(), "MeshFilter");
}

TEST_F(GameCodeTest, QueriesTestTheStoredClassId)
{
    GameObject* go = NewNode("go");
    AddRecorder(go);
    AddRecorder(go);
    EXPECT_EQ(go->QueryComponentByExactClassId(ClassID(Component)), nullptr);
    EXPECT_EQ(go->QueryComponentDerivedFrom(ClassID(Component)), T(go));
    EXPECT_EQ(go->CountComponentsDerivedFrom(ClassID(Component)), 3u);
    EXPECT_EQ(go->CountComponentsDerivedFrom(ClassID(MeshFilter)), 2u);
    EXPECT_EQ(go->GetComponentIndex(go->GetComponentAtIndex(2)), 2);
    go->SetHideFlags(kHideInHierarchy);
    EXPECT_EQ(go->GetComponentAtIndex(2)->GetHideFlags(), uint32_t(kHideInHierarchy));
}

TEST_F(GameCodeTest, AnEntryWhoseObjectIsNotOfItsRecordedClassResolvesToNothing)
{
    // A damaged file can record the transform's class for another component.
    GameObject* go = NewNode("go");
    Component* recorder = AddRecorder(go);
    GameObject::Container& entries = go->GetComponentContainerInternal();
    ASSERT_EQ(entries[0].first, ClassID(Transform));
    const GameObject::ComponentPair kept = entries[0];
    entries[0].second = LazyObjectPtr<Component>(recorder);
    EXPECT_EQ(go->QueryTransform(), nullptr);
    EXPECT_EQ(go->QueryComponentByExactClassId(ClassID(Transform)), nullptr);
    EXPECT_EQ(go->GetComponentAtIndex(0), nullptr);
    EXPECT_EQ(go->GetComponentAtIndex(1), recorder);
    entries[0] = kept;
    EXPECT_EQ(go->QueryTransform(), T(go));
}

TEST_F(GameCodeTest, FindActiveGameObjectByPathMatchesWholeSegments)
{
    GameObject* player = NewNode("Player");
    GameObject* two = NewNode("2", T(player));
    GameObject* weapon = NewNode("Weapon", T(two));
    GameObject* other = NewNode("Player2");
    other->SetSelfActiveInternal(false);
    ActivateRoot(player);
    struct Case
    {
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {{"Player", T(player)},      {"Player/2", T(two)},   {"/Player/2/Weapon", T(weapon)},
                          {"Player2", nullptr},       {"/2", nullptr},        {"", nullptr},
                          {"Player/Weapon", nullptr}, {"2/Weapon", T(weapon)}};
    for (const Case& c : cases)
        EXPECT_EQ(FindActiveGameObjectByPath(c.path), c.expected) << c.path;
    other->Activate();
    EXPECT_EQ(FindActiveGameObjectByPath("Player2"), T(other));
    weapon->SetActive(false);
    EXPECT_EQ(FindActiveGameObjectByPath("Player/2/Weapon"), nullptr);
}

TEST_F(GameCodeTest, HierarchyChangesFromAnotherThreadAreReportedInDebugBuilds)
{
    GameObject* root = NewNode("root");
    GameObject* child = NewNode("child");
    struct Case
    {
        const char* operation;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"GameObject activation", [&] { child->SetActive(!child->IsActive()); }},
        {"Transform::SetParent", [&] { (void)T(child)->SetParent(T(root)); }},
        {"AddComponent",
         [&]
         {
             std::string error;
             AddComponent(*root, ClassID(MeshFilter), nullptr, error);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        LogCapture log;
        c.call(); // the test's own thread is the recorded main thread
        EXPECT_FALSE(log.Contains(LogModeError, "is for the main thread only"));
#if ZEMRA_DEBUG_CHECKS
        EXPECT_DEATH(std::thread(c.call).join(), std::string(c.operation) + " is for the main thread only");
#else
        std::thread(c.call).join();
        EXPECT_FALSE(log.Contains(LogModeError, "is for the main thread only"));
#endif
    }
}
