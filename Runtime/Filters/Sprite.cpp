#include "Runtime/Filters/Sprite.h"

#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/SpriteOutline.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"

ZEMRA_RECORD_SERIALIZE_TRAITS(SpriteVertex, 12)
ZEMRA_RECORD_SERIALIZE_TRAITS(SpriteMeshData, 68)

namespace
{
// Vectors are stored with the meta flag of values shown as one row.
constexpr int32_t kSpriteVectorFlag = 0x200000;
} // namespace

template <class TransferFunction> void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos", kSpriteVectorFlag);
}

template <class TransferFunction> void SpriteMeshData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices", kAlignBytesFlag);
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset", kSpriteVectorFlag);
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform", kSpriteVectorFlag);
}

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset", kSpriteVectorFlag);
    transfer.Transfer(m_Border, "m_Border", kSpriteVectorFlag);
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD", kAlignBytesFlag);
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(Sprite)

Texture2D* Sprite::GetTexture() const
{
    Object* object = m_RD.texture.GetInstanceID() != 0 ? PPtrToObject(m_RD.texture.GetInstanceID()) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture2D))
               ? static_cast<Texture2D*>(object)
               : nullptr;
}

Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* texture = GetTexture();
    if (texture == nullptr || texture->GetGLWidth() <= 0 || texture->GetGLHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float width = float(texture->GetGLWidth()), height = float(texture->GetGLHeight());
    const Rectf& t = m_RD.textureRect;
    return Vector4f(t.x / width, t.y / height, (t.x + t.width) / width, (t.y + t.height) / height);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* texture = GetTexture();
    if (texture == nullptr || texture->GetGLWidth() <= 0 || texture->GetGLHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float width = float(texture->GetGLWidth()), height = float(texture->GetGLHeight());
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    return Vector4f((t.x + b.x - o.x) / width, (t.y + b.y - o.y) / height,
                    (t.x + t.width - (b.z - (m_Rect.width - (o.x + t.width)))) / width,
                    (t.y + t.height - (b.w - (m_Rect.height - (o.y + t.height)))) / height);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + t.width), m_Rect.height - (o.y + t.height));
}

void Sprite::GenerateOutline(unsigned alphaThreshold, unsigned holeFlags,
                             std::vector<std::vector<Vector2f>>& outPaths, int extrude, float detail) const
{
    GenerateSpriteOutline(m_RD.texture, m_Rect, m_Offset, alphaThreshold, holeFlags,
                          extrude < 0 ? int(m_Extrude) : extrude, kOutlineRemoveVertices, &outPaths,
                          m_PixelsToUnits, detail, nullptr, nullptr, nullptr, nullptr);
}
