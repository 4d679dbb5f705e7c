// The unused-asset collection: what script code, the scene, DontSave objects and asset
// bundles keep alive, what the resource index and preload lists do not, and the two report
// lines.

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/FrameFixture.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <cstdarg>
#include <cstdio>
#include <string>

using ::testing::ElementsAre;

namespace GameImage
{
// Keeps engine objects from a static field (walked from the statics) and, as a scriptable
// object, from an instance field.
class KeeperAsset : public EngineImage::ScriptableObject
{
    ZRT_CLASS(KeeperAsset, EngineImage::ScriptableObject)
public:
    EngineImage::Object* kept;
    static EngineImage::Object* s_Kept;
    void OnDisable() { ScriptCalls().push_back("KeeperAsset.OnDisable"); }
};
EngineImage::Object* KeeperAsset::s_Kept = nullptr;

// A scene behaviour with a field holding an asset.
class KeeperBehaviour : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(KeeperBehaviour, EngineImage::MonoBehaviour)
public:
    EngineImage::Object* kept;
    // Holds the asset only in the coroutine across one frame, then keeps it in the field.
    zrt::Enumerator HoldAcrossAFrame(EngineImage::Object* asset)
    {
        co_yield nullptr;
        kept = asset;
    }
};
} // namespace GameImage

ZRT_BEGIN_CLASS(GameImage::KeeperAsset, zrt::kGameAssemblyName, "")
    ZRT_FIELD(kept);
    ZRT_FIELD(s_Kept);
    ZRT_METHOD(OnDisable);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameImage::KeeperBehaviour, zrt::kGameAssemblyName, "")
    ZRT_FIELD(kept);
    ZRT_METHOD(HoldAcrossAFrame);
ZRT_END_CLASS()

namespace
{
std::string& Console()
{
    static std::string text;
    return text;
}

int CaptureConsole(int, const char* format, va_list arguments)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    Console() += buffer;
    return 0;
}

class AssetCollectorTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        zrt::RegisterClasses<GameImage::KeeperAsset, GameImage::KeeperBehaviour>();
        GameImage::KeeperAsset::s_Kept = nullptr;
        Console().clear();
        SetLogOutputHook(&CaptureConsole);
    }
    void TearDown() override
    {
        SetLogOutputHook(nullptr);
        GameImage::KeeperAsset::s_Kept = nullptr;
        FrameTest::TearDown();
    }

    static Object* Create(int32_t classId)
    {
        return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    }
    // An object script code made: it has a script wrapper from the start.
    static Object* CreateFromScript(int32_t classId)
    {
        Object* object = Create(classId);
        EXPECT_NE(ScriptingObjectFromNative(object), nullptr);
        return object;
    }
    static EngineImage::Object* Wrap(Object* object)
    {
        return static_cast<EngineImage::Object*>(ScriptingObjectFromNative(object));
    }
    static bool IsLoaded(int32_t instanceId) { return FindObjectThreadSafe(instanceId) != nullptr; }

    // A scriptable object of KeeperAsset with its own script object.
    static MonoBehaviour* CreateKeeperAsset(const char* name)
    {
        MonoScript* script = CreateMonoScriptObject(GameClass("KeeperAsset"));
        auto* asset = static_cast<MonoBehaviour*>(Create(ClassID(MonoBehaviour)));
        asset->SetName(name);
        asset->SetScript(script->GetInstanceID());
        asset->ResetAndAwake();
        return asset;
    }
    static GameImage::KeeperAsset* Instance(MonoBehaviour* asset)
    {
        return static_cast<GameImage::KeeperAsset*>(asset->GetInstance());
    }

    // Runs a collection; its report lines are kept in m_Report. Nothing is logged as an
    // error (the serialized-file unload line is captured).
    void Collect()
    {
        Console().clear();
        LogCapture log;
        UnloadUnusedAssetsNow();
        // The persistent manager's note on the files it closed comes first; the report follows.
        const std::string console = Console();
        const size_t report = console.find("\nUnloading ");
        EXPECT_NE(console.substr(0, report).find(" Unused Serialized files (Serialized files now loaded: "),
                  std::string::npos)
            << console;
        m_Report = report != std::string::npos ? console.substr(report) : console;
        EXPECT_FALSE(log.Contains(LogModeError, "")) << "unexpected error";
    }

    // The unused count and the object count of the first report line; -1 when it is missing.
    std::pair<int, int> ReportedCounts() const
    {
        int unused = -1;
        int loaded = -1;
        char end = 0;
        if (std::sscanf(m_Report.c_str(),
                        "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d%c",
                        &unused, &loaded, &end) != 3 ||
            end != '.' || m_Report.find(".\nTotal: ") == std::string::npos)
            return {-1, -1};
        return {unused, loaded};
    }
    // True when the second line holds the five times in milliseconds.
    bool ReportsTimes() const
    {
        const size_t start = m_Report.find("\nTotal: ");
        if (start == std::string::npos)
            return false;
        float times[5] = {};
        char end[4] = {};
        const int read = std::sscanf(m_Report.c_str() + start,
                                     "\nTotal: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms "
                                     "MarkObjects: %f ms  DeleteObjects: %f ms%3c",
                                     &times[0], &times[1], &times[2], &times[3], &times[4], end);
        // The line, and the report, end with ")" and two line feeds.
        return read == 6 && std::string(end) == ")\n\n" && m_Report.size() >= 3 &&
               m_Report.compare(m_Report.size() - 3, 3, ")\n\n") == 0;
    }

    std::string m_Report;
};

TEST_F(AssetCollectorTest, AScriptMadeMaterialReferencedByNothingIsDeletedAndBothLinesAreReported)
{
    Object* material = CreateFromScript(ClassID(Material));
    const int32_t id = material->GetInstanceID();
    zrt::Object* wrapper = Wrap(material);
    // A behaviour without a script or a game object gets no notification and goes as well.
    const int32_t bare = Create(ClassID(MonoBehaviour))->GetInstanceID();
    const size_t before = GetInstanceIdTableSize();

    Collect();
    EXPECT_FALSE(IsLoaded(id));
    // What script code still holds compares equal to null.
    EXPECT_FALSE(IsScriptingObjectAlive(wrapper));
    EXPECT_FALSE(IsLoaded(bare));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(ReportedCounts(), std::make_pair(2, static_cast<int>(before - 2)));
    EXPECT_TRUE(ReportsTimes()) << m_Report;
    // Two blanks before DeleteObjects, as the report has always had them.
    EXPECT_NE(m_Report.find(" ms  DeleteObjects: "), std::string::npos);

    // Nothing left to delete: 0 unused assets, the count unchanged.
    Collect();
    EXPECT_EQ(ReportedCounts(), std::make_pair(0, static_cast<int>(before - 2)));
}

TEST_F(AssetCollectorTest, ADontSaveObjectSurvivesWithWhatItReferences)
{
    MonoBehaviour* keeper = CreateKeeperAsset("Keeper");
    keeper->SetHideFlags(kDontSave);
    Object* material = CreateFromScript(ClassID(Material));
    Instance(keeper)->kept = Wrap(material);
    Object* hiddenTexture = Create(ClassID(Texture2D));
    hiddenTexture->SetHideFlags(kDontSave);
    Object* dropped = CreateFromScript(ClassID(Material));
    const int32_t ids[] = {keeper->GetInstanceID(), keeper->GetScriptInstanceID(), material->GetInstanceID(),
                           hiddenTexture->GetInstanceID()};
    const int32_t droppedId = dropped->GetInstanceID();

    Collect();
    for (int32_t id : ids)
        EXPECT_TRUE(IsLoaded(id)) << id;
    EXPECT_FALSE(IsLoaded(droppedId));
}

TEST_F(AssetCollectorTest, AScriptableObjectHeldOnlyByAStaticFieldSurvivesAndIsNotifiedOnceDropped)
{
    MonoBehaviour* asset = CreateKeeperAsset("Settings");
    Object* material = CreateFromScript(ClassID(Material));
    Instance(asset)->kept = Wrap(material);
    GameImage::KeeperAsset::s_Kept = Wrap(asset);
    const int32_t assetId = asset->GetInstanceID();
    const int32_t materialId = material->GetInstanceID();
    TakeCalls();

    Collect();
    EXPECT_TRUE(IsLoaded(assetId));
    EXPECT_TRUE(IsLoaded(materialId));
    EXPECT_TRUE(TakeCalls().empty());

    GameImage::KeeperAsset::s_Kept = nullptr;
    Collect();
    EXPECT_FALSE(IsLoaded(assetId));
    EXPECT_FALSE(IsLoaded(materialId));
    EXPECT_THAT(TakeCalls(), ElementsAre("KeeperAsset.OnDisable"));
}

TEST_F(AssetCollectorTest, AnAssetHeldOnlyByARunningCoroutineSurvivesUntilTheCoroutineIsStopped)
{
    Zemra::GameObject* go = MakeGameObject("Holder");
    auto* holder = static_cast<MonoBehaviour*>(AddScript(go, "KeeperBehaviour"));
    ASSERT_NE(holder, nullptr);
    auto* instance = static_cast<GameImage::KeeperBehaviour*>(holder->GetInstance());
    const auto start =
        Call<zrt::Object*(zrt::Object*, zrt::Object*)>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto");
    const auto startHolding = [&](Object* asset)
    {
        zrt::Object* routine = start(instance, instance->HoldAcrossAFrame(Wrap(asset)).Get());
        ASSERT_NE(routine, nullptr);
        Call<void(zrt::Object*)>("ZemraEngine.Coroutine::ReleaseCoroutine")(routine);
    };

    // Resumed after the collection: it still has its asset.
    Object* material = CreateFromScript(ClassID(Material));
    const int32_t materialId = material->GetInstanceID();
    startHolding(material);
    Collect();
    EXPECT_TRUE(IsLoaded(materialId));
    RunFrame();
    EXPECT_EQ(instance->kept, Wrap(material));
    instance->kept = nullptr;

    // Stopped, it holds nothing any more.
    Object* dropped = CreateFromScript(ClassID(Material));
    const int32_t droppedId = dropped->GetInstanceID();
    startHolding(dropped);
    holder->StopAllCoroutines();
    Collect();
    EXPECT_FALSE(IsLoaded(droppedId));
    EXPECT_FALSE(IsLoaded(materialId));
}

TEST_F(AssetCollectorTest, ATextureListedOnlyByTheResourceIndexAPreloadListOrABundleIsDeleted)
{
    enum class Container
    {
        ResourceIndex,
        PreloadList,
        Bundle
    };
    struct Case
    {
        Container container;
        bool alsoHeldByScript;
    };
    const Case cases[] = {
        {Container::ResourceIndex, false}, {Container::PreloadList, false}, {Container::Bundle, false},
        {Container::ResourceIndex, true},  {Container::PreloadList, true},  {Container::Bundle, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.container) * 2 + (c.alsoHeldByScript ? 1 : 0));
        Object* texture = Create(ClassID(Texture2D));
        const int32_t textureId = texture->GetInstanceID();
        Object* container = nullptr;
        switch (c.container)
        {
        case Container::ResourceIndex:
        {
            auto* index = static_cast<Zemra::ResourceManager*>(Create(ClassID(ResourceManager)));
            index->AddResource("ui/atlas", texture);
            index->SetDependencies(texture, {PPtr<Object>(texture)});
            SetGameManager(ManagerContext_ResourceManager, index);
            container = index;
            break;
        }
        case Container::PreloadList:
        {
            auto* preload = static_cast<PreloadData*>(Create(ClassID(PreloadData)));
            preload->m_Assets.push_back(PPtr<Object>(texture));
            // Kept alive the way a level keeps its shared-assets file's list: by a script.
            GameImage::KeeperAsset::s_Kept = Wrap(preload);
            container = preload;
            break;
        }
        case Container::Bundle:
        {
            auto* bundle = static_cast<Zemra::AssetBundle*>(Create(ClassID(AssetBundle)));
            bundle->m_PreloadTable.push_back(PPtr<Object>(texture));
            bundle->m_Container.emplace("atlas", Zemra::AssetInfo{0, 1, PPtr<Object>(texture)});
            bundle->m_MainAsset.asset = texture;
            container = bundle;
            break;
        }
        }
        const int32_t containerId = container->GetInstanceID();
        if (c.alsoHeldByScript)
        {
            MonoBehaviour* keeper = CreateKeeperAsset("Keeper");
            keeper->SetHideFlags(kDontSave);
            Instance(keeper)->kept = Wrap(texture);
        }

        Collect();
        EXPECT_TRUE(IsLoaded(containerId));
        EXPECT_EQ(IsLoaded(textureId), c.alsoHeldByScript);

        // Nothing of this case stays for the next one.
        SetGameManager(ManagerContext_ResourceManager, nullptr);
        GameImage::KeeperAsset::s_Kept = nullptr;
        if (c.container == Container::Bundle)
            DeleteObject(container);
        for (Object* object : FindObjectsOfType<MonoBehaviour>())
            object->SetHideFlags(0);
        Collect();
        EXPECT_FALSE(IsLoaded(containerId));
    }
}
} // namespace

namespace
{
class PrefabCollectorTest : public AssetCollectorTest
{
protected:
    // Writes a prefab file: 1 "Prefab" (Transform 2) and 3 "Child" (Transform 4) under it.
    // Answers the instance IDs of local IDs 1 to 4.
    std::vector<int32_t> WritePrefab(const std::string& fileName)
    {
        Zemra::GameObject* root = MakeGameObject("Prefab");
        Zemra::GameObject* child = MakeGameObject("Child");
        (void)child->QueryTransform()->SetParent(root->QueryTransform(), Zemra::kLocalPositionStays);
        const Object* objects[] = {root, root->QueryTransform(), child, child->QueryTransform()};
        SerializedFileBuilder file;
        for (int32_t local = 1; local <= 4; ++local)
            file.MapReference(objects[local - 1]->GetInstanceID(), 0, local);
        for (int32_t local = 1; local <= 4; ++local)
            file.AddObject(local, const_cast<Object&>(*objects[local - 1]));
        EXPECT_TRUE(file.WriteToFile(m_DataFolder + "/" + fileName));
        Zemra::DestroyObjectHighLevel(root);
        std::vector<int32_t> ids;
        for (int32_t local = 1; local <= 4; ++local)
            ids.push_back(GetPersistentManager().GetInstanceIDForPathAndLocalID(fileName, local));
        return ids;
    }
};

TEST_F(PrefabCollectorTest, APrefabSurvivesWithItsHierarchyWhenScriptCodeHoldsItAndGoesWholeOtherwise)
{
    enum class Holder
    {
        Nothing,
        StaticField,
        SceneBehaviourField
    };
    for (const bool largeIds : {false, true})
    {
        if (largeIds)
            for (int32_t local = 1; local <= 32000; ++local)
                GetPersistentManager().GetInstanceIDForPathAndLocalID("padding.assets", local);
        const std::vector<int32_t> ids = WritePrefab(largeIds ? "large.assets" : "small.assets");
        EXPECT_EQ(ids.front() >= 64000, largeIds) << ids.front();
        for (const Holder holder : {Holder::Nothing, Holder::StaticField, Holder::SceneBehaviourField})
        {
            SCOPED_TRACE(std::to_string(largeIds) + " " + std::to_string(static_cast<int>(holder)));
            // Read (again, after an earlier case deleted them) under the same IDs.
            for (int32_t id : ids)
                ASSERT_NE(PPtrToObject(id), nullptr) << id;
            auto* prefab = static_cast<Zemra::GameObject*>(PPtrToObject(ids[0]));
            Zemra::GameObject* spawner = nullptr;
            if (holder == Holder::StaticField)
                GameImage::KeeperAsset::s_Kept = Wrap(prefab);
            if (holder == Holder::SceneBehaviourField)
            {
                spawner = MakeGameObject("Spawner");
                static_cast<GameImage::KeeperBehaviour*>(AddScript(spawner, "KeeperBehaviour")->GetInstance())
                    ->kept = Wrap(prefab);
            }

            Collect();
            for (int32_t id : ids)
                EXPECT_EQ(IsLoaded(id), holder != Holder::Nothing) << id;
            if (holder != Holder::Nothing)
            {
                EXPECT_EQ(prefab->QueryTransform()->GetChild(0)->GetGameObjectPtr(), PPtrToObject(ids[2]));
                GameImage::KeeperAsset::s_Kept = nullptr;
                if (spawner != nullptr)
                    Zemra::DestroyObjectHighLevel(spawner);
                Collect();
                for (int32_t id : ids)
                    EXPECT_FALSE(IsLoaded(id)) << id;
            }
        }
    }
}
} // namespace

namespace
{
AsyncOperation* s_Queued = nullptr;
class QueuedUnload : public AsyncOperation
{
public:
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.0f; }
};
AsyncOperation* QueueUnload()
{
    s_Queued = new QueuedUnload();
    return s_Queued;
}

TEST_F(AssetCollectorTest, UnloadUnusedAssetsFromScriptAnswersAnOperationAndRunsOrQueuesTheCollection)
{
    using UnloadCall = zrt::Object*();
    const auto unload = Call<UnloadCall>("ZemraEngine.Resources::UnloadUnusedAssets");
    ASSERT_TRUE(unload);

    // Nothing queues it: the collection has run when the call returns.
    const int32_t dropped = CreateFromScript(ClassID(Material))->GetInstanceID();
    zrt::Object* done = nullptr;
    {
        LogCapture log;
        done = unload();
    }
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->GetClass(), GetCoreScriptingClasses().asyncOperation);
    AsyncOperation* operation = GetAsyncOperationFromScripting(done);
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_FALSE(IsLoaded(dropped));
    // The script object's reference, as its finalizer gives it back.
    operation->Release();

    // Queued: the call answers at once and the collection is left to the operation.
    Zemra::SetUnloadUnusedAssetsOperationFactory(&QueueUnload);
    const int32_t kept = CreateFromScript(ClassID(Material))->GetInstanceID();
    zrt::Object* queued = unload();
    Zemra::SetUnloadUnusedAssetsOperationFactory(nullptr);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(GetAsyncOperationFromScripting(queued), s_Queued);
    EXPECT_TRUE(IsLoaded(kept));
    s_Queued->Release();
}
} // namespace
