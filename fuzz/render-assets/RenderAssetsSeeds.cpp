// Each asset as its own write transfer stores a fresh one.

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

    // A sprite with a mesh whose UVs come from its positions.
    const uint8_t spriteChoice = uint8_t(
        std::find(std::begin(kFuzzRenderAssetClasses), std::end(kFuzzRenderAssetClasses), ClassID(Sprite)) -
        std::begin(kFuzzRenderAssetClasses));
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
    const std::vector<uint8_t> stream =
        WriteFuzzTransfer([&](WriteTransfer& transfer) { sprite->TransferWrite(transfer); });
    std::vector<uint8_t> bytes{spriteChoice};
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    seeds.Add("Sprite-mesh", std::move(bytes));
    DeleteObject(sprite);
}
