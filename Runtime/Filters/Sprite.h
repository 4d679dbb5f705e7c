#pragma once
// The Sprite asset: a rectangle of a Texture2D (often of a packed atlas) with the small
// triangle mesh covering its visible pixels, a pivot offset and a nine-slice border; and
// its UV rectangles, padding and bounds as renderers, script code and widgets ask for them.
// Sprites are read from data files; only the mesh's positions are stored, its texture
// coordinates are computed after loading and again after the textures were reloaded.
// Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "base/Math/AABB.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Texture2D;

struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv; // not stored

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The sprite's render data (stored as "m_RD"); named apart from the device's batching record.
struct SpriteMeshData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;          // texture pixels
    Vector2f textureRectOffset; // the trimmed margin at the left and the bottom, pixels
    uint32_t settingsRaw = 0;   // bit 0 packed, bit 1 rectangle packing, bit 7 UVs from positions
    // Texture pixel = (pos.x * x + y, pos.y * z + w).
    Vector4f uvTransform{1, 0, 1, 0};
    bool uvDirty = true; // the vertices' UVs must be computed again; not stored

    // Bits 0-1 reading 1: tightly packed, no valid texture rectangle.
    [[nodiscard]] bool IsTightlyPacked() const { return (settingsRaw & 3u) == 1u; }
    [[nodiscard]] bool HasUVsFromPositions() const { return (settingsRaw & 0x80u) != 0; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Sprite : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Sprite, Sprite, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Sprite(MemoryLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    // Computes the vertices' UVs from their positions when they are dirty and the texture is
    // there; sprites whose UVs are stored keep them.
    void AwakeAfterLoad(int32_t mode) override;
    // Every loaded sprite computes its UVs again at its next awake.
    static void MarkAllUVsDirty();
    // Class start-up and clean-up: MarkAllUVsDirty runs after every texture reload.
    static void StaticInitialize();
    static void StaticDestroy();

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(uint32_t extrude) { m_Extrude = extrude; }
    // x left, y bottom, z right, w top; pixels.
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    SpriteMeshData& GetRenderData() { return m_RD; }
    const SpriteMeshData& GetRenderData() const { return m_RD; }
    // The texture, read from its file when needed; null without one.
    Texture2D* GetTexture() const;

    // (uMin, vMin, uMax, vMax) over the texture's device size; (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    // The same inside the border.
    Vector4f GetInnerUV() const;
    // (left, bottom, right, top) pixels trimmed away around the texture rectangle.
    Vector4f GetPadding() const;
    // Centred on the pivot moved by `extra`, in units; 0.1 deep.
    AABB GetBounds(const Vector2f& extra = Vector2f()) const;
    // The sprite mesh always supplies position, colour and uv; normal and tangent on request.
    static uint32_t GetVertexChannels(uint32_t requested) { return (requested & 0x22u) | 0x0du; }
    UserList& GetUserList() { return m_Users; }
    // A renderer batch read the mesh under this device fence; destruction waits for it.
    void SetCpuFence(uint32_t fence)
    {
        m_CpuFence = fence;
        m_HasCpuFence = true;
    }

    // The outline of the pixels whose alpha is above alphaThreshold, in sprite units around
    // the pivot; holeFlags bit 0 keeps holes; extrude < 0 takes the sprite's own.
    void GenerateOutline(unsigned alphaThreshold, unsigned holeFlags,
                         std::vector<std::vector<Vector2f>>& outPaths, int extrude, float detail) const;

private:
    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteMeshData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_CpuFence = 0;
    bool m_HasCpuFence = false;
    UserList m_Users;
};
