#include "testing/mesh-fuzz/MeshFuzz.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Utilities/StartupDriver.h"

#include <vector>

void InitializeMeshTestingObjectModel()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterObjectModelStartup();
    Zemra::RegisterGameCodeClasses();
    Zemra::RegisterCameraClasses();
    Zemra::RegisterFiltersClasses();
    StartupDriver::Run(StartupLevel::Objects);
}

int FuzzMeshRead(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        mesh->TransferRead(transfer);
        transfer.EndReading();
    }
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    mesh->RecalculateBounds();
    (void)mesh->GetPrimitiveCount();
    std::vector<Vector3f> positions;
    mesh->ExtractVertices(positions);
    std::vector<Vector2f> uv;
    mesh->ExtractUV(0, uv);
    for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        (void)mesh->GetSubMeshIndices16(s);
    DeleteObject(mesh);
    return 0;
}
