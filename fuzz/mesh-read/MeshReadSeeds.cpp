// Meshes written by the engine's own write transfer: empty, quads with uv and colours, a
// skinned one with tangents and a bind pose, the same with blend shapes, and one with two
// submeshes of other topologies; the last two also in compressed form.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Mesh.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "testing/mesh-fuzz/MeshFuzz.h"

#include <string>

namespace
{
std::vector<uint8_t> Write(Mesh& mesh)
{
    return WriteFuzzTransfer([&](WriteTransfer& transfer) { mesh.TransferWrite(transfer); });
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    InitializeMeshTestingObjectModel();
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetName("empty");
    seeds.Add("empty", Write(*mesh));

    mesh->SetName("quads");
    FillQuads(*mesh, 3);
    seeds.Add("quads", Write(*mesh));

    const Vector4f tangents[12] = {};
    mesh->SetTangents(tangents, 12);
    mesh->GetSkin().resize(12);
    mesh->GetSkin()[5].weight[0] = 0.5f;
    mesh->GetSkin()[5].boneIndex[1] = 7;
    Matrix4x4f pose;
    pose.Get(0, 3) = 5.0f;
    mesh->GetBindPose().push_back(pose);
    mesh->SetKeepIndices(true);
    seeds.Add("skinned", Write(*mesh));
    mesh->SetMeshCompression(1);
    seeds.Add("skinned-compressed", Write(*mesh));
    mesh->SetMeshCompression(0);

    // Blend shapes: one channel of two frames, the second moving normals too.
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 1, 0);
    moved.index = 3;
    shapes.vertices = {moved, moved};
    shapes.shapes = {{0, 1, false, false}, {1, 1, true, true}};
    MeshBlendShapeChannel channel;
    channel.name = "smile";
    channel.nameHash = 0x1234u;
    channel.frameCount = 2;
    shapes.channels = {channel};
    shapes.fullWeights = {50, 100};
    mesh->GetSkin()[5].boneIndex[1] = 0;
    mesh->ResizeVertices(12, mesh->GetAvailableChannels());
    seeds.Add("skinned-blend-shapes", Write(*mesh));
    shapes.Clear();

    mesh->SetSubMeshCount(2, true);
    const int32_t lines[] = {0, 1, 1, 2, 2, 3};
    (void)mesh->SetTriangles(lines, 6, 1, kPrimitiveLines);
    seeds.Add("two-submeshes", Write(*mesh));
    mesh->SetMeshCompression(3);
    seeds.Add("two-submeshes-compressed", Write(*mesh));
    DeleteObject(mesh);
}
