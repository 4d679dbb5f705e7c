#pragma once
// The texturing data of a terrain asset: the splat layers and the alphamap textures that hold
// their weights, four layers per texture (red, green, blue, alpha of texture i: layers 4i..4i+3),
// and the base map: one generated texture with the whole terrain already blended, which far
// patches draw instead of the splat passes.
//
// An alphamap texel (column, row) and a base-map texel (column, row) cover the same normalised
// terrain position; columns run along world x, rows along world z.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Vector2.h"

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

class TerrainData;

class SplatDatabase
{
public:
    // Alphamap and base-map edges outside 1..4096 are refused with an error.
    static constexpr int32_t kMaxResolution = 4096;
    // The layers the pass materials can draw (32 passes of 4); the base map blends as many.
    static constexpr int32_t kMaxBlendedSplats = 128;

    // Messages name the owner (null: none).
    explicit SplatDatabase(TerrainData* owner) : m_Owner(owner) {}
    // Deletes the base map.
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;

    // The blended far-away texture; made at run time (hide flags 13), never stored. Null before
    // the first build.
    Texture2D* GetBaseMap() const { return m_BaseMap; }
    // Alpha texture i resolved, or null (also for i outside the array).
    Texture2D* GetAlphaTexture(int32_t index) const;
    [[nodiscard]] bool IsBaseMapDirty() const { return m_BaseMapDirty; }

    // After a load (not on the loading thread, awake mode bit 2): every alphamap the splats need
    // and that does not resolve is made (the first with full weight for splat 0, the others
    // empty); the base map is marked dirty.
    void CreateMissingAlphaTextures(int32_t awakeMode);
    // RebuildBaseMap with upload when marked dirty; true when it rebuilt.
    [[nodiscard]] bool UpdateBaseMapIfDirty();
    // Blends the splat textures by their weights into the base map (created unregistered when
    // missing; any thread: textures resolve through the thread-safe look-up) and clears the mark.
    void RebuildBaseMap(bool upload);
    // Registers the base map on its first upload (hide flags 13, clamped), then uploads it.
    void UploadBaseMap();
    // One byte per splat per alphamap texel: the weight of splat s at texel t is byte t x splats
    // + s. Checks the alpha textures first (a first one of another width sets the resolution).
    void ReadAlphamapWeights(std::vector<uint8_t>& weights);

private:
    int32_t ContextID() const;
    Texture2D* ResolveTexture(PPtr<Texture2D> reference) const;
    Texture2D* CreateAlphaTexture(const ColorRGBAf& color);

    Texture2D* m_BaseMap = nullptr;
    TerrainData* m_Owner;
    bool m_BaseMapDirty = true;
};

template <class TransferFunction> void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}
} // namespace Zemra
