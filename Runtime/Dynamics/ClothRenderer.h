#pragma once
// Draws the interactive cloth on its game object. The cloth's render arrays are already in
// world space, so they are drawn with an identity world matrix from one vertex buffer of the
// device, refilled only when the simulation produced new output, the pass needs channels the
// buffer lacks or the device lost its contents. While the renderer is not seen it can hold the
// cloth's simulation paused.

#include "Runtime/Camera/Renderer.h"
#include "base/Math/AABB.h"

#include <cstdint>

class VBO;

namespace Zemra
{
class InteractiveCloth;

// Vertex channel bits of the uploaded and missing masks.
enum ClothVertexChannel : int32_t
{
    kClothChannelPosition = 1,
    kClothChannelNormal = 2,
    kClothChannelColor = 4,
    kClothChannelTexCoord0 = 8,
    kClothChannelTexCoord1 = 16,
    kClothChannelTangent = 32,
};

class ClothRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(ClothRenderer, ClothRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ClothRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ClothRenderer() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    // Takes in the cloth's new output (render mesh refreshed, kit count cleared) and the bounds.
    void UpdateClothData();
    void UpdateBounds();
    // Fills the buffer with the requested channels the cloth has (mask of ClothVertexChannel).
    void UploadVertices(int32_t requestedChannels);

    bool m_PauseWhenNotVisible;

    int32_t GetUploadedChannels() const { return m_UploadedChannels; }
    int32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_ClothBounds; }
    [[nodiscard]] bool IsPausingCloth() const { return m_Paused; }
    VBO* GetVertexBuffer() const { return m_VertexBuffer; }

private:
    InteractiveCloth* FindCloth() const;

    VBO* m_VertexBuffer;
    int32_t m_UploadedChannels;
    int32_t m_MissingChannels;
    AABB m_ClothBounds;
    bool m_Paused;
    bool m_ClothBoundsDirty;
};
} // namespace Zemra
