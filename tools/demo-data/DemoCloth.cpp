#include "tools/demo-data/DemoCloth.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "tools/demo-data/DemoData.h"

#include <vector>

using namespace DemoWriter;

namespace
{
// Quads across and down the flag.
constexpr int kFlagColumns = 10;
constexpr int kFlagRows = 8;
// Stripes of the flag's texture, and its size in texels.
constexpr int kFlagStripes = 4;
constexpr int kFlagTextureSize = 16;

Mesh* NewFlagMesh(FileContents& file)
{
    auto* mesh = file.Add(static_cast<Mesh*>(Make(ClassID(Mesh))));
    mesh->SetName("DemoFlag");
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    for (int row = 0; row <= kFlagRows; ++row)
        for (int column = 0; column <= kFlagColumns; ++column)
        {
            const float u = float(column) / kFlagColumns, v = float(row) / kFlagRows;
            positions.emplace_back(u * kDemoFlagWidth, -v * kDemoFlagHeight, 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uvs.emplace_back(u, 1.0f - v);
        }
    std::vector<int32_t> triangles;
    const auto at = [](int column, int row) { return row * (kFlagColumns + 1) + column; };
    for (int row = 0; row < kFlagRows; ++row)
        for (int column = 0; column < kFlagColumns; ++column)
            for (int i : {at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row),
                          at(column + 1, row + 1), at(column, row + 1)})
                triangles.push_back(i);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
    mesh->SetSubMeshCount(1, true);
    (void)mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// Stripes across the flag, the flag's colour and white in turn from the top.
Texture2D* NewFlagTexture(FileContents& file)
{
    Texture2D* texture = NewTexture(file, "DemoFlag", kFlagTextureSize, kTexFormatRGBA32);
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < kFlagTextureSize; ++y)
        for (int x = 0; x < kFlagTextureSize; ++x)
        {
            const bool coloured = (y * kFlagStripes / kFlagTextureSize) % 2 == 1;
            uint8_t* texel = texels + (y * kFlagTextureSize + x) * 4;
            for (int c = 0; c < 3; ++c)
                texel[c] = coloured ? kDemoFlagRGB[c] : 255;
            texel[3] = 255;
        }
    return texture;
}
} // namespace

void MakeDemoClothAssets(FileContents& shared, Shader& unlit, DemoClothAssets& out)
{
    out.flag = NewFlagMesh(shared);
    out.flagMaterial = NewMaterial(shared, unlit, "DemoFlag", NewFlagTexture(shared));
    out.poleMaterial =
        NewMaterial(shared, unlit, "DemoFlagPole", NewSolidTexture(shared, "DemoFlagPole", kDemoFlagPoleRGB));
}

void MakeDemoCloth(FileContents& scene, const DemoClothAssets& assets, Mesh* quad)
{
    // The pole: its middle a little below the flag's top, so that it stands above the flag.
    const float poleMiddle = kDemoFlagTop + 0.1f - kDemoFlagPoleHeight / 2;
    Zemra::GameObject* pole = NewGameObject(scene, "Flag Pole", Vector3f(kDemoFlagPoleX, poleMiddle, 0),
                                            Vector3f(0.03f, kDemoFlagPoleHeight / 2, 1));
    AddComponent<Zemra::MeshFilter>(scene, pole, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(quad));
    auto* poleRenderer = AddComponent<Zemra::MeshRenderer>(scene, pole, ClassID(MeshRenderer));
    poleRenderer->SetMaterialCount(1);
    poleRenderer->SetMaterial(0, MaterialPPtr(assets.poleMaterial->GetInstanceID()));
    // The collider the flag hangs from: a little wider than the pole's rectangle (0.048 units),
    // 0.1 deep, which holds the flag's first column.
    pole->SetLayer(kDemoFlagLayer);
    auto* collider = AddComponent<Zemra::BoxCollider>(scene, pole, ClassID(BoxCollider));
    collider->Reset();
    collider->SetSize(Vector3f(1.6f, 2, 0.1f));

    Zemra::GameObject* flag = NewGameObject(scene, "Flag", Vector3f(kDemoFlagPoleX, kDemoFlagTop, 0));
    flag->SetLayer(kDemoFlagLayer);
    auto* cloth = AddComponent<Zemra::InteractiveCloth>(scene, flag, ClassID(InteractiveCloth));
    cloth->Reset();
    cloth->SetMesh(assets.flag);
    cloth->m_BendingStiffness = 0.4f;
    cloth->m_Damping = 0.2f;
    cloth->m_Thickness = 0.02f;
    cloth->m_ExternalAcceleration = Vector3f(kDemoFlagWind, 0, 0);
    cloth->m_RandomAcceleration = Vector3f(kDemoFlagGusts, kDemoFlagGusts, kDemoFlagGusts);
    cloth->m_AttachedColliders.push_back({PPtr<Zemra::Collider>(collider), false, false});
    auto* renderer = AddComponent<Zemra::ClothRenderer>(scene, flag, ClassID(ClothRenderer));
    renderer->Reset();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(assets.flagMaterial->GetInstanceID()));
}
