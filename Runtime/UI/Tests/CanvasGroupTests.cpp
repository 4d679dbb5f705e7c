#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/UIStartup.h"
#include "platform/script-runtime/InternalCalls.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <cstring>
#include <string>

using namespace Zemra;
using Zemra::UI::CanvasGroup;

namespace
{
std::vector<std::string>& GroupNotices()
{
    static std::vector<std::string> notices;
    return notices;
}

// Hears "OnCanvasGroupChanged" (registered under MeshFilter's ID) and records its game object.
class GroupListener : public Zemra::Component
{
    ZEMRA_DECLARE_OBJECT(GroupListener, MeshFilter, Zemra::Component, false)
public:
    GroupListener(MemoryLabel label, ObjectCreationMode mode) : Zemra::Component(label, mode) {}
    static void RegisterHandlers()
    {
        RegisterMessageHandler(
            ClassID(MeshFilter), kOnCanvasGroupChanged,
            [](Object* receiver, int32_t, MessageData&)
            { GroupNotices().push_back(std::string("OnCanvasGroupChanged ") + receiver->GetName()); },
            0);
    }
};
} // namespace

class CanvasGroupTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        RegisterUIStartup();
        ProvideClassImplementation(ClassID(MeshFilter), &GroupListener::RegisterClass,
                                   &GroupListener::RegisterHandlers);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        GroupNotices().clear();
    }
    static std::vector<std::string>& Events() { return GroupNotices(); }
    static Transform* T(GameObject* go) { return go->QueryTransform(); }
    // A game object with a listener and a reset Transform under the parent, own active flag
    // set without an activation pass.
    GameObject* NewNode(const char* name, Transform* parent = nullptr)
    {
        auto* go = static_cast<GameObject*>(Create(ClassID(GameObject)));
        go->SetName(name);
        auto* transform = static_cast<Transform*>(Create(ClassID(Transform)));
        go->AttachComponent(transform);
        transform->Reset();
        go->AddComponentInternal(static_cast<Component*>(Create(ClassID(MeshFilter))));
        go->SetSelfActiveInternal(true);
        if (parent != nullptr)
            (void)transform->SetParent(parent, kLocalPositionStays | kDisableTransformMessage);
        return go;
    }
    static void ActivateRoot(GameObject* go)
    {
        go->SetSelfActiveInternal(false);
        go->Activate();
    }
    CanvasGroup* AddGroup(GameObject* go, float alpha, bool ignoreParents = false)
    {
        auto* group = static_cast<CanvasGroup*>(Create(ClassID(CanvasGroup)));
        go->AddComponentInternal(group);
        group->SetAlpha(alpha);
        group->SetIgnoreParentGroups(ignoreParents);
        return group;
    }
};

TEST_F(CanvasGroupTest, GroupAlphaMultipliesTheEnabledGroupsUpToTheStop)
{
    GameObject* canvasGO = NewNode("canvas");
    GameObject* outerGO = NewNode("outer", T(canvasGO));
    GameObject* innerGO = NewNode("inner", T(outerGO));
    GameObject* imageGO = NewNode("image", T(innerGO));
    CanvasGroup* canvasGroup = AddGroup(canvasGO, 0.0f);
    CanvasGroup* outer = AddGroup(outerGO, 0.5f);
    CanvasGroup* inner = AddGroup(innerGO, 0.5f);
    Transform* image = T(imageGO);

    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, T(canvasGO), 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, T(canvasGO), 0.5f), 0.125f);
    // Without a stop the walk reaches the canvas's own group.
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, nullptr, 1.0f), 0.0f);
    // A stop that is not above the transform ends the walk at the top too.
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, T(NewNode("elsewhere")), 1.0f), 0.0f);

    // Ignoring the parent groups drops the groups above and the inherited alpha.
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, nullptr, 0.5f), 0.5f);
    inner->SetIgnoreParentGroups(false);
    // A disabled group counts for nothing, whatever its game object.
    outer->SetEnabled(false);
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, T(canvasGO), 1.0f), 0.5f);
    canvasGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(UI::GetGroupAlpha(image, nullptr, 1.0f), 0.5f);
}

TEST_F(CanvasGroupTest, ChangesReachTheActiveSubtreeOnly)
{
    GameObject* rootGO = NewNode("root");
    GameObject* groupGO = NewNode("group", T(rootGO));
    NewNode("leaf", T(groupGO));
    GameObject* sideGO = NewNode("side", T(rootGO));
    CanvasGroup* group = AddGroup(groupGO, 1.0f);
    ActivateRoot(rootGO);
    const auto heard = []
    {
        std::vector<std::string> out;
        for (const std::string& e : Events())
            if (e.rfind("OnCanvasGroupChanged", 0) == 0)
                out.push_back(e);
        Events().clear();
        return out;
    };
    const std::vector<std::string> subtree{"OnCanvasGroupChanged group", "OnCanvasGroupChanged leaf"};
    EXPECT_FALSE(heard().empty());
    group->SetEnabled(false);
    EXPECT_EQ(heard(), subtree);
    group->SetEnabled(true);
    EXPECT_EQ(heard(), subtree);
    (void)T(groupGO)->SetParent(T(sideGO));
    EXPECT_EQ(heard(), subtree);

    // While the game object is inactive nothing is told.
    groupGO->SetActive(false);
    heard();
    group->NotifyChanged();
    EXPECT_TRUE(heard().empty());
}

TEST_F(CanvasGroupTest, StoredFormIsAFloatAndThreeFlagsPaddedAndTheAlphaIsClamped)
{
    GameObject* go = NewNode("group");
    CanvasGroup* group = AddGroup(go, 0.25f, true);
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer(0);
        transfer.SetOutput(&sink);
        group->TransferWrite(transfer);
        (void)transfer.CompleteWriting();
    }
    // Game object (8), enabled padded (4), alpha (4), three flags and one pad byte.
    ASSERT_EQ(bytes.size(), 20u);
    float alpha;
    std::memcpy(&alpha, bytes.data() + 12, 4);
    EXPECT_EQ(alpha, 0.25f);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()), (std::vector<uint8_t>{1, 1, 1, 0}));

    for (const auto& [stored, kept] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.75f, 0.75f}})
    {
        std::memcpy(bytes.data() + 12, &stored, 4);
        auto* copy = static_cast<CanvasGroup*>(Create(ClassID(CanvasGroup)));
        MemoryCacheReader source(bytes);
        ReadTransfer read(0);
        read.SetInput(&source, 0, bytes.size());
        copy->TransferRead(read);
        EXPECT_EQ(read.EndReading(), bytes.size());
        {
            // The copy names the group's game object, which does not list it: the check joins it.
            LogCapture log;
            copy->CheckConsistency();
            EXPECT_TRUE(log.Contains(LogModeError, "does not reference component CanvasGroup"));
        }
        EXPECT_EQ(copy->GetAlpha(), kept) << stored;
        EXPECT_TRUE(copy->GetIgnoreParentGroups());
    }
}

class CanvasGroupCallTest : public MonoTest
{
protected:
    void SetUp() override
    {
        RegisterUIStartup();
        MonoTest::SetUp();
        LoadMonoManager();
        RegisterEngineInternalCalls();
    }
    static int32_t Get(const char* name, zrt::Object* self)
    {
        auto function = zrt::ResolveInternalCall<int32_t(zrt::Object*)>(name);
        EXPECT_TRUE(function) << name;
        return function ? function(self) : -1;
    }
};

TEST_F(CanvasGroupCallTest, FlagsAreReadThroughTheScriptingObject)
{
    auto* group = static_cast<CanvasGroup*>(
        CreateObjectByClassId(ClassID(CanvasGroup), 0, kMemBaseObject, CreateDefault));
    group->SetIgnoreParentGroups(true);
    zrt::Object* self = ScriptingObjectFromNative(group);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(Get("ZemraEngine.CanvasGroup::get_interactable", self), 1);
    EXPECT_EQ(Get("ZemraEngine.CanvasGroup::get_blocksRaycasts", self), 1);
    EXPECT_EQ(Get("ZemraEngine.CanvasGroup::get_ignoreParentGroups", self), 1);
}
