#include "Runtime/Filters/Sprite.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/SpriteOutline.h"
#include "Runtime/Filters/VertexData.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <type_traits>

ZEMRA_RECORD_SERIALIZE_TRAITS(SpriteVertex, 12)
ZEMRA_RECORD_SERIALIZE_TRAITS_WITH_REFERENCES(SpriteMeshData, 68)

namespace
{
bool IsSpritePowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Vectors are stored with the meta flag of values shown as one row.
constexpr int32_t kSpriteVectorFlag = 0x200000;
} // namespace

template <class TransferFunction> void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos", kSpriteVectorFlag);
}

namespace
{
// In the reader's resource-image mode each array is (count, offset) in the stream, and its
// elements lie in the image in memory form: 20 bytes a vertex (position and uv), 2 an index.
template <class Element>
const uint8_t* ReadSpriteArrayFromImage(ReadTransfer& transfer, std::vector<Element>& out, size_t elementSize)
{
    int32_t count = 0;
    const uint8_t* bytes = ReadResourceImageArray(transfer, count, elementSize);
    out.assign(bytes != nullptr ? size_t(count) : 0, Element());
    return bytes;
}

void ReadSpriteMeshFromImage(ReadTransfer& transfer, SpriteMeshData& data)
{
    if (const uint8_t* bytes = ReadSpriteArrayFromImage(transfer, data.vertices, 20))
        for (size_t i = 0; i < data.vertices.size(); ++i)
        {
            std::memcpy(&data.vertices[i].pos, bytes + i * 20, 12);
            std::memcpy(&data.vertices[i].uv, bytes + i * 20 + 12, 8);
        }
    if (const uint8_t* bytes = ReadSpriteArrayFromImage(transfer, data.indices, 2))
        std::memcpy(data.indices.data(), bytes, data.indices.size() * 2);
    transfer.SetActiveResourceImage(-1);
}
} // namespace

template <class TransferFunction> void SpriteMeshData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    bool fromImage = false;
    if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
    {
        fromImage = transfer.HasActiveResourceImage();
        if (fromImage)
            ReadSpriteMeshFromImage(transfer, *this);
    }
    if (!fromImage)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices", kAlignBytesFlag);
        transfer.Align();
    }
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset", kSpriteVectorFlag);
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform", kSpriteVectorFlag);
    if constexpr (TransferFunction::IsReading())
    {
        // The indices are drawn as they are: each must name one of the vertices.
        for (const uint16_t index : indices)
            if (!StoredIndexHolds(transfer, "m_RD.indices", index, static_cast<int64_t>(vertices.size())))
            {
                vertices.clear();
                indices.clear();
                break;
            }
    }
}

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Sprite::~Sprite()
{
    if (m_HasCpuFence && IsGfxDevicePresent())
        GetGfxDevice().WaitOnCPUFence(static_cast<int>(m_CpuFence));
    m_HasCpuFence = false;
    m_Users.Clear();
}

void Sprite::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (!m_RD.uvDirty)
        return;
    if (!m_RD.HasUVsFromPositions())
    {
        m_RD.uvDirty = false;
        return;
    }
    const Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return;
    // Textures the device pads to a power of two are sampled in their padded size.
    const bool dataSize =
        texture->GetDimension() != 2 ||
        (IsSpritePowerOfTwo(texture->GetDataWidth()) && IsSpritePowerOfTwo(texture->GetDataHeight())) ||
        texture->IsNPOTUploadAllowed();
    const float width = float(dataSize ? texture->GetDataWidth() : texture->GetGLWidth());
    const float height = float(dataSize ? texture->GetDataHeight() : texture->GetGLHeight());
    const Vector4f& t = m_RD.uvTransform;
    for (SpriteVertex& vertex : m_RD.vertices)
        vertex.uv = Vector2f((vertex.pos.x * t.x + t.y) / width, (vertex.pos.y * t.z + t.w) / height);
    m_RD.uvDirty = false;
}

void Sprite::MarkAllUVsDirty()
{
    std::vector<Object*> sprites;
    FindObjectsOfClassId(ClassID(Sprite), &sprites, false);
    for (Object* sprite : sprites)
        static_cast<Sprite*>(sprite)->m_RD.uvDirty = true;
}

void Sprite::StaticInitialize()
{
    GetGlobalCallbacks()[kTexturesReloadedCallbacks].Register(&Sprite::MarkAllUVsDirty);
}

void Sprite::StaticDestroy()
{
    GetGlobalCallbacks()[kTexturesReloadedCallbacks].Unregister(&Sprite::MarkAllUVsDirty);
}

AABB Sprite::GetBounds(const Vector2f& extra) const
{
    return AABB(Vector3f(extra.x - m_Offset.x / m_PixelsToUnits, extra.y - m_Offset.y / m_PixelsToUnits, 0),
                Vector3f(m_Rect.width / m_PixelsToUnits / 2, m_Rect.height / m_PixelsToUnits / 2, 0.1f));
}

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

// The render data alone is read by the stored-form tests in the resource-image mode.
template void SpriteMeshData::Transfer(ReadTransfer& transfer);
