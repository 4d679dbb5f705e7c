// A small scene read through the persistent manager with the real game-object classes:
// game objects with transforms and parents, placeholder components (a renderer and a
// script behaviour no area implements yet), and a component in another file.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/SmallStack.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace Zemra;

namespace
{
class SceneLoadingTest : public GameCodeTest
{
protected:
    void SetUp() override
    {
        GameCodeTest::SetUp();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-scene-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_DataFolder = pattern;
        SettingsTesting::Set("folders.data", m_DataFolder);
    }
    void TearDown() override
    {
        SettingsTesting::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_DataFolder, ignored);
        GameCodeTest::TearDown();
    }

    // level0: 1 "root" (Transform 2, MeshRenderer 6, the behaviour in the other file),
    //         3 "child" of root (Transform 4, MeshRenderer 5).
    // sharedassets0.assets: 2 a script behaviour listed by "root" (a reference from the
    // level into another file; assets never point back into a level).
    // Both placeholder kinds carry data of their own after their base's fields.
    void WriteScene()
    {
        GameObject* root = NewNode("root");
        GameObject* child = NewNode("child", T(root));
        T(child)->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        auto* childRenderer = static_cast<Component*>(Create(ClassID(MeshRenderer)));
        child->AddComponentInternal(childRenderer);
        auto* rootRenderer = static_cast<Component*>(Create(ClassID(MeshRenderer)));
        root->AddComponentInternal(rootRenderer);
        auto* behaviour = static_cast<Component*>(Create(ClassID(MonoBehaviour)));
        root->AddComponentInternal(behaviour);

        const std::vector<uint8_t> rendererData =
            ByteStreamBuilder().Bool(true).Align4().I32(1).PPtr(0, 0).Data();
        const std::vector<uint8_t> scriptData =
            ByteStreamBuilder().PPtr(0, 0).String("Spinner").I32(7).Data();

        SerializedFileBuilder level;
        level.AddExternal("sharedassets0.assets");
        level.MapReference(root->GetInstanceID(), 0, 1)
            .MapReference(T(root)->GetInstanceID(), 0, 2)
            .MapReference(child->GetInstanceID(), 0, 3)
            .MapReference(T(child)->GetInstanceID(), 0, 4)
            .MapReference(childRenderer->GetInstanceID(), 0, 5)
            .MapReference(rootRenderer->GetInstanceID(), 0, 6)
            .MapReference(behaviour->GetInstanceID(), 1, 2);
        level.AddObject(1, *root);
        level.AddObject(2, *T(root));
        level.AddObject(3, *child);
        level.AddObject(4, *T(child));
        for (auto [local, renderer] : {std::pair<int64_t, Component*>{5, childRenderer}, {6, rootRenderer}})
        {
            std::vector<uint8_t>& bytes = level.AddObject(local, *renderer).bytes;
            bytes.insert(bytes.end(), rendererData.begin(), rendererData.end());
        }
        ASSERT_TRUE(level.WriteToFile(m_DataFolder + "/level0"));

        SerializedFileBuilder shared;
        std::vector<uint8_t>& bytes = shared.AddObject(2, *behaviour).bytes;
        bytes.insert(bytes.end(), scriptData.begin(), scriptData.end());
        ASSERT_TRUE(shared.WriteToFile(m_DataFolder + "/sharedassets0.assets"));

        // Only what is read back from the files remains.
        for (Object* object : std::vector<Object*>(m_Created))
            Delete(object);
    }

    // Reads the level as the player does: the whole file on the loading thread with
    // preallocated instance IDs, then registered and awoken on the main thread.
    void LoadLevel()
    {
        const int32_t locals[6] = {1, 2, 3, 4, 5, 6};
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        std::thread loader(
            [&]
            {
                EXPECT_TRUE(GetPersistentManager().LoadFileCompletelyThreaded("level0", locals, m_Ids, 6,
                                                                              true, nullptr));
                GetPersistentManager().MoveThreadLoadedToQueue(queue);
            });
        loader.join();
        queue.RegisterInstanceIDs();
        AwakeQueuedObjectsForLevel(queue);
    }
    GameObject* LoadedGameObject(int64_t localId) { return PPtr<GameObject>(m_Ids[localId - 1]); }

    int32_t m_Ids[6] = {};

    std::string m_DataFolder;
};

TEST_F(SceneLoadingTest, ASceneWithPlaceholderComponentsLoadsActivatesAnswersQueriesAndIsDestroyed)
{
    WriteScene();
    LogCapture log;
    LoadLevel();
    GameObject* root = LoadedGameObject(1);
    ASSERT_NE(root, nullptr);
    root->SetActive(false);
    root->SetActive(true);

    struct Expected
    {
        int64_t localId;
        const char* name;
        int64_t parentLocalId; // 0: a root
        int componentCount;
        Vector3f localPosition;
    };
    const Expected expected[] = {
        {1, "root", 0, 3, Vector3f(0.0f, 0.0f, 0.0f)},
        {3, "child", 1, 2, Vector3f(1.0f, 2.0f, 3.0f)},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        GameObject* go = LoadedGameObject(e.localId);
        ASSERT_NE(go, nullptr);
        EXPECT_GT(go->GetInstanceID(), 0);
        EXPECT_FALSE(go->IsPersistent()); // a level's objects belong to the running world
        EXPECT_STREQ(go->GetName(), e.name);
        EXPECT_TRUE(go->IsActive());
        ASSERT_EQ(go->GetComponentCount(), e.componentCount);
        Transform* transform = go->QueryTransform();
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->GetLocalPosition().z, e.localPosition.z);
        Transform* parent = transform->GetParent();
        EXPECT_EQ(parent != nullptr ? parent->GetGameObjectPtr() : nullptr,
                  e.parentLocalId != 0 ? LoadedGameObject(e.parentLocalId) : nullptr);

        // The placeholder renderer is a real Component of its game object.
        Component* renderer = go->QueryComponentByExactClassId(ClassID(MeshRenderer));
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(IsPlaceholderClass(renderer->GetClassID()));
        EXPECT_EQ(renderer->GetGameObjectPtr(), go);
        EXPECT_STREQ(renderer->GetName(), e.name);
        EXPECT_EQ(go->QueryComponent<Component>(), transform); // the Transform comes first
    }
    EXPECT_EQ(LoadedGameObject(3)->QueryTransform()->GetParent(), root->QueryTransform());
    EXPECT_EQ(root->QueryTransform()->GetChildrenCount(), 1);

    // The script behaviour comes from the other file and is a real, enabled Behaviour. Its
    // stored game-object reference is empty (an asset cannot name a level's object): the
    // load's repair attached it to the game object that lists it.
    auto* behaviour = dynamic_cast<Behaviour*>(root->QueryComponentDerivedFrom(ClassID(Behaviour)));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetClassID(), ClassID(MonoBehaviour));
    EXPECT_EQ(behaviour->GetGameObjectPtr(), root);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_TRUE(behaviour->IsAddedToManager());
    root->SetActive(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());

    // The data beyond the base classes was skipped with one warning per class.
    size_t rendererWarnings = 0;
    size_t scriptWarnings = 0;
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.text.find("Mismatched serialization"), std::string::npos) << entry.text;
        if (entry.text.find("The class 'MeshRenderer' is not implemented in this build") != std::string::npos)
            ++rendererWarnings;
        if (entry.text.find("The class 'MonoBehaviour' is not implemented in this build") !=
            std::string::npos)
            ++scriptWarnings;
    }
    EXPECT_EQ(rendererWarnings, 1u);
    EXPECT_EQ(scriptWarnings, 1u);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Component (MonoBehaviour) has a broken GameObject reference. Fixing!"));
    EXPECT_EQ(log.Count(), 3u);

    // Destroyed: components first, then the game objects (the sanitizers watch).
    std::vector<Object*> loaded;
    FindObjectsOfClassId(ClassID(Component), &loaded, false);
    for (Object* component : loaded)
        DeleteObject(component);
    loaded.clear();
    FindObjectsOfClassId(ClassID(GameObject), &loaded, false);
    EXPECT_EQ(loaded.size(), 2u);
    for (Object* go : loaded)
        DeleteObject(go);
    loaded.clear();
    FindObjectsOfClassId(ClassID(Object), &loaded, false);
    EXPECT_TRUE(loaded.empty());
}
} // namespace

// A level whose hierarchy is one chain of parents far deeper than made content: read on demand
// from its last child (each read runs inside the one before: an awake follows the references
// of its object) or read whole as the player reads levels. Either way it loads on a phone's
// small stack, its chain is cut where it gets deeper than the hierarchy's walks may go, and the
// pieces activate and are destroyed on that stack.
// A game object that lists its transform under another class (a damaged file) has that
// transform join it while its own check still loads the entry, and the transform's awakening
// walks its children inside that read. Loading the child brings in a transform that names it
// its father without being in its list, which joins the list under the walk: the walk goes on
// over the list as it stands, and the newcomer is kept.
TEST_F(SceneLoadingTest, ATransformJoiningItsFathersListWhileTheListIsWalkedIsKept)
{
    GameObject* g = NewNode("g");
    Transform* t = T(g);
    GameObject* c = NewNode("c", t);
    GameObject* d = NewNode("d", T(c));
    // d is listed by c but names t its father.
    T(d)->SetParentInternal(t);
    g->GetComponentContainerInternal()[0].first = ClassID(MeshFilter);
    const std::pair<int64_t, Object*> objects[] = {{1, g}, {2, t}, {3, c}, {4, T(c)}, {5, d}, {6, T(d)}};
    SerializedFileBuilder level;
    for (const auto& [local, object] : objects)
        level.MapReference(object->GetInstanceID(), 0, local);
    for (const auto& [local, object] : objects)
        level.AddObject(local, *object);
    ASSERT_TRUE(level.WriteToFile(m_DataFolder + "/level0"));
    for (Object* object : std::vector<Object*>(m_Created))
        Delete(object);

    LogCapture log;
    GameObject* loaded = PPtr<GameObject>(GetPersistentManager().GetInstanceIDForPathAndLocalID("level0", 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(
        log.Contains(LogModeError, "CheckConsistency: GameObject does not reference component Transform"));
    Transform* father = loaded->QueryTransform();
    ASSERT_NE(father, nullptr);
    ASSERT_EQ(father->GetChildrenCount(), 2);
    Transform* child = father->GetChild(0);
    Transform* joined = father->GetChild(1);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(child->GetGameObjectPtr()->GetName(), "c");
    EXPECT_STREQ(joined->GetGameObjectPtr()->GetName(), "d");
    EXPECT_EQ(joined->GetParent(), father);
    EXPECT_EQ(child->GetChildrenCount(), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "CheckConsistency: Transform child has another parent"));
}

TEST_F(SceneLoadingTest, AVeryDeepChainOfParentsLoadsInPiecesOnASmallStack)
{
    constexpr int kDepth = 2000;
    constexpr size_t kStack = 256 * 1024;
    for (const bool onDemand : {true, false})
    {
        SCOPED_TRACE(onDemand ? "read on demand" : "read whole");
        SerializedFileBuilder level;
        std::vector<GameObject*> nodes;
        for (int i = 0; i < kDepth; ++i)
        {
            nodes.push_back(NewNode(("n" + std::to_string(i)).c_str(), i > 0 ? T(nodes.back()) : nullptr));
            level.MapReference(nodes.back()->GetInstanceID(), 0, 2 * i + 1)
                .MapReference(T(nodes.back())->GetInstanceID(), 0, 2 * i + 2);
        }
        for (int i = 0; i < kDepth; ++i)
        {
            level.AddObject(2 * i + 1, *nodes[i]);
            level.AddObject(2 * i + 2, *T(nodes[i]));
        }
        const std::string file = onDemand ? "level0" : "level1";
        ASSERT_TRUE(level.WriteToFile(m_DataFolder + "/" + file));
        for (Object* object : std::vector<Object*>(m_Created))
            Delete(object);

        LogCapture log;
        std::vector<int32_t> ids(2 * kDepth);
        StackTesting::RunAsMainThreadWithStack(
            kStack,
            [&]
            {
                std::vector<int32_t> locals(2 * kDepth);
                for (int i = 0; i < 2 * kDepth; ++i)
                    locals[i] = i + 1;
                if (onDemand)
                {
                    for (int i = 0; i < 2 * kDepth; ++i)
                        ids[i] = GetPersistentManager().GetInstanceIDForPathAndLocalID(file, i + 1);
                    (void)GetPersistentManager().ReadObject(ids.back());
                    return;
                }
                AwakeAfterLoadQueue queue(kMemTempAlloc);
                std::thread loader(
                    [&]
                    {
                        EXPECT_TRUE(GetPersistentManager().LoadFileCompletelyThreaded(
                            file, locals.data(), ids.data(), 2 * kDepth, true, nullptr));
                        GetPersistentManager().MoveThreadLoadedToQueue(queue);
                    });
                loader.join();
                queue.RegisterInstanceIDs();
                AwakeQueuedObjectsForLevel(queue);
            });

        std::vector<GameObject*> roots;
        size_t cuts = 0;
        for (int i = 0; i < kDepth; ++i)
        {
            GameObject* go = PPtr<GameObject>(ids[2 * i]);
            ASSERT_NE(go, nullptr) << i;
            ASSERT_STREQ(go->GetName(), ("n" + std::to_string(i)).c_str());
            Transform* transform = go->QueryTransform();
            ASSERT_NE(transform, nullptr);
            ASSERT_EQ(transform->GetInstanceID(), ids[2 * i + 1]);
            int fathers = 0;
            for (Transform* t = transform->GetParent(); t != nullptr; t = t->GetParent())
                ++fathers;
            ASSERT_LE(fathers, kMaxLoadedHierarchyDepth) << i;
            if (transform->GetParent() == nullptr)
            {
                roots.push_back(go);
                cuts += i > 0 ? 1 : 0;
            }
            else
                ASSERT_EQ(transform->GetParent()->GetGameObjectPtr()->GetInstanceID(), ids[2 * i - 2]);
        }
        EXPECT_GT(cuts, 0u);
        EXPECT_EQ(log.Count(), cuts);
        EXPECT_TRUE(log.Contains(LogModeError, "Transform lies more than 256 levels deep; the link to its "
                                               "father is removed"));

        StackTesting::RunAsMainThreadWithStack(kStack,
                                               [&]
                                               {
                                                   for (GameObject* root : roots)
                                                   {
                                                       root->SetActive(true);
                                                       DestroyObjectHighLevel(root);
                                                   }
                                               });
        std::vector<Object*> left;
        FindObjectsOfClassId(ClassID(Object), &left, false);
        EXPECT_TRUE(left.empty());
    }
}
