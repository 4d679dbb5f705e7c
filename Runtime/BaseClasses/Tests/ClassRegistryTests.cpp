#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <set>
#include <string>

using ClassRegistryTest = ObjectModelTest;

TEST_F(ClassRegistryTest, NamesIdsAndBases)
{
    EXPECT_EQ(StringToClassId("TagManager"), 78);
    EXPECT_EQ(StringToClassId(std::string("TagManager")), 78);
    EXPECT_EQ(GetSuperClassId(78), 6);
    EXPECT_EQ(ClassIdToString(78), "TagManager");
    EXPECT_EQ(StringToClassId("NoSuchClass"), -1);
    EXPECT_EQ(ClassIdToString(7), "");
    EXPECT_EQ(GetSuperClassId(7), 0);
    EXPECT_EQ(StringToClassId("GUITexture"), 131);
    EXPECT_EQ(GetSuperClassId(131), 133);
    EXPECT_EQ(GetSuperClassId(133), 8);
    EXPECT_EQ(ClassIdToString(0), "Object");
    EXPECT_EQ(StringToClassId("WheelJoint2D"), 235);
}

TEST_F(ClassRegistryTest, DerivationTable)
{
    struct Case
    {
        int32_t classId;
        int32_t baseId;
        bool derives;
    };
    const Case cases[] = {
        {1, 18, true},   {1, 0, true},     {1, 1, true},    {18, 1, false},  {224, 2, true}, {224, 4, true},
        {4, 224, false}, {60, 53, true},   {60, 69, true},  {28, 130, true}, {89, 27, true}, {114, 8, true},
        {236, 27, true}, {236, 28, false}, {237, 0, false}, {0, 237, false}, {-1, 0, false}, {7, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFrom(c.classId, c.baseId), c.derives) << c.classId << " -> " << c.baseId;
}

TEST_F(ClassRegistryTest, EveryListedClassIsRegisteredWithItsAbstractFlag)
{
    std::vector<int32_t> all;
    FindAllDerivedClasses(ClassID(Object), &all, false);
    EXPECT_EQ(static_cast<int32_t>(all.size()), kRegisteredClassCount);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

    const std::set<int32_t> coreAbstract = {3, 6, 8, 9, 25, 27, 88, 130, 133};
#define CHECK_CORE(id, name, base, abstract)                                                                 \
    ASSERT_NE(FindClassRecord(id), nullptr) << #name;                                                        \
    EXPECT_EQ(FindClassRecord(id)->isAbstract, coreAbstract.count(id) == 1) << #name;                        \
    EXPECT_EQ(GetSuperClassId(id), base) << #name;                                                           \
    EXPECT_EQ(ClassIdToString(id), #name);
    ZEMRA_CORE_CLASSES(CHECK_CORE)
#undef CHECK_CORE
}

TEST_F(ClassRegistryTest, FindAllDerivedClassesOfGameManager)
{
    std::vector<int32_t> creatable;
    FindAllDerivedClasses(ClassID(GameManager), &creatable, true);
    const std::vector<int32_t> expectedCreatable = {5,   11,  13,  19,  29,  30,  47,  55,  78,  94,  98,
                                                    104, 116, 126, 127, 129, 141, 147, 149, 155, 157, 196};
    EXPECT_EQ(creatable, expectedCreatable);
    std::vector<int32_t> all;
    FindAllDerivedClasses(ClassID(GameManager), &all, false);
    EXPECT_EQ(all.size(), expectedCreatable.size() + 3);
    EXPECT_NE(std::find(all.begin(), all.end(), 3), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), 6), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), 9), all.end());
}

TEST_F(ClassRegistryTest, FirstRegistrationOfAnIdWins)
{
    RegisterNativeClass(78, 6, "SomethingElse", 8, nullptr, false);
    EXPECT_EQ(ClassIdToString(78), "TagManager");
    EXPECT_EQ(StringToClassId("SomethingElse"), -1);
}

TEST_F(ClassRegistryTest, RecordsAreFoundForSmallAndLargeIds)
{
    // Small IDs are looked up by index, large ones by search: both find their record.
    for (int32_t id : {4000, 4095, 4096, 100000})
    {
        EXPECT_EQ(FindClassRecord(id), nullptr) << id;
        RegisterNativeClass(id, ClassID(Object), ("Extra" + std::to_string(id)).c_str(), 8, nullptr, true);
        const ClassRecord* record = FindClassRecord(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->classId, id);
        EXPECT_EQ(record->baseRecord, FindClassRecord(ClassID(Object)));
    }
    EXPECT_EQ(FindClassRecord(-1), nullptr);
    EXPECT_EQ(FindClassRecord(4001), nullptr);
}

TEST_F(ClassRegistryTest, CreationByClassId)
{
    EXPECT_EQ(Create(ClassID(GameManager)), nullptr);
    EXPECT_EQ(Create(999), nullptr);
    EXPECT_EQ(Create(7), nullptr);

    Object* texture = Create(ClassID(Texture2D), 1234, CreateDeferRegistration);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetInstanceID(), 1234);
    EXPECT_EQ(texture->GetClassID(), 28);
    EXPECT_TRUE(texture->IsDerivedFromClassID(ClassID(NamedObject)));
    EXPECT_EQ(FindObjectNoLock(1234), nullptr);
    {
        ObjectTableLock lock;
        RegisterObjectWithExistingId(texture);
    }
    EXPECT_EQ(FindObjectNoLock(1234), texture);

    // A placeholder of a named class is a named object.
    static_cast<NamedObject*>(texture)->SetName("grass");
    EXPECT_STREQ(texture->GetName(), "grass");

    // Lock-held creation takes the next run-time ID without taking the lock itself.
    LockObjectTable();
    Object* held = Create(ClassID(Transform), 0, CreateLockHeld);
    UnlockObjectTable();
    EXPECT_EQ(held->GetInstanceID(), -12);
    EXPECT_EQ(FindObjectNoLock(-12), held);

    // A lock-held creation from a thread without the lock is reported (debug builds); the
    // object is still made.
    LogCapture log;
    Object* unlocked = Create(ClassID(Transform), 0, CreateLockHeld);
    ASSERT_NE(unlocked, nullptr);
    EXPECT_EQ(unlocked->GetInstanceID(), -14);
#if ZEMRA_DEBUG_CHECKS
    EXPECT_TRUE(log.Contains(LogModeError, "Creating an object in the lock-held mode needs the object lock"));
#else
    EXPECT_EQ(log.Count(), 0u);
#endif
}

namespace
{
std::string gCallbackTrace;
template <char C> void Trace()
{
    gCallbackTrace += C;
}

// Classes that an area implements for real, replacing their placeholders.
class TestTextAsset : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(TestTextAsset, TextAsset, NamedObject, false)
public:
    TestTextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int payload = 7;
};

class TestShader : public TestTextAsset
{
    ZEMRA_DECLARE_OBJECT(TestShader, Shader, TestTextAsset, false)
public:
    TestShader(MemoryLabel label, ObjectCreationMode mode) : TestTextAsset(label, mode) {}
};

class TestFont final : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(TestFont, Font, NamedObject, false)
public:
    TestFont(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class ProvidedClassesTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        gCallbackTrace.clear();
        // Provided in another order than their IDs (Shader 48, TextAsset 49, Font 128).
        ProvideClassImplementation(ClassID(Font), &TestFont::RegisterClass, &Trace<'z'>, nullptr,
                                   &Trace<'Z'>);
        ProvideClassImplementation(ClassID(TextAsset), &TestTextAsset::RegisterClass, &Trace<'b'>,
                                   &Trace<'B'>, &Trace<'y'>);
        ProvideClassImplementation(ClassID(Shader), &TestShader::RegisterClass, &Trace<'a'>, &Trace<'A'>,
                                   &Trace<'x'>);
        ProvideClassImplementation(ClassID(Camera), nullptr); // no registration: ignored
    }
};
} // namespace

TEST_F(ProvidedClassesTest, ProvidedImplementationsReplaceThePlaceholdersAndTheirCallbacksRunInIdOrder)
{
    Object* asset = Create(ClassID(TextAsset));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(static_cast<TestTextAsset*>(asset)->payload, 7);
    EXPECT_EQ(FindClassRecord(ClassID(TextAsset))->size, static_cast<int32_t>(sizeof(TestTextAsset)));
    EXPECT_FALSE(IsPlaceholderClass(ClassID(TextAsset)));
    EXPECT_TRUE(IsPlaceholderClass(ClassID(Camera)));

    // The driver's objects level ran the start-up, then the post-start-up callbacks.
    EXPECT_EQ(gCallbackTrace, "abzAB");
    gCallbackTrace.clear();
    for (Object* object : m_Created)
        DeleteObject(object);
    m_Created.clear();
    StartupDriver::Shutdown();
    EXPECT_EQ(gCallbackTrace, "xyZ");
}

TEST_F(ProvidedClassesTest, PlaceholdersAreBuiltAsTheirNearestImplementedBase)
{
    struct Case
    {
        int32_t classId;
        int32_t expectedSize; // 0: the base cannot stand in for it
        const char* what;
    };
    // MovieTexture and Texture2D derive from the placeholder Texture, itself a NamedObject;
    // TagManager from GlobalGameManager; MeshRenderer (no component implemented here)
    // from EditorExtension. Font is final: a class derived from it could not be built.
    const Case cases[] = {
        {ClassID(Texture2D), static_cast<int32_t>(sizeof(PlaceholderObject<NamedObject>)), "named object"},
        {ClassID(TagManager), static_cast<int32_t>(sizeof(PlaceholderObject<GlobalGameManager>)), "manager"},
        {ClassID(MeshRenderer), static_cast<int32_t>(sizeof(PlaceholderObject<EditorExtension>)),
         "extension"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(IsPlaceholderClass(c.classId));
        EXPECT_EQ(FindClassRecord(c.classId)->size, c.expectedSize);
        Object* object = Create(c.classId);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), c.classId);
    }
    EXPECT_NE(dynamic_cast<NamedObject*>(Create(ClassID(Texture2D))), nullptr);
    EXPECT_NE(dynamic_cast<GlobalGameManager*>(Create(ClassID(TagManager))), nullptr);
    EXPECT_NE(dynamic_cast<EditorExtension*>(Create(ClassID(MeshRenderer))), nullptr);
    // A provided class that can be derived from stands in for its placeholder subclasses:
    // the placeholder-capable factory is kept on the record.
    EXPECT_NE(FindClassRecord(ClassID(TextAsset))->placeholderFactory, nullptr);
    EXPECT_EQ(FindClassRecord(ClassID(Font))->placeholderFactory, nullptr);
}

TEST_F(ClassRegistryTest, RegisteringCallbacksTwiceIsAGraveErrorAndKeepsTheSecondSet)
{
    LogCapture log;
    gCallbackTrace.clear();
    RegisterClassCallbacks(ClassID(Camera), nullptr, &Trace<'1'>, nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogModeError | LogModeSevere | LogModeGrave,
                             "ClassID: 20 is already registered. ClassID's have to be unique"));
    RunClassStartUpCallbacks();
    EXPECT_EQ(gCallbackTrace, "1");
}

TEST_F(ClassRegistryTest, ModuleClassesAreRegistered)
{
    EXPECT_EQ(StringToClassId("NavMeshAgent"), 195);
    EXPECT_EQ(StringToClassId("RectTransform"), 224);
    EXPECT_TRUE(FindClassRecord(ClassID(Collider))->isAbstract);
    EXPECT_TRUE(IsPlaceholderClass(ClassID(NavMeshAgent)));
}

#if ZEMRA_DEBUG_CHECKS
namespace
{
struct NamedObjectId
{
    static constexpr int32_t kClassID = ClassID(NamedObject);
};

// Claims NamedObject as its base in the registry while its C++ type is a bare Object.
class MisregisteredAsset : public Object
{
    ZEMRA_DECLARE_OBJECT(MisregisteredAsset, TextAsset, NamedObjectId, false)
public:
    MisregisteredAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};

class MisregisteredClassTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        ProvideClassImplementation(ClassID(TextAsset), &MisregisteredAsset::RegisterClass);
    }
};
} // namespace

TEST_F(MisregisteredClassTest, DebugBuildsStopAtAReferenceToATypeTheObjectIsNot)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Object* asset = Create(ClassID(TextAsset));
    ASSERT_TRUE(asset->IsDerivedFromClassID(ClassID(NamedObject))); // what the registry claims
    PPtr<NamedObject> reference(asset->GetInstanceID());
    EXPECT_DEATH(
        {
            LogCapture quiet;
            (void)static_cast<NamedObject*>(reference);
        },
        "of class 'TextAsset' is used as a NamedObject, which its type is not");
    PPtr<Object> plain(asset->GetInstanceID());
    EXPECT_EQ(static_cast<Object*>(plain), asset); // no claim, no check
}
#endif
