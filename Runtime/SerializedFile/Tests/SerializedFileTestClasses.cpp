#include "Runtime/SerializedFile/Tests/SerializedFileTestClasses.h"

#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/SettingOverrides.h"

#include "testing/object-model/InstanceIdCounter.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>

std::vector<AwakeRecord>& AwakeLog()
{
    static std::vector<AwakeRecord> log;
    return log;
}

std::vector<int32_t>& ConsistencyLog()
{
    static std::vector<int32_t> log;
    return log;
}

void RecordAwake(const Object& object, int32_t mode)
{
    const int32_t id = object.GetInstanceID();
    const auto checks =
        static_cast<int32_t>(std::count(ConsistencyLog().begin(), ConsistencyLog().end(), id));
    AwakeLog().push_back(AwakeRecord{object.GetClassID(), id, mode, CurrentThread::IsMainThread(), checks});
}

void RecordConsistencyCheck(const Object& object)
{
    ConsistencyLog().push_back(object.GetInstanceID());
}

template <> const char* TestGameObject::GetClassStringStatic()
{
    return "GameObject";
}
template <> const char* TestMeshRenderer::GetClassStringStatic()
{
    return "MeshRenderer";
}
template <> const char* TestRenderSettings::GetClassStringStatic()
{
    return "RenderSettings";
}

// ---------------------------------------------------------------------------------

template <class TransferFunction> void TestTexture::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_ImageKind, "m_ImageKind");
    if constexpr (TransferFunction::IsReading())
    {
        if (m_ImageKind == 0 || m_ImageKind == 1)
            transfer.SetActiveResourceImage(m_ImageKind);
        if (m_ImageKind == 2)
        {
            transfer.SetActiveResourceImage(2);
            transfer.GetStreamedResourceInfo(m_Stream);
            return;
        }
    }
    transfer.Transfer(m_ImageData, "m_ImageData");
    transfer.Align();
}
ZEMRA_IMPLEMENT_SERIALIZE(TestTexture)

std::atomic<bool>& MaterialResolvesStrongWhileRead()
{
    static std::atomic<bool> resolves{false};
    return resolves;
}

template <class TransferFunction> void TestMaterial::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
    if constexpr (TransferFunction::IsReading())
    {
        if (MaterialResolvesStrongWhileRead())
            m_StrongWhileRead = FindOrLoadObjectThreadSafe(m_Strong.GetInstanceID());
    }
    transfer.Transfer(m_Weak, "m_Weak");
    transfer.Transfer(m_Value, "m_Value");
}
ZEMRA_IMPLEMENT_SERIALIZE(TestMaterial)

ReadGate& MeshReadGate()
{
    static ReadGate gate;
    return gate;
}

template <class TransferFunction> void TestMesh::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        if (MeshReadGate().armed.exchange(false))
        {
            MeshReadGate().entered.Signal();
            MeshReadGate().release.WaitForSignal();
        }
    }
    transfer.Transfer(m_A, "m_A");
    transfer.Transfer(m_B, "m_B");
    transfer.Transfer(m_C, "m_C");
}
ZEMRA_IMPLEMENT_SERIALIZE(TestMesh)

template <class TransferFunction> void TestBehaviour::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    if (m_ExtraField)
    {
        transfer.Transfer(m_ExtraField, "m_ExtraField");
        transfer.Align();
    }
}
ZEMRA_IMPLEMENT_SERIALIZE(TestBehaviour)

// ---------------------------------------------------------------------------------

std::vector<uint8_t> TextureBytes(const std::string& name, int32_t width, int32_t height,
                                  const std::vector<uint8_t>& pixels)
{
    ByteStreamBuilder bytes;
    bytes.String(name).I32(width).I32(height).I32(-1).I32(static_cast<int32_t>(pixels.size()));
    bytes.Bytes(pixels.data(), pixels.size()).Align4();
    return bytes.Data();
}

std::vector<uint8_t> MaterialBytes(const std::string& name, int32_t strongFile, int32_t strongPath,
                                   int32_t weakFile, int32_t weakPath, int32_t value)
{
    ByteStreamBuilder bytes;
    bytes.String(name).PPtr(strongFile, strongPath).PPtr(weakFile, weakPath).I32(value);
    return bytes.Data();
}

// ---------------------------------------------------------------------------------

void SerializedFileTest::ProvideClasses()
{
    ProvideClassImplementation(ClassID(Texture2D), &TestTexture::RegisterClass);
    ProvideClassImplementation(ClassID(Material), &TestMaterial::RegisterClass);
    ProvideClassImplementation(ClassID(Mesh), &TestMesh::RegisterClass);
    ProvideClassImplementation(ClassID(MonoBehaviour), &TestBehaviour::RegisterClass);
    ProvideClassImplementation(ClassID(GameObject), &TestGameObject::RegisterClass);
    ProvideClassImplementation(ClassID(MeshRenderer), &TestMeshRenderer::RegisterClass);
    ProvideClassImplementation(ClassID(RenderSettings), &TestRenderSettings::RegisterClass);
}

void SerializedFileTest::SetUp()
{
    RegisterSerializedFileStartup();
    ProvideClasses();
    ASSERT_TRUE(StartupDriver::Run(TopLevel()));
    SetRunTimeInstanceIdCounter(-10);
    AwakeLog().clear();
    ConsistencyLog().clear();

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-serialized-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_DataFolder = pattern;
    SettingsTesting::Set("folders.data", m_DataFolder);
}

void SerializedFileTest::DeleteAllObjects()
{
    std::vector<Object*> objects;
    FindObjectsOfClassId(ClassID(Object), &objects, false);
    // Without a persistent manager, deletion does not touch the files.
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    SetPersistentManagerInterface(nullptr);
    for (Object* object : objects)
        DeleteObject(object);
    SetPersistentManagerInterface(manager);
}

void SerializedFileTest::TearDown()
{
    DeleteAllObjects();
    StartupDriver::Shutdown();
    SettingsTesting::Clear();
    std::error_code ignored;
    std::filesystem::remove_all(m_DataFolder, ignored);
}
