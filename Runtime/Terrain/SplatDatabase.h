#pragma once
// The texturing data of a terrain asset: the splat layers and the alphamap textures that hold
// their weights, four layers per texture (red, green, blue, alpha of texture i: layers 4i..4i+3).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    // World size of one repetition of the texture (x along world x, y along world z).
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", kLocalTransformValueMask);
        transfer.Transfer(tileOffset, "tileOffset", kLocalTransformValueMask);
    }
};

class SplatDatabase
{
public:
    SplatDatabase() = default;
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;

    // The blended far-away texture; made at run time, not stored.
    Texture2D* GetBasemap() const { return m_BaseMap; }
    void SetBasemap(PPtr<Texture2D> baseMap) { m_BaseMap = baseMap; }

private:
    PPtr<Texture2D> m_BaseMap;
};

template <class TransferFunction> void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}
} // namespace Zemra
