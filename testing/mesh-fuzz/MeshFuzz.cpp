#include "testing/mesh-fuzz/MeshFuzz.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshDeform.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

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
    RunStartupOrAbort(StartupLevel::Objects);
}

void FillQuads(Mesh& mesh, int quads, float x0)
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA32> colors;
    std::vector<int32_t> triangles;
    for (int q = 0; q < quads; ++q)
    {
        const float x = x0 + static_cast<float>(q);
        positions.insert(positions.end(), {Vector3f(x, 0, 0), Vector3f(x, 1, 0), Vector3f(x + 1, 1, 0),
                                           Vector3f(x + 1, 0, 0)});
        uv.insert(uv.end(), {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)});
        colors.insert(colors.end(), 4, ColorRGBA32(255, 128, 0, 255));
        const int32_t b = q * 4;
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    mesh.Clear(false);
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetUv(0, uv.data(), static_cast<uint32_t>(uv.size()));
    mesh.SetColors(colors.data(), static_cast<uint32_t>(colors.size()));
    mesh.SetNormals(nullptr, 0);
    mesh.SetTangents(nullptr, 0);
    mesh.SetSubMeshCount(1, true);
    (void)mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0,
                            kPrimitiveTriangles);
    mesh.RecalculateBounds();
}

namespace
{
// The skin queries, then one CPU deformation of stream 0 by identity bones and every blend-shape
// channel at weight 50, as the skinned mesh renderer would run it.
void DeformStoredSkin(Mesh& mesh)
{
    mesh.AwakeAfterLoad(0);
    (void)mesh.CalculateBoneBounds();
    for (int bones : {1, 2, 3, 4})
        (void)mesh.GetSkinInfluence(bones);
    const BlendShapeData& shapes = mesh.GetBlendShapeData();
    (void)shapes.FindChannelByName("smile");
    (void)shapes.GetChannelName(0);
    const int32_t maxBone = mesh.GetMaxBoneIndex();
    const size_t boneCount = mesh.GetBindPose().size();
    SkinMeshInfo info;
    if (!SetSkinStreams(info, mesh.GetVertexData()) ||
        (mesh.HasBoneWeights() &&
         (size_t(maxBone) >= boneCount || mesh.GetSkin().size() != mesh.GetVertexCount())))
        return;
    std::vector<Matrix4x4f> matrices(boneCount);
    std::vector<float> weights(shapes.channels.size(), 50.0f);
    std::vector<uint8_t> output(size_t(info.outStride) * size_t(info.vertexCount));
    info.bonesPerVertex = 2;
    info.influences = mesh.GetSkinInfluence(2);
    info.boneCount = info.influences != nullptr ? int32_t(boneCount) : 0;
    info.cachedPose = matrices.data();
    info.outVertices = output.data();
    info.blendShapeWeights = weights.data();
    info.blendShapeCount = int32_t(weights.size());
    info.blendShapes = &shapes;
    DeformSkinnedMesh(info);
}
} // namespace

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
    DeformStoredSkin(*mesh);
    DeleteObject(mesh);
    return 0;
}
