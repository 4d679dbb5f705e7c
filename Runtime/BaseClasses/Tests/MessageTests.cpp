#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/UserList.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"

namespace
{
std::vector<std::pair<int32_t, std::string>> gReceived; // (receiver class, handler)

template <char Tag> void Handler(Object* receiver, int32_t messageId, MessageData&)
{
    gReceived.emplace_back(receiver->GetCachedClassID(), std::string(1, Tag) + GetMessageName(messageId));
}

bool gScriptHasMethod = false;
void ScriptHandler(Object* receiver, int32_t messageId, MessageData&)
{
    gReceived.emplace_back(receiver->GetCachedClassID(), std::string("script:") + GetMessageName(messageId));
}
bool ScriptCanHandle(Object*, int32_t)
{
    return gScriptHasMethod;
}

class MessageTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // Numbered again, unbuilt: each test registers its own handlers.
        InitMessageHandlerTable();
        gReceived.clear();
    }
};
} // namespace

TEST_F(MessageTest, MessagesAreNumberedInByteWiseNameOrder)
{
    EXPECT_EQ(kForceRecreateCollider.messageId, 0);
    EXPECT_EQ(kOnAnimatorIK.messageId, 1);
    EXPECT_EQ(kOnTransformChanged.messageId, 47);
    EXPECT_EQ(kShiftLightmapIndex.messageId, 59);
    EXPECT_EQ(kOnTriggerEnter.messageId, 50);
    EXPECT_EQ(kOnCollisionEnter2D.messageId, 13);
    EXPECT_EQ(kOnDestroyedComponent.messageId, -1);
    EXPECT_EQ(GetMessageHandlerTable()->messages.size(), 60u);
    EXPECT_STREQ(GetMessageName(47), "OnTransformChanged");
    EXPECT_EQ(GetMessageParameterClassId(50), ClassID(Collider));
    EXPECT_STREQ(GetMessageRecord(38).scriptParameterTypeName, "NetworkPlayer");
    EXPECT_EQ(GetRegisteredMessages().size(), 61u);
    // The fixed IDs of the built-in records are the ones numbering gives.
    for (const MessageIdentifier* record : kBuiltinMessages)
    {
        const auto& nameToId = GetMessageHandlerTable()->nameToId;
        const auto it = nameToId.find(record->name);
        if (record->options & kNotNumbered)
            EXPECT_EQ(it, nameToId.end()) << record->name;
        else
            EXPECT_EQ(it != nameToId.end() ? it->second : -2, record->messageId) << record->name;
    }
}

TEST(MessageRuns, EachRunOfTheObjectModelStartsFromTheBuiltInMessagesAlone)
{
    static MessageIdentifier extra;
    for (int run = 0; run < 2; ++run)
    {
        RegisterObjectModelStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
        EXPECT_EQ(GetRegisteredMessages().size(), 61u) << run;
        ASSERT_NE(GetMessageHandlerTable(), nullptr);
        EXPECT_TRUE(GetMessageHandlerTable()->IsBuilt());
        RegisterMessage(extra, "OnLayersChanged", 0, 0, nullptr);
        RegisterBuiltinMessages(); // once in a run
        EXPECT_EQ(GetRegisteredMessages().size(), 62u);
        StartupDriver::Shutdown();
        EXPECT_EQ(GetMessageHandlerTable(), nullptr);
        EXPECT_TRUE(GetRegisteredMessages().empty());
    }
}

TEST_F(MessageTest, HandlersAreInheritedAndOwnHandlersWin)
{
    RegisterMessageHandler(ClassID(Renderer), kOnLayersChanged, &Handler<'R'>,
                           kOnLayersChanged.parameterClassId);
    RegisterMessageHandler(ClassID(Renderer), kOnTransformChanged, &Handler<'R'>,
                           kOnTransformChanged.parameterClassId);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnTransformChanged, &Handler<'M'>, kMessageParameterInt);
    RegisterMessageHandler(ClassID(Collider), kForceRecreateCollider, &Handler<'C'>, 0);
    BuildMessageHandlerTable();

    Object* meshRenderer = Create(ClassID(MeshRenderer));
    Object* box = Create(ClassID(BoxCollider));
    Object* gameObject = Create(ClassID(GameObject));
    MessageData data = MessageData::FromInt(1);
    meshRenderer->SendMessage(kOnLayersChanged, data);
    meshRenderer->SendMessage(kOnTransformChanged, data);
    box->SendMessage(kForceRecreateCollider, data);
    gameObject->SendMessage(kOnTransformChanged, data); // no handler: nothing
    EXPECT_EQ(gReceived,
              (std::vector<std::pair<int32_t, std::string>>{
                  {23, "ROnLayersChanged"}, {23, "MOnTransformChanged"}, {65, "CForceRecreateCollider"}}));
    EXPECT_TRUE(
        GetMessageHandlerTable()->WillHandle(box, ClassID(BoxCollider), kForceRecreateCollider.messageId));
    EXPECT_FALSE(
        GetMessageHandlerTable()->WillHandle(gameObject, ClassID(GameObject), kOnTransformChanged.messageId));
}

TEST_F(MessageTest, DeliveryToOneClassIsSwitchedOffAndOnWithoutTouchingItsSubclasses)
{
    RegisterMessageHandler(ClassID(Collider), kOnTransformChanged, &Handler<'C'>, kMessageParameterInt);
    BuildMessageHandlerTable();
    Object* box = Create(ClassID(BoxCollider));
    Object* sphere = Create(ClassID(SphereCollider));
    MessageData data = MessageData::FromInt(1);

    SetMessageHandledByClass(ClassID(BoxCollider), kOnTransformChanged, false);
    box->SendMessage(kOnTransformChanged, data);
    sphere->SendMessage(kOnTransformChanged, data);
    SetMessageHandledByClass(ClassID(BoxCollider), kOnTransformChanged, true);
    box->SendMessage(kOnTransformChanged, data);
    // A class without a handler stays off.
    SetMessageHandledByClass(ClassID(GameObject), kOnTransformChanged, true);
    EXPECT_FALSE(GetMessageHandlerTable()->HasMessageBit(ClassID(GameObject), kOnTransformChanged.messageId));
    EXPECT_EQ(gReceived, (std::vector<std::pair<int32_t, std::string>>{{135, "COnTransformChanged"},
                                                                       {65, "COnTransformChanged"}}));
}

TEST_F(MessageTest, AMismatchedParameterKindIsLoggedAndDisabled)
{
    RegisterMessageHandler(ClassID(MeshCollider), kOnDidModifyMeshDelete, &Handler<'X'>, ClassID(Component));
    LogCapture log;
    BuildMessageHandlerTable();
    EXPECT_TRUE(log.Contains(LogModeError,
                             "The message: OnDidModifyMeshDelete in the class with classID: 64 uses a "
                             "parameter type that is different from the message's parameter type: 2 != 43."));
    Object* collider = Create(ClassID(MeshCollider));
    MessageData data;
    collider->SendMessage(kOnDidModifyMeshDelete, data);
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(MessageTest, ScriptBehavioursHaveTheBitButAskTheirScript)
{
    RegisterDynamicMessageHandler(ClassID(MonoBehaviour), &ScriptHandler, &ScriptCanHandle);
    BuildMessageHandlerTable();
    Object* behaviour = Create(ClassID(MonoBehaviour));
    MessageHandler& table = *GetMessageHandlerTable();
    EXPECT_TRUE(table.HasMessageBit(ClassID(MonoBehaviour), kOnBecameVisible.messageId));
    EXPECT_FALSE(
        table.HasMessageBit(ClassID(MonoBehaviour), kOnTransformChanged.messageId)); // not for scripts
    gScriptHasMethod = false;
    EXPECT_FALSE(table.WillHandle(behaviour, ClassID(MonoBehaviour), kOnBecameVisible.messageId));
    gScriptHasMethod = true;
    EXPECT_TRUE(table.WillHandle(behaviour, ClassID(MonoBehaviour), kOnBecameVisible.messageId));
    MessageData data;
    behaviour->SendMessage(kOnBecameVisible, data);
    EXPECT_EQ(gReceived, (std::vector<std::pair<int32_t, std::string>>{{114, "script:OnBecameVisible"}}));
}

TEST_F(MessageTest, ConflictingDefinitionsAreLoggedAndTheFirstStays)
{
    static MessageIdentifier conflicting;
    static MessageIdentifier conflictingOptions;
    RegisterMessage(conflicting, "OnLayersChanged", 0, ClassID(Mesh), nullptr);
    RegisterMessage(conflictingOptions, "OnBecameVisible", 0, 0, nullptr);
    LogCapture log;
    InitMessageHandlerTable();
    EXPECT_TRUE(
        log.Contains(LogModeError, "There are conflicting definitions of the message: OnLayersChanged."));
    EXPECT_TRUE(log.Contains(LogModeError, "There are conflicting options of the message: OnBecameVisible"));
    EXPECT_EQ(GetMessageParameterClassId(kOnLayersChanged.messageId), 0);
    EXPECT_EQ(conflicting.messageId, kOnLayersChanged.messageId);
}

TEST_F(MessageTest, ANewNameThatWouldMoveTheFixedBuiltInIdsIsReported)
{
    static MessageIdentifier early;
    RegisterMessage(early, "AnEarlyName", 0, 0, nullptr);
    LogCapture log;
    InitMessageHandlerTable();
    EXPECT_EQ(early.messageId, 0);
    EXPECT_TRUE(log.Contains(
        LogModeError, "The built-in message ForceRecreateCollider has the fixed ID 0 but is numbered 1."));
}

TEST_F(MessageTest, NothingIsDeliveredBeforeTheTableIsBuilt)
{
    RegisterMessageHandler(ClassID(Camera), kOnTransformChanged, &Handler<'c'>, 0);
    Object* camera = Create(ClassID(Camera));
    MessageData data;
    camera->SendMessage(kOnTransformChanged, data);
    EXPECT_TRUE(gReceived.empty());
    BuildMessageHandlerTable();
    camera->SendMessage(kOnTransformChanged, data);
    EXPECT_EQ(gReceived.size(), 1u);
}

// ---------------------------------------------------------------------------------
// User lists

namespace
{
void CheckConsistent(const UserList& list)
{
    for (size_t i = 0; i < list.GetSize(); ++i)
    {
        const UserList::Entry& entry = list.GetEntry(i);
        if (entry.index == -1)
        {
            const UserListNode* node = static_cast<const UserListNode*>(entry.target);
            EXPECT_EQ(node->GetList(), &list);
            EXPECT_EQ(node->GetIndex(), static_cast<int32_t>(i));
        }
        else
        {
            const UserList* other = static_cast<const UserList*>(entry.target);
            ASSERT_LT(static_cast<size_t>(entry.index), other->GetSize());
            EXPECT_EQ(other->GetEntry(static_cast<size_t>(entry.index)).target, &list);
            EXPECT_EQ(other->GetEntry(static_cast<size_t>(entry.index)).index, static_cast<int32_t>(i));
        }
    }
}
} // namespace

TEST(UserList, NodesMoveBetweenListsAndBackReferencesFollow)
{
    UserList a(nullptr);
    UserList b(nullptr);
    UserListNode n1(nullptr), n2(nullptr), n3(nullptr);
    a.Add(n1);
    a.Add(n2);
    a.Add(n3);
    b.Add(n1); // leaves A: A's last entry moves into the hole
    EXPECT_EQ(a.GetSize(), 2u);
    EXPECT_EQ(a.GetEntry(0).target, &n3);
    EXPECT_EQ(n3.GetIndex(), 0);
    EXPECT_EQ(n1.GetList(), &b);
    CheckConsistent(a);
    CheckConsistent(b);
    n2.Clear();
    EXPECT_EQ(a.GetSize(), 1u);
    EXPECT_FALSE(n2.IsLinked());
    CheckConsistent(a);
}

TEST(UserList, ListsLinkBothWaysAndClearLeavesOthersConsistent)
{
    UserList a(nullptr), b(nullptr), c(nullptr), d(nullptr);
    UserListNode n1(nullptr), n2(nullptr);
    a.Add(n1);
    a.Add(n2);
    a.AddUser(b);
    EXPECT_EQ(a.GetEntry(2).index, 0);
    EXPECT_EQ(b.GetEntry(0).index, 2);
    c.AddUser(b);
    d.AddUser(a);
    a.AddUser(c);
    c.AddUser(d);
    CheckConsistent(a);
    CheckConsistent(b);
    CheckConsistent(c);
    CheckConsistent(d);
    a.Clear();
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_FALSE(n1.IsLinked());
    EXPECT_EQ(b.GetSize(), 1u);
    EXPECT_EQ(c.GetSize(), 2u);
    EXPECT_EQ(d.GetSize(), 1u);
    CheckConsistent(b);
    CheckConsistent(c);
    CheckConsistent(d);
}

namespace
{
std::vector<int32_t> gMessaged;
UserListNode* gUnlinkOnMessage = nullptr;
void RecordAndUnlink(Object* receiver, int32_t, MessageData&)
{
    gMessaged.push_back(receiver->GetInstanceID());
    if (gUnlinkOnMessage != nullptr && gUnlinkOnMessage->GetOwner() == receiver)
        gUnlinkOnMessage->Clear();
}
} // namespace

TEST_F(MessageTest, UserListSendMessageToleratesHandlersRemovingTheirLinks)
{
    RegisterMessageHandler(ClassID(Animator), kOnDidModifyMotion, &RecordAndUnlink, 0);
    BuildMessageHandlerTable();
    Object* clip = Create(ClassID(AnimationClip));
    Object* first = Create(ClassID(Animator));
    Object* second = Create(ClassID(Animator));
    Object* third = Create(ClassID(Animator));
    UserList users(clip);
    UserListNode n1(first), n2(second), n3(third);
    users.Add(n1);
    users.Add(n2);
    users.Add(n3);
    gMessaged.clear();
    gUnlinkOnMessage = &n3; // the last user drops its link while being messaged
    users.SendMessage(kOnDidModifyMotion);
    gUnlinkOnMessage = nullptr;
    EXPECT_EQ(gMessaged, (std::vector<int32_t>{third->GetInstanceID(), second->GetInstanceID(),
                                               first->GetInstanceID()}));
    EXPECT_EQ(users.GetSize(), 2u);
}
