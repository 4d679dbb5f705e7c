// Each asset as its own write transfer stores a fresh one.

#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Filters/Sprite.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/render-assets/RenderAssetClasses.h"

#include <algorithm>
#include <iterator>
#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzRenderAssetClasses); ++choice)
    {
        Object* object = CreateFuzzRenderAsset(kFuzzRenderAssetClasses[choice]);
        object->Reset();
        const std::vector<uint8_t> stream =
            WriteFuzzTransfer([&](WriteTransfer& transfer) { object->TransferWrite(transfer); });
        std::vector<uint8_t> bytes{choice};
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        seeds.Add(object->GetClassName(), std::move(bytes));
        DeleteObject(object);
    }

    // One more seed of a class: its choice byte, then the object's stored bytes.
    const auto addSeed = [&seeds](const char* name, Object& object)
    {
        const uint8_t choice = uint8_t(std::find(std::begin(kFuzzRenderAssetClasses),
                                                 std::end(kFuzzRenderAssetClasses), object.GetClassID()) -
                                       std::begin(kFuzzRenderAssetClasses));
        const std::vector<uint8_t> stream =
            WriteFuzzTransfer([&](WriteTransfer& transfer) { object.TransferWrite(transfer); });
        std::vector<uint8_t> bytes{choice};
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        seeds.Add(name, std::move(bytes));
    };

    // Probes with an inner cell and an open hull cell below it.
    auto* probes = static_cast<LightProbes*>(CreateFuzzRenderAsset(ClassID(LightProbes)));
    probes->m_BakedPositions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    probes->m_HullRays.assign(4, Vector3f(0, 0, -1));
    probes->m_BakedCoefficients.resize(4);
    probes->m_BakedCoefficients[1].sh[0] = 1.0f;
    Tetrahedron inner;
    const int32_t innerIndices[4] = {0, 1, 2, 3};
    const int32_t innerNeighbors[4] = {0, 0, 0, 1};
    const float innerMatrix[12] = {-1, -1, -1, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    std::copy(innerIndices, innerIndices + 4, inner.indices);
    std::copy(innerNeighbors, innerNeighbors + 4, inner.neighbors);
    std::copy(innerMatrix, innerMatrix + 12, inner.matrix);
    Tetrahedron open;
    const int32_t openIndices[4] = {0, 1, 2, -1};
    const int32_t openNeighbors[4] = {1, 1, 1, 0};
    const float openMatrix[12] = {0, 0, 0, -2, 0, 0, 0, 1, 0, 0, 0, -2};
    std::copy(openIndices, openIndices + 4, open.indices);
    std::copy(openNeighbors, openNeighbors + 4, open.neighbors);
    std::copy(openMatrix, openMatrix + 12, open.matrix);
    probes->m_Tetrahedra = {inner, open};
    addSeed("LightProbes-two-cells", *probes);
    DeleteObject(probes);

    // A sprite with a mesh whose UVs come from its positions.
    auto* sprite = static_cast<Sprite*>(CreateFuzzRenderAsset(ClassID(Sprite)));
    sprite->SetRect(Rectf{2, 2, 12, 12});
    SpriteMeshData& data = sprite->GetRenderData();
    for (const Vector2f& p : {Vector2f(-0.06f, -0.06f), Vector2f(0.06f, -0.06f), Vector2f(0.06f, 0.06f)})
    {
        SpriteVertex vertex;
        vertex.pos = Vector3f(p.x, p.y, 0);
        data.vertices.push_back(vertex);
    }
    data.indices = {0, 1, 2};
    data.textureRect = Rectf{2, 2, 12, 12};
    data.settingsRaw = 0x83;
    data.uvTransform = Vector4f(100, 8, 100, 8);
    addSeed("Sprite-mesh", *sprite);
    DeleteObject(sprite);
}
