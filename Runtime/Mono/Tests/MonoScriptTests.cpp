// Scripts and their shared message caches.

#include "testing/script-bridge/MonoTestFixture.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoScript.h"
#include "base/Utilities/Hash.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

namespace
{
class MonoScriptTest : public MonoTest
{
protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        RegisterBuiltinMessages();
        InitMessageHandlerTable();
        BuildMessageHandlerTable();
        m_Manager = LoadMonoManager();
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        CleanupMessageHandlerTable();
        MonoTest::TearDown();
    }

    // A script of the class, rebuilt; errors of the build end up in `log`.
    MonoScript* Script(zrt::Class* klass)
    {
        MonoScript* script = CreateMonoScriptObject(klass);
        EXPECT_NE(script, nullptr);
        return script;
    }
    static int32_t MessageSlot(const MessageIdentifier& message)
    {
        return kFixedMessageSlotCount + message.messageId;
    }
    static std::string MethodOf(MonoScriptCache* cache, int32_t slot)
    {
        ScriptingMethodPtr method = cache->GetMethod(slot);
        return method ? std::string(method->GetClass()->GetName()) + "." + method->GetName() : "-";
    }

    MonoManager* m_Manager = nullptr;
};

int CountContaining(const LogCapture& log, const std::string& fragment)
{
    int count = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        count += entry.text.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(MonoScriptTest, FixedSlotsTakeMethodsByNameAndShape)
{
    LogCapture log;
    MonoScriptCache* coroutines = Script(GameImage::CoroutineStart::StaticClass())->GetScriptCache();
    MonoScriptCache* plain = Script(GameImage::PlainStart::StaticClass())->GetScriptCache();
    MonoScriptCache* own = Script(GameImage::OwnUpdate::StaticClass())->GetScriptCache();
    MonoScriptCache* inherited = Script(GameImage::InheritedUpdate::StaticClass())->GetScriptCache();
    MonoScriptCache* bad = Script(GameImage::BadSignatures::StaticClass())->GetScriptCache();
    struct Case
    {
        MonoScriptCache* cache;
        int32_t slot;
        std::string method;
    };
    const Case cases[] = {
        // A coroutine Start runs only through the coroutine slot; a coroutine Update not at all.
        {coroutines, kStartSlot, "-"},
        {coroutines, kCoroutineStartSlot, "CoroutineStart.Start"},
        {coroutines, kUpdateSlot, "-"},
        {coroutines, kOnEnableSlot, "-"},
        {coroutines, kAwakeSlot, "CoroutineStart.Awake"},
        {plain, kStartSlot, "PlainStart.Start"},
        {plain, kCoroutineStartSlot, "PlainStart.Start"},
        // Texture is a base of RenderTexture: accepted.
        {plain, kOnRenderImageSlot, "PlainStart.OnRenderImage"},
        {plain, MessageSlot(kOnTriggerEnter), "PlainStart.OnTriggerEnter"},
        {plain, MessageSlot(kOnBecameVisible), "-"},
        {own, kUpdateSlot, "OwnUpdate.Update"},
        {inherited, kUpdateSlot, "OwnUpdate.Update"},
        {bad, kStartSlot, "-"},
        {bad, kCoroutineStartSlot, "-"},
        {bad, kOnRenderImageSlot, "-"},
        {bad, MessageSlot(kOnTriggerEnter), "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MethodOf(c.cache, c.slot), c.method) << c.cache->GetKey() << " slot " << c.slot;
    EXPECT_EQ(coroutines->GetSlotCount(),
              size_t(kFixedMessageSlotCount + GetMessageHandlerTable()->GetMessageCount()));

    EXPECT_EQ(CountContaining(log, "Script error (CoroutineStart): Update() can not be a coroutine."), 1);
    EXPECT_EQ(CountContaining(log, "Script error (CoroutineStart): OnEnable() can not take parameters."), 1);
    EXPECT_EQ(CountContaining(log, "CoroutineStart): Start()"), 0);
    EXPECT_EQ(CountContaining(log, "Script error (BadSignatures): Start() can not take parameters."), 2);
    EXPECT_EQ(
        CountContaining(log, "Script error (BadSignatures): OnRenderImage.\nThe function must have exactly 2 "
                             "parameters.\nThe function will be ignored."),
        1);
    // PlainStart and its two subclasses inherit the refused OnBecameVisible.
    EXPECT_EQ(CountContaining(log,
                              "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe "
                              "message will be ignored."),
              3);
    EXPECT_EQ(CountContaining(log, "Script error: OnTriggerEnter\nThis message parameter has to be of type: "
                                   "Collider\nThe message will be ignored."),
              1);
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.mode, LogModeScriptCheck | LogModeLog) << entry.text;
}

TEST_F(MonoScriptTest, ParameterTypesAreCheckedAgainstTheExpectedClasses)
{
    LogCapture log;
    ScriptingMethodPtr onRenderImage =
        GameImage::PlainStart::StaticClass()->GetMethodFromName("OnRenderImage", -1, 0);
    const ScriptingClassPtr renderTextures[] = {EngineImage::RenderTexture::StaticClass(),
                                                EngineImage::RenderTexture::StaticClass()};
    EXPECT_TRUE(CheckMessageSignature(onRenderImage, GameImage::PlainStart::StaticClass(), renderTextures, 2,
                                      nullptr));
    const ScriptingClassPtr colliders[] = {EngineImage::Collider::StaticClass(),
                                           EngineImage::Camera::StaticClass()};
    EXPECT_FALSE(
        CheckMessageSignature(onRenderImage, GameImage::PlainStart::StaticClass(), colliders, 2, nullptr));
    EXPECT_TRUE(
        log.ContainsText("Script error(PlainStart): OnRenderImage.\nThe function parameters have to be of "
                         "type: Collider and Camera.\nThe function will be ignored."));
}

TEST_F(MonoScriptTest, OneCachePerClassSharedAndFreedByItsLastHolder)
{
    LogCapture log; // the class's refused OnBecameVisible
    MonoScript* first = Script(GameImage::PlainStart::StaticClass());
    MonoScript* second = Script(GameImage::PlainStart::StaticClass());
    MonoScriptCache* cache = first->GetScriptCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(second->GetScriptCache(), cache);
    EXPECT_EQ(cache->GetKey(), "Assembly-CSharp.dll::PlainStart");
    EXPECT_EQ(cache->GetKeyHash(),
              MurmurHash2(cache->GetKey().data(), int32_t(cache->GetKey().size()), 0xd00dd00d));
    EXPECT_EQ(cache->GetRefCount(), 3); // two scripts and the registry
    const size_t caches = m_Manager->GetScriptCacheCount();
    DeleteObject(first);
    EXPECT_EQ(cache->GetRefCount(), 2);
    EXPECT_EQ(m_Manager->FindScriptCache(cache->GetKeyHash(), cache->GetKey()), cache);
    DeleteObject(second);
    EXPECT_EQ(m_Manager->GetScriptCacheCount(), caches - 1);
    EXPECT_EQ(m_Manager->FindScriptCache(GetScriptClassKeyHash("Assembly-CSharp.dll::PlainStart"),
                                         "Assembly-CSharp.dll::PlainStart"),
              nullptr);
}

TEST_F(MonoScriptTest, RegistryTellsApartKeysOfEqualHash)
{
    // Two keys on one hash: each finds its own cache, and each goes with its last holder.
    const size_t caches = m_Manager->GetScriptCacheCount();
    auto* a = new MonoScriptCache(nullptr, "Assembly-CSharp.dll::A", 7);
    auto* b = new MonoScriptCache(nullptr, "Assembly-CSharp.dll::B", 7);
    MonoScriptCache::Retain(a);
    MonoScriptCache::Retain(b);
    EXPECT_EQ(m_Manager->GetScriptCacheCount(), caches + 2);
    EXPECT_EQ(m_Manager->FindScriptCache(7, "Assembly-CSharp.dll::A"), a);
    EXPECT_EQ(m_Manager->FindScriptCache(7, "Assembly-CSharp.dll::B"), b);
    EXPECT_EQ(m_Manager->FindScriptCache(7, "Assembly-CSharp.dll::C"), nullptr);
    MonoScriptCache::Release(a);
    EXPECT_EQ(m_Manager->FindScriptCache(7, "Assembly-CSharp.dll::A"), nullptr);
    EXPECT_EQ(m_Manager->FindScriptCache(7, "Assembly-CSharp.dll::B"), b);
    MonoScriptCache::Release(b);
    EXPECT_EQ(m_Manager->GetScriptCacheCount(), caches);
}

TEST_F(MonoScriptTest, ScriptsNameTheirClassAndReportMissingOnes)
{
    MonoScript* script = Script(GameImage::Player::StaticClass());
    EXPECT_EQ(script->GetClass(), GameImage::Player::StaticClass());
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviour);
    EXPECT_EQ(script->GetScriptClassName(), "Player");
    EXPECT_EQ(script->GetScriptFullClassName(), "Player");
    EXPECT_EQ(script->GetAssemblyName(), "Assembly-CSharp.dll");

    struct Case
    {
        zrt::Class* klass;
        int32_t type;
        std::string text;
    };
    const Case cases[] = {
        {EngineImage::ScriptableObject::StaticClass(), kScriptTypeScriptableObject, ""},
        {GameImage::Helper::StaticClass(), kScriptTypeNotDerived,
         "The class named 'Helper' is not derived from MonoBehaviour or ScriptableObject!"},
        {nullptr, kScriptTypeScriptMissing, "The referenced script on this Behaviour is missing!"},
    };
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = ObtainMonoScriptCache(c.klass, false, nullptr);
        EXPECT_EQ(cache->GetScriptType(), c.type);
        EXPECT_EQ(ValidateScriptClass(cache->GetScriptType(), c.klass ? c.klass->GetName() : ""), c.text);
        MonoScriptCache::Release(cache);
    }
    EXPECT_EQ(ValidateScriptClass(kScriptTypeClassNotFound, ""), "The class named 'Unknown' does not exist!");
    EXPECT_TRUE(IsValidScriptType(kScriptTypeEditorScript));
    EXPECT_FALSE(IsValidScriptType(kScriptTypeNotInitialized));

    // A script whose class went away gets the shared "not found" cache.
    MonoScript* lost = CreateObjectFromCode<MonoScript>();
    lost->Init("", "Vanished", "", "Assembly-CSharp.dll", false);
    lost->Rebuild();
    EXPECT_EQ(lost->GetScriptType(), kScriptTypeScriptMissing);
    EXPECT_EQ(lost->GetScriptCache()->GetKey(), "ClassNotFound");
}

TEST_F(MonoScriptTest, ScriptsReadFromAFileAreRebuiltAndFoundByClass)
{
    LogCapture log;
    const auto scriptBytes = [](const std::string& className, int32_t order)
    {
        return ByteStreamBuilder()
            .String(className)
            .I32(order)
            .U32(0)
            .String(className)
            .String("")
            .String("Assembly-CSharp.dll")
            .Bool(false)
            .Data();
    };
    SerializedFileBuilder file;
    file.AddObject(1, ClassID(MonoScript), scriptBytes("Player", 5));
    file.AddObject(2, ClassID(MonoScript), scriptBytes("Player", 0));
    file.AddObject(3, ClassID(MonoScript), scriptBytes("PlainStart", 0));
    ASSERT_TRUE(file.WriteToFile(m_DataFolder + "/sharedassets0.assets"));
    PersistentManager& persistent = GetPersistentManager();
    const int32_t ids[] = {persistent.GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1),
                           persistent.GetInstanceIDForPathAndLocalID("sharedassets0.assets", 2),
                           persistent.GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3)};
    for (int32_t id : ids)
        m_Manager->RegisterScript(id);
    m_Manager->RegisterScript(-999); // gone: dropped by the scan

    MonoScript* player = m_Manager->FindScriptByClassName("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetInstanceID(), std::min(ids[0], ids[1]));
    EXPECT_EQ(player->GetExecutionOrder(), player->GetInstanceID() == ids[0] ? 5 : 0);
    EXPECT_EQ(player->GetClass(), GameImage::Player::StaticClass());
    EXPECT_EQ(m_Manager->FindScriptByClass(GameImage::PlainStart::StaticClass())->GetInstanceID(), ids[2]);
    EXPECT_EQ(m_Manager->FindScriptByClass(nullptr), nullptr);
    EXPECT_EQ(m_Manager->FindScriptByClassName("Nobody"), nullptr);
    const std::vector<int32_t> left = m_Manager->GetScriptInstanceIDs();
    EXPECT_EQ(std::count(left.begin(), left.end(), -999), 0);
    // Rebuilt when read: the PlainStart cache checked its messages.
    EXPECT_TRUE(log.ContainsText("Script error: OnBecameVisible"));

    // Written back, a script has exactly the stored layout.
    SerializedFileBuilder again;
    EXPECT_EQ(again.AddObject(1, *player).bytes, scriptBytes("Player", player->GetExecutionOrder()));
}
} // namespace

namespace
{
using ScriptWithoutManagerTest = MonoTest;

// Tools and tests read scripts with no manager: the script is then its cache's only holder,
// and deleting it frees the cache (the leak checker of the sanitizer build sees any left).
TEST_F(ScriptWithoutManagerTest, ScriptReadFromAFileIsItsCachesOnlyHolder)
{
    ASSERT_EQ(GetScriptingManagerPtr(), nullptr);
    SerializedFileBuilder file;
    file.AddObject(1, ClassID(MonoScript),
                   ByteStreamBuilder()
                       .String("Player")
                       .I32(0)
                       .U32(0)
                       .String("Player")
                       .String("")
                       .String("Assembly-CSharp.dll")
                       .Bool(false)
                       .Data());
    ASSERT_TRUE(file.WriteToFile(m_DataFolder + "/sharedassets0.assets"));
    auto* script = dynamic_cast<MonoScript*>(
        PPtrToObject(GetPersistentManager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1)));
    ASSERT_NE(script, nullptr);
    // No manager names the assemblies, so the class is not found by name.
    ASSERT_NE(script->GetScriptCache(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeScriptMissing);
    EXPECT_EQ(script->GetScriptCache()->GetRefCount(), 1);
    // Rebuilt for a class, the old cache goes and the new one has the script alone.
    script->RebuildFromClass(GameImage::Player::StaticClass());
    EXPECT_EQ(script->GetClass(), GameImage::Player::StaticClass());
    EXPECT_EQ(script->GetScriptCache()->GetRefCount(), 1);
    DeleteObject(script);
}
} // namespace
