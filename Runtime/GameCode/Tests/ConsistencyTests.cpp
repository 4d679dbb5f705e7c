#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "testing/LogCapture.h"

using namespace Zemra;

namespace
{
std::vector<int32_t> StoredClassIds(GameObject* go)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        ids.push_back(go->GetComponentClassIDAtIndex(i));
    return ids;
}
} // namespace

TEST_F(GameCodeTest, MissingTransformIsAddedFirst)
{
    GameObject* go = NewGameObject("bare");
    AddRecorder(go);
    LogCapture log;
    go->CheckConsistency();
    EXPECT_TRUE(
        log.Contains(LogModeError, "Transform component could not be found on game object. Adding one!"));
    ASSERT_EQ(StoredClassIds(go), (std::vector<int32_t>{ClassID(Transform), ClassID(MeshFilter)}));
    Transform* added = go->QueryTransform();
    EXPECT_EQ(added->GetLocalScale(), Vector3f(1, 1, 1));
    m_Created.push_back(added);
}

TEST_F(GameCodeTest, DuplicateTransformsMergeIntoTheFirst)
{
    GameObject* go = NewNode("go");
    GameObject* parent = NewNode("parent");
    auto* second =
        static_cast<Transform*>(CreateObjectByClassId(ClassID(Transform), 0, kMemBaseObject, CreateDefault));
    second->Reset();
    go->AttachComponent(second);
    GameObject* child = NewNode("child", second);
    ASSERT_TRUE(second->SetParent(T(parent), kLocalPositionStays));
    const int32_t secondId = second->GetInstanceID();

    LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(FindObjectNoLock(secondId), nullptr);
    EXPECT_EQ(T(child)->GetParent(), T(go));
    EXPECT_EQ(T(go)->GetChild(0), T(child));
    // The first had no parent: it takes the second's place under "parent".
    EXPECT_EQ(T(go)->GetParent(), T(parent));
    EXPECT_EQ(T(parent)->GetChildrenCount(), 1);
    EXPECT_EQ(T(parent)->GetChild(0), T(go));
}

TEST_F(GameCodeTest, TransformAndRectTransformKeepTheRectTransform)
{
    for (bool preferPlain : {false, true})
    {
        GameObject* go = NewNode("go");
        T(go)->SetLocalPosition(Vector3f(3, 4, 5));
        T(go)->SetLocalScale(Vector3f(2, 2, 2));
        Transform* plain = T(go);
        auto* rect = static_cast<UI::RectTransform*>(Create(ClassID(RectTransform)));
        go->AttachComponent(rect);
        m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), plain), m_Created.end());
        go->EnsureSingleTransformFirst(preferPlain, true);
        // Prefer-plain keeps the later one: the RectTransform here in both cases.
        ASSERT_EQ(StoredClassIds(go), (std::vector<int32_t>{ClassID(RectTransform)}));
        EXPECT_EQ(go->QueryTransform(), rect);
        EXPECT_EQ(rect->GetLocalScale(), Vector3f(2, 2, 2));
        EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(3, 4));
        EXPECT_EQ(rect->GetLocalPosition().z, 5.0f);
    }
}

TEST_F(GameCodeTest, PreferPlainTransformKeepsTheAddedTransform)
{
    GameObject* go = NewNode("go", nullptr, ClassID(RectTransform));
    Transform* rect = T(go);
    auto* plain = static_cast<Transform*>(Create(ClassID(Transform)));
    plain->Reset();
    go->AttachComponent(plain);
    m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), rect), m_Created.end());
    go->EnsureSingleTransformFirst(true, true);
    EXPECT_EQ(StoredClassIds(go), (std::vector<int32_t>{ClassID(Transform)}));
    EXPECT_EQ(go->QueryTransform(), plain);
}

TEST_F(GameCodeTest, BrokenBackReferencesAreMendedOrDropped)
{
    GameObject* go = NewNode("go");
    GameObject* owner = NewNode("owner");
    GameCodeTesting::Recorder* orphan = AddRecorder(go);
    GameCodeTesting::Recorder* claimed = AddRecorder(go);
    orphan->SetGameObjectInternal(nullptr);
    claimed->SetGameObjectInternal(owner);
    LazyObjectPtr<Component> missing;
    missing.SetInstanceID(424242);
    auto& list = go->GetComponentContainerInternal();
    list.insert(list.begin() + 1, {ClassID(MeshFilter), missing});

    LogCapture log;
    go->CheckConsistency();
    EXPECT_TRUE(log.Contains(
        LogModeError, "Component MeshFilter could not be loaded when loading game object. Cleaning up!"));
    EXPECT_TRUE(
        log.Contains(LogModeError, "Component (MeshFilter) has a broken GameObject reference. Fixing!"));
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to load component (MeshFilter)! Removing it!"));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(StoredClassIds(go), (std::vector<int32_t>{ClassID(Transform), ClassID(MeshFilter)}));
    EXPECT_EQ(go->GetComponentAtIndex(1), orphan);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    EXPECT_EQ(claimed->GetHideFlags(), 13u);

    // The claimed component is not listed by its owner: its own check adds it there.
    LogCapture log2;
    claimed->CheckConsistency();
    EXPECT_TRUE(log2.Contains(
        LogModeError, "CheckConsistency: GameObject does not reference component MeshFilter. Fixing."));
    EXPECT_EQ(owner->GetComponentIndex(claimed), 1);
}

TEST_F(GameCodeTest, TransformLaterInTheListIsSwappedFirstAndPersistentDuplicatesStay)
{
    GameObject* go = NewGameObject("go");
    GameCodeTesting::Recorder* a = AddRecorder(go);
    GameCodeTesting::Recorder* b = AddRecorder(go);
    auto* transform = static_cast<Transform*>(Create(ClassID(Transform)));
    go->AttachComponent(transform);
    go->CheckConsistency();
    EXPECT_EQ(go->GetComponentAtIndex(0), transform);
    EXPECT_EQ(go->GetComponentAtIndex(1), b);
    EXPECT_EQ(go->GetComponentAtIndex(2), a);

    auto* duplicate = static_cast<Transform*>(Create(ClassID(Transform)));
    go->AttachComponent(duplicate);
    go->SetPersistent(true);
    go->CheckConsistency();
    EXPECT_EQ(go->GetComponentCount(), 4);
    go->SetPersistent(false);
}
