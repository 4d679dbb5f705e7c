#pragma once
// Small engine classes standing in for the real ones in the serialized-file tests, and
// the fixture that gives each test a fresh object model, a persistent manager and a
// temporary data folder.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Threads/Semaphore.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"

#include "testing/serialized-file-builder/SerializedFileBuilder.h"
#include <atomic>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only the class ID of a base that C++-wise is another class.
template <int32_t Id> struct RegisteredBase
{
    static constexpr int32_t kClassID = Id;
};

// What AwakeAfterLoad calls happened, in order.
struct AwakeRecord
{
    int32_t classId;
    int32_t instanceId;
    int32_t mode;
    bool onMainThread;
    // How often the object's CheckConsistency had run when it was woken.
    int32_t checksBefore;
};
std::vector<AwakeRecord>& AwakeLog();
// The instance IDs of the CheckConsistency calls, in order.
std::vector<int32_t>& ConsistencyLog();
// What the test classes' AwakeAfterLoad and CheckConsistency do.
void RecordAwake(const Object& object, int32_t mode);
void RecordConsistencyCheck(const Object& object);

// Texture2D: a name, a size, and pixel bytes inline or in a resource image.
//   m_ImageKind -1: m_ImageData inline; 0/1: (size, offset) into image "resG"/"res";
//   2: (size, offset) into the streamed image "resS", kept in m_Stream.
class TestTexture : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(TestTexture, Texture2D, RegisteredBase<ClassID(Texture)>, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TestTexture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override { RecordAwake(*this, mode); }
    void CheckConsistency() override { RecordConsistencyCheck(*this); }
    void AwakeAfterLoadThreaded() override { ++m_ThreadedAwakes; }

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_ImageKind = -1;
    std::vector<uint8_t> m_ImageData;
    StreamedResource m_Stream;
    int32_t m_ThreadedAwakes = 0;
};

// When set, a TestMaterial being read resolves its strong reference at once, the way a script
// behaviour finds its script while it is read.
std::atomic<bool>& MaterialResolvesStrongWhileRead();

// Material: a strong reference (followed by the collector), a weak one, a value.
class TestMaterial : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(TestMaterial, Material, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TestMaterial(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override { RecordAwake(*this, mode); }
    void CheckConsistency() override { RecordConsistencyCheck(*this); }

    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;
    int32_t m_Value = 0;
    Object* m_StrongWhileRead = nullptr;
};

// Holds a TestMesh read halfway: when armed, the read signals entered and waits for
// release (to catch the loading thread mid-object).
struct ReadGate
{
    std::atomic<bool> armed{false};
    Semaphore entered;
    Semaphore release;
};
ReadGate& MeshReadGate();

// Mesh: exactly three int32 fields (12 bytes).
class TestMesh : public Object
{
    ZEMRA_DECLARE_OBJECT(TestMesh, Mesh, RegisteredBase<ClassID(NamedObject)>, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TestMesh(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int32_t m_A = 0;
    int32_t m_B = 0;
    int32_t m_C = 0;
};

// MonoBehaviour: one int32 field, a per-instance layout, and a script execution order
// the tests set directly.
class TestBehaviour : public Object
{
    ZEMRA_DECLARE_OBJECT(TestBehaviour, MonoBehaviour, RegisteredBase<ClassID(Behaviour)>, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override { RecordAwake(*this, mode); }
    void CheckConsistency() override { RecordConsistencyCheck(*this); }
    bool HasPerInstanceLayout() const override { return true; }

    int32_t m_Value = 0;
    bool m_ExtraField = false; // changes the type tree
    int32_t m_ExecutionOrder = 0;
};

// Classes whose only job is to record their awake and check: a game object, a renderer
// and a level game manager.
template <int32_t Id, int32_t BaseId> class AwakeRecorder : public Object
{
public:
    using Super = RegisteredBase<BaseId>;
    static constexpr int32_t kClassID = Id;
    static constexpr bool kIsAbstract = false;
    static const char* GetClassStringStatic();
    int32_t GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterNativeClassOf<AwakeRecorder>(); }

    AwakeRecorder(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override { RecordAwake(*this, mode); }
    void CheckConsistency() override { RecordConsistencyCheck(*this); }
};
using TestGameObject = AwakeRecorder<ClassID(GameObject), ClassID(EditorExtension)>;
using TestMeshRenderer = AwakeRecorder<ClassID(MeshRenderer), ClassID(Renderer)>;
using TestRenderSettings = AwakeRecorder<ClassID(RenderSettings), ClassID(LevelGameManager)>;

// Bytes of a TestTexture with inline pixels.
std::vector<uint8_t> TextureBytes(const std::string& name, int32_t width, int32_t height,
                                  const std::vector<uint8_t>& pixels = {});
// Bytes of a TestMaterial.
std::vector<uint8_t> MaterialBytes(const std::string& name, int32_t strongFile, int32_t strongPath,
                                   int32_t weakFile, int32_t weakPath, int32_t value);

// Started by the start-up driver up to TopLevel(); a derived fixture chooses the classes
// (and areas) in ProvideClasses.
class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void ProvideClasses();
    virtual StartupLevel TopLevel() const { return StartupLevel::Serialization; }

    // Path of a name inside the test's data folder.
    std::string DataPath(const std::string& name) const { return m_DataFolder + "/" + name; }
    PersistentManager& Manager() { return GetPersistentManager(); }
    // Deletes every object in the instance-ID table.
    void DeleteAllObjects();

    std::string m_DataFolder;
};
