#include "Runtime/Filters/MeshFilter.h"

#include "Runtime/Filters/FiltersState.h"

#include "Runtime/Filters/BuiltinMeshes.h"
#include "Runtime/Filters/MeshInternalCalls.h"
#include "Runtime/Filters/TrailRenderer.h"
#include "Runtime/Filters/WindZone.h"
#include "base/Utilities/StartupDriver.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/LineRenderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteInternalCalls.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <string>

namespace Zemra
{
namespace
{
void HandleDidAddComponent(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// The transfer flag of an in-memory object copy: meshes store plain data then.
constexpr int32_t kObjectCopyTransfer = 0x4000;

void CopyMeshState(Mesh& source, Mesh& destination)
{
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer write(kObjectCopyTransfer);
        write.SetOutput(&sink);
        source.TransferWrite(write);
        (void)write.CompleteWriting();
    }
    MemoryCacheReader reader(bytes);
    ReadTransfer read(kObjectCopyTransfer);
    read.SetInput(&reader, 0, bytes.size());
    destination.TransferRead(read);
    read.EndReading();
}
} // namespace

void MeshFilter::StaticInitialize()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &HandleDidAddComponent,
                           kOnDidAddComponent.parameterClassId);
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 2048);
}

ZEMRA_IMPLEMENT_SERIALIZE(MeshFilter)

void SetMeshFilterMeshHook(MeshFilterMeshHook hook)
{
    if (FiltersState* area = GetFiltersState())
        area->meshHook = hook;
}

MeshFilterMeshHook GetMeshFilterMeshHook()
{
    FiltersState* area = GetFiltersState();
    return area != nullptr ? area->meshHook : nullptr;
}

void MeshFilter::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentByExactClassId(ClassID(MeshRenderer))))
        renderer->SetSharedMesh(m_Mesh);
    if (MeshFilterMeshHook hook = GetMeshFilterMeshHook())
        hook(*go, m_Mesh);
}

void MeshFilter::SetMeshFromScript(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentByExactClassId(ClassID(MeshRenderer)));
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
    if (MeshFilterMeshHook hook = GetMeshFilterMeshHook())
        hook(*go, m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* result = InstantiateMesh(m_Mesh, *this);
    if (result != nullptr && result->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(result));
    return result;
}

Mesh* InstantiateMesh(Mesh* mesh, Object& component)
{
    if (mesh != nullptr && mesh->GetInstantiatedForID() == component.GetInstanceID())
        return mesh;
    if (!IsWorldPlaying())
        ErrorStringObject(
            "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
            "Please use MeshFilter.sharedMesh instead.",
            component.GetInstanceID());
    if (mesh != nullptr && mesh->HasVertexData())
    {
        Mesh* copy = CreateObjectFromCode<Mesh>(kMemBaseObject);
        CopyMeshState(*mesh, *copy);
        copy->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetInstantiatedForID(component.GetInstanceID());
        return copy;
    }
    Mesh* result = mesh;
    if (result == nullptr)
        result = CreateObjectFromCode<Mesh>(kMemBaseObject);
    result->SetName(component.GetName());
    result->SetInstantiatedForID(component.GetInstanceID());
    result->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return result;
}

void RegisterFiltersClasses()
{
    // The classes keep their shared state in the area's state.
    RegisterFiltersStateStartup();
    ProvideClassImplementation(ClassID(Mesh), &Mesh::RegisterClass, &InitializeBuiltinMeshes, nullptr,
                               &CleanupBuiltinMeshes);
    ProvideClassImplementation(ClassID(MeshRenderer), &MeshRenderer::RegisterClass,
                               &MeshRenderer::StaticInitialize);
    ProvideClassImplementation(ClassID(MeshFilter), &MeshFilter::RegisterClass,
                               &MeshFilter::StaticInitialize);
    ProvideClassImplementation(ClassID(SkinnedMeshRenderer), &SkinnedMeshRenderer::RegisterClass,
                               &SkinnedMeshRenderer::StaticInitialize, nullptr,
                               &SkinnedMeshRenderer::StaticCleanup);
    ProvideClassImplementation(ClassID(Sprite), &Sprite::RegisterClass, &Sprite::StaticInitialize, nullptr,
                               &Sprite::StaticDestroy);
    ProvideClassImplementation(ClassID(SpriteRenderer), &SpriteRenderer::RegisterClass,
                               &SpriteRenderer::StaticInitialize, nullptr, &SpriteRenderer::StaticCleanup);
    ProvideClassImplementation(ClassID(LineRenderer), &LineRenderer::RegisterClass,
                               &LineRenderer::StaticInitialize);
    ProvideClassImplementation(ClassID(TrailRenderer), &TrailRenderer::RegisterClass,
                               &TrailRenderer::StaticInitialize);
    ProvideClassImplementation(ClassID(WindZone), &WindZone::RegisterClass);
    StartupDriver::Register(StartupLevel::GameCode, "mesh and renderer internal calls", &AddMeshInternalCalls,
                            nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "sprite internal calls", &AddSpriteInternalCalls,
                            nullptr);
}
} // namespace Zemra
