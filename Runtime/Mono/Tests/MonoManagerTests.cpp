// The scripting manager: loading from "mainData", the core table, class look-ups and the
// class-ID tables.

#include "testing/script-bridge/MonoTestFixture.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "testing/LogCapture.h"

#include <cstring>

namespace
{
TEST_F(MonoTest, ManagerFromMainDataWakesWithEveryCoreEntryFound)
{
    LogCapture log;
    // m_Scripts lists (0, 5) twice: the set keeps one.
    MonoManager* manager =
        LoadMonoManager({"ZemraEngine.dll", "Assembly-CSharp.dll"}, {{0, 5}, {0, 3}, {0, 5}});
    ASSERT_NE(manager, nullptr);
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << "unexpected log entry: " << entry.text;

    const int32_t script5 = GetPersistentManager().GetInstanceIDForPathAndLocalID("mainData", 5);
    const int32_t script3 = GetPersistentManager().GetInstanceIDForPathAndLocalID("mainData", 3);
    std::vector<int32_t> expected = {script5, script3};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(manager->GetScriptInstanceIDs(), expected);
    EXPECT_EQ(manager->GetAssemblyNames(),
              (std::vector<std::string>{"ZemraEngine.dll", "Assembly-CSharp.dll"}));
    EXPECT_EQ(manager->GetAssemblyImage(0), zrt::OpenImage("ZemraEngine.dll"));
    EXPECT_EQ(manager->GetAssemblyIndex(zrt::OpenImage("Assembly-CSharp.dll")), 1);
    EXPECT_EQ(manager->GetAssemblyIndex(zrt::GetCorlibImage()), -1);

    // Every required entry is found, named as asked; the array entry is System.Single[].
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
#define ZEMRA_CORE_CLASS(kind, member, assembly, nameSpace, name)                                            \
    if (std::strcmp(#kind, "Optional") != 0 && std::strcmp(#kind, "EngineSilent") != 0)                      \
    {                                                                                                        \
        EXPECT_NE(core.member, nullptr) << #member;                                                          \
        if (core.member)                                                                                     \
        {                                                                                                    \
            EXPECT_STREQ(core.member->GetName(), name);                                                      \
            EXPECT_STREQ(core.member->GetNamespace(), nameSpace);                                            \
        }                                                                                                    \
    }
#define ZEMRA_CORE_METHOD(kind, member, assembly, nameSpace, klass, method)                                  \
    if (std::strcmp(#kind, "Optional") != 0)                                                                 \
    {                                                                                                        \
        EXPECT_NE(core.member, nullptr) << #member;                                                          \
        if (core.member)                                                                                     \
        {                                                                                                    \
            EXPECT_STREQ(core.member->GetName(), method);                                                    \
            EXPECT_STREQ(core.member->GetClass()->GetName(), klass);                                         \
        }                                                                                                    \
    }
#define ZEMRA_CORE_ARRAY(member, element)                                                                    \
    EXPECT_EQ(core.member, core.element ? core.element->GetArrayClass(1) : nullptr);
    ZEMRA_CORE_SCRIPTING_ENTRIES
#undef ZEMRA_CORE_CLASS
#undef ZEMRA_CORE_METHOD
#undef ZEMRA_CORE_ARRAY
    EXPECT_EQ(core.raycastHit, nullptr); // optional and absent: silently empty
}

TEST_F(MonoTest, MissingEngineAssemblyLogsEachRequiredMissAndGoesOn)
{
    LogCapture log;
    // Image 0 cannot be opened; an empty name keeps its image slot null.
    MonoManager* manager = LoadMonoManager({"Missing.dll", "", "Assembly-CSharp.dll"});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(0), nullptr);
    EXPECT_EQ(manager->GetAssemblyImage(1), nullptr);
    EXPECT_NE(manager->GetAssemblyImage(2), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Unable to find type [ZemraEngine.dll]ZemraEngine.MonoBehaviour"));
    EXPECT_TRUE(log.Contains(
        LogModeError,
        "Unable to find method InvokeTextureRebuilt_Internal in [ZemraEngine.dll]ZemraEngine.Font"));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Mono Class SerializePrivateVariables couldn't be found! This might "
                             "lead to random crashes later on!"));
    EXPECT_FALSE(log.ContainsText("FormerlySerializedAsAttribute"));
    EXPECT_FALSE(log.ContainsText("RaycastHit"));
    // The core library is still found; the class-ID table is empty without ZemraEngine.Object.
    EXPECT_NE(GetCoreScriptingClasses().systemString, nullptr);
    EXPECT_EQ(GetCoreScriptingClasses().monoBehaviour, nullptr);
    EXPECT_EQ(manager->GetScriptingClassForClassID(ClassID(Camera)), nullptr);
}

TEST_F(MonoTest, ClassLookUpIgnoresTheAssemblyAndSearchesCorlibFirst)
{
    MonoManager* manager = LoadMonoManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetScriptingClassByName("mscorlib.dll", "ZemraEngine", "MonoBehaviour"),
              EngineImage::MonoBehaviour::StaticClass());
    EXPECT_EQ(GetScriptingClassByName("ZemraEngine.dll", "System", "String"), zrt::GetCoreClasses().string);
    EXPECT_EQ(GetScriptingClassByName("ZemraEngine.dll", "", "Player"), GameImage::Player::StaticClass());
    EXPECT_EQ(GetScriptingClassByName("ZemraEngine.dll", "", "Nothing"), nullptr);
    LogCapture log;
    // The engine-class look-up sees image 0 only.
    EXPECT_EQ(manager->GetEngineClass("Player", 1), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(GetEngineScriptingClassInNamespace("", "Player"), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Mono Class Player couldn't be found!"));
    EXPECT_EQ(GetEngineScriptingClass("Camera"), EngineImage::Camera::StaticClass());
}

TEST_F(MonoTest, NativeClassIDsOfScriptClasses)
{
    ASSERT_NE(LoadMonoManager(), nullptr);
    struct Case
    {
        zrt::Class* klass;
        int32_t classId;
    };
    const Case cases[] = {
        {EngineImage::ScriptableObject::StaticClass(), ClassID(MonoBehaviour)},
        {GameImage::Camera::StaticClass(), ClassID(MonoBehaviour)}, // a behaviour, not the native Camera
        {GameImage::Player::StaticClass(), ClassID(MonoBehaviour)},
        {EngineImage::Camera::StaticClass(), ClassID(Camera)},
        {EngineImage::Transform::StaticClass(), ClassID(Transform)},
        {EngineImage::Object::StaticClass(), ClassID(Object)},
        {GameImage::Helper::StaticClass(), -1},
        {zrt::GetCoreClasses().string, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNativeClassIDFromScriptingClass(c.klass), c.classId) << c.klass->GetName();
}

TEST_F(MonoTest, ClassIDTablesMapNativeClassesToTheirNearestScriptClass)
{
    MonoManager* manager = LoadMonoManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetScriptingClassForClassID(ClassID(Camera)), EngineImage::Camera::StaticClass());
    EXPECT_EQ(manager->GetScriptingClassForClassID(ClassID(MonoBehaviour)),
              EngineImage::MonoBehaviour::StaticClass());
    // No script class of its own name: its nearest ancestor's (MeshRenderer -> Renderer).
    EXPECT_EQ(manager->GetScriptingClassForClassID(ClassID(MeshRenderer)),
              EngineImage::Renderer::StaticClass());
    // An ancestor chain without script classes below Object ends empty.
    EXPECT_EQ(manager->GetScriptingClassForClassID(ClassID(TimeManager)), nullptr);

    EXPECT_EQ(manager->ClassIDForScriptingClass(EngineImage::Camera::StaticClass()), ClassID(Camera));
    EXPECT_EQ(manager->ClassIDForScriptingClass(EngineImage::Component::StaticClass()), ClassID(Component));
    EXPECT_EQ(manager->ClassIDForScriptingClass(GameImage::Player::StaticClass()), -1);

    // Instantiation walks up to the nearest class with a script class.
    zrt::Object* renderer = Scripting::InstantiateForClassID(ClassID(MeshRenderer));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetClass(), EngineImage::Renderer::StaticClass());
    // ... up to Object itself, whose entry is ZemraEngine.Object.
    zrt::Object* manager5 = Scripting::InstantiateForClassID(ClassID(TimeManager));
    ASSERT_NE(manager5, nullptr);
    EXPECT_EQ(manager5->GetClass(), EngineImage::Object::StaticClass());
}

TEST_F(MonoTest, ManagerOwnsSlotFiveAndTheLogCallbackWhileItLives)
{
    MonoManager* manager = LoadMonoManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetGameManager(ManagerContext_MonoManager), manager);
    DeleteObject(manager);
    EXPECT_EQ(GetMonoManagerPtr(), nullptr);
    EXPECT_EQ(GetCoreScriptingClasses().monoBehaviour, nullptr);
    // With no manager, class look-ups see the core library only.
    EXPECT_EQ(GetScriptingClassByName("", "ZemraEngine", "MonoBehaviour"), nullptr);
    EXPECT_EQ(GetScriptingClassByName("", "System", "Int32"), zrt::GetCoreClasses().int32);
}
} // namespace
