#include "Runtime/IMGUI/GUIText.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/TextLayout.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "base/Utilities/Log.h"

#include <cmath>

namespace Zemra
{
namespace
{

Material* MaterialOf(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Material))
               ? static_cast<Material*>(object)
               : nullptr;
}

Font* FontOf(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->GetClassID() == ClassID(Font) ? static_cast<Font*>(object) : nullptr;
}

struct Placement
{
    Vector3f position;
    Vector3f scale;
};

Placement PlacementOf(GUIElement& element)
{
    Placement placement{Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    GameObject* gameObject = element.GetGameObjectPtr();
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr)
    {
        placement.position = transform->GetPosition();
        const Matrix3x3f scale = transform->GetWorldScaleMatrix();
        placement.scale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    }
    return placement;
}
} // namespace

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text", kSimpleEditorMask);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kSimpleEditorMask);
    transfer.Transfer(m_Alignment, "m_Alignment", kSimpleEditorMask);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(GUIText)

void GUIText::SetFont(Font* font)
{
    m_Font = font;
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = material;
}

void GUIText::CleanupClass()
{
    if (IMGUIState* area = GetIMGUIState())
    {
        area->textFontLookedUp = false;
        area->textFont = nullptr;
        area->textMaterial = nullptr;
    }
}

std::pair<Font*, Material*> GUIText::GetFontAndMaterial()
{
    Font* font = FontOf(m_Font.GetInstanceID());
    Material* material = MaterialOf(m_Material.GetInstanceID());
    if (font != nullptr && material == nullptr)
        material = MaterialOf(font->GetDefaultMaterialID());
    if (font != nullptr && material != nullptr)
        return {font, material};
    IMGUIState* area = GetIMGUIState();
    if (area == nullptr)
        return {nullptr, nullptr};
    if (!area->textFontLookedUp)
    {
        area->textFontLookedUp = true;
        area->textFont = GetBuiltinFont();
        if (area->textFont == nullptr)
        {
            DebugStringToFile("Couldn't load default font!", __LINE__, LogModeLog, GetInstanceID());
            return {nullptr, nullptr};
        }
        area->textMaterial = MaterialOf(area->textFont->GetDefaultMaterialID());
        if (area->textMaterial == nullptr)
        {
            DebugStringToFile("Couldn't load default font material!", __LINE__, LogModeLog, GetInstanceID());
            return {nullptr, nullptr};
        }
    }
    if (area->textFont == nullptr || area->textMaterial == nullptr)
        return {nullptr, nullptr};
    return {font != nullptr ? font : area->textFont, material != nullptr ? material : area->textMaterial};
}

TextMeshGenerator* GUIText::GetGenerator(Font* font)
{
    return GetTextMeshGenerator(UTF8ToUTF16(m_Text), font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect,
                                m_Color, m_FontSize, 0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
}

Vector2f GUIText::GetAnchorOffset(TextMeshGenerator& generator) const
{
    const float w = generator.GetTextWidth();
    const float h = generator.GetTextHeight();
    Vector2f offset = generator.GetTextOffset(TextRect{0.0f, 0.0f, -w, 2.0f * h});
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? std::floor(w * 0.5f + 0.5f) : w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    return offset;
}

void GUIText::Render(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    const auto [font, material] = GetFontAndMaterial();
    if (font == nullptr || material == nullptr)
        return;
    TextMeshGenerator* generator = GetGenerator(font);
    Mesh* mesh = generator->GetMesh();
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    const Vector2f offset = GetAnchorOffset(*generator);
    const Placement placement = PlacementOf(*this);
    const DeviceMatricesState saved;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f world;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf{0.0f, 0.0f, cameraRect.width, cameraRect.height});
        const float x = std::floor(placement.position.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float y = std::floor(placement.position.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        world.SetTranslate(Vector3f(x, y, 0.0f));
        world.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        world.Translate(Vector3f(offset.x, -offset.y, 0.0f));
    }
    else
    {
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        const Matrix4x4f identity;
        device.SetProjectionMatrix(projection.GetPtr());
        device.SetViewMatrix(identity.GetPtr());
        const float kx = placement.scale.x * font->GetPixelScale() * 0.05f;
        const float ky = placement.scale.y * font->GetPixelScale() * -0.05f;
        world.SetTranslate(
            Vector3f(placement.position.x + offset.x * kx, placement.position.y - offset.y * ky, 0.0f));
        world.Scale(Vector3f(kx, ky, 1.0f));
    }
    device.SetWorldMatrix(world.GetPtr());
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        if (const VertexChannelMap* channels = material->SetPass(pass))
            generator->Render(*channels);
    }
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf{};
    const auto [font, material] = GetFontAndMaterial();
    if (font == nullptr || material == nullptr)
        return Rectf{};
    TextMeshGenerator* generator = GetGenerator(font);
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    const Vector2f offset = GetAnchorOffset(*generator);
    const Placement placement = PlacementOf(*this);
    const Rectf& window = GetRenderManager().GetWindowRect();
    if (m_PixelCorrect)
    {
        const float x = std::floor(placement.position.x * window.width + m_PixelOffset.x + 0.5f) + offset.x;
        const float y =
            std::floor(placement.position.y * window.height + m_PixelOffset.y + 0.5f) + offset.y - h;
        return Rectf{x, y, w, h};
    }
    const float kx = placement.scale.x * font->GetPixelScale() * 0.05f;
    const float ky = placement.scale.y * font->GetPixelScale() * -0.05f;
    Rectf r{(placement.position.x + offset.x * kx) * window.width,
            (placement.position.y - offset.y * ky) * window.height, w * kx * window.width,
            h * ky * window.height};
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
} // namespace Zemra
