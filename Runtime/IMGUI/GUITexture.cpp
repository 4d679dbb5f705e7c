#include "Runtime/IMGUI/GUITexture.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr uint32_t kGUITextureChannels = 13;
constexpr uint32_t kHideAndDontSave = 13;
constexpr const char* kShaderFile = "Internal-GUITexture.shader";

// Without a built-in resource file holding it, the shader is made from the built-in shader
// text of the same name.
Object* CreateBuiltinShader()
{
    return CreateBuiltinShaderFromText(kShaderFile);
}

// The built-in shader and a material of it, made on first use.
void SetUpShader()
{
    IMGUIState* area = GetIMGUIState();
    if (area == nullptr || area->textureMaterial != nullptr)
        return;
    Object* object = GetBuiltinResourceManager().GetResource(ClassID(Shader), kShaderFile);
    if (object == nullptr || object->GetClassID() != ClassID(Shader))
        return;
    area->textureShader = static_cast<Shader*>(object);
    area->textureMaterial = Material::CreateMaterial(*area->textureShader, kHideAndDontSave);
}

int MainTexID()
{
    IMGUIState* area = GetIMGUIState();
    if (area == nullptr)
        return FastPropertyName::Init("_MainTex");
    if (area->textureMainTex == -1)
        area->textureMainTex = FastPropertyName::Init("_MainTex");
    return area->textureMainTex;
}

Shader* SharedShader()
{
    IMGUIState* area = GetIMGUIState();
    return area != nullptr ? area->textureShader : nullptr;
}

Material* SharedMaterial()
{
    IMGUIState* area = GetIMGUIState();
    return area != nullptr ? area->textureMaterial : nullptr;
}

int TextureLimitFor(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

// The texture's uv placement in the slot: a two-dimensional texture the device keeps in a
// larger (padded) size is shown through the part its pixels fill.
bool PaddedScale(Texture& texture, float& scaleX, float& scaleY)
{
    if (!texture.IsDerivedFromClassID(ClassID(Texture2D)))
        return false;
    auto& texture2D = static_cast<Texture2D&>(texture);
    if (!texture2D.IsPaddedUploaded() || texture.GetLightmapFormat() == 6)
        return false;
    const int limit = TextureLimitFor(texture);
    const auto ratio = [limit](int size, int stored)
    {
        const float scaled = float(size >> limit);
        const float storedScaled = std::max(1.0f, float(stored >> limit));
        return scaled / storedScaled;
    };
    scaleX = ratio(texture.GetDataWidth(), texture.GetGLWidth()) * texture.GetUVScaleX();
    scaleY = ratio(texture.GetDataHeight(), texture.GetGLHeight()) * texture.GetUVScaleY();
    return true;
}

// "_MainTex" of the element's sheet shows the texture.
void SetMainTexture(ShaderLab::PropertySheet& sheet, Texture& texture)
{
    const int name = MainTexID();
    sheet.SetTexture(name, &texture);
    float scaleX = 1.0f, scaleY = 1.0f;
    PaddedScale(texture, scaleX, scaleY);
    sheet.SetTextureScale(name, scaleX, scaleY);
    sheet.SetTextureOffset(name, 0.0f, 0.0f);
}

// Copies the vertices and indices into a chunk of the dynamic buffer; false when none is free.
bool FillChunk(const GUITextureVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexData,
                      &indexData))
        return false;
    std::copy(vertices, vertices + vertexCount, static_cast<GUITextureVertex*>(vertexData));
    std::copy(indices, indices + indexCount, indexData);
    vbo.ReleaseChunk(vertexCount, indexCount);
    return true;
}

float Snap(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

void BuildNineSlice(const float columns[4], const float us[4], const float rows[4], const float vs[4],
                    ColorRGBA32 color, GUITextureVertex vertices[16], uint16_t indices[54])
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = {columns[column], rows[row], 0.0f, color, us[column], vs[row]};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const uint16_t k = uint16_t(4 * row + column);
            const uint16_t cell[6] = {
                k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + 4), uint16_t(k + 5)};
            std::copy(cell, cell + 6, indices + n);
            n += 6;
        }
}

GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode)
{
    m_SheetTextureLimit = Texture::GetMasterTextureLimit();
}

GUITexture::~GUITexture()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color.value = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf{};
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

template <class TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kSimpleEditorMask);
    transfer.Transfer(m_Color, "m_Color", kSimpleEditorMask);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

ZEMRA_IMPLEMENT_SERIALIZE(GUITexture)

void GUITexture::InitializeClass()
{
    EnsureIMGUIState();
    MainTexID();
    GetBuiltinResourceManager().SetCreator(ClassID(Shader), kShaderFile, &CreateBuiltinShader);
    // The immediate GUI draws textures and text through the clip shaders.
    InitializeGUIClipResources();
}

void GUITexture::CleanupClass()
{
    // The material is a hidden object of its own: the object clean-up destroys it.
    if (IMGUIState* area = GetIMGUIState())
    {
        area->textureMainTex = -1;
        area->textureShader = nullptr;
        area->textureMaterial = nullptr;
    }
    CleanupGUIClipResources();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
}

Texture* GUITexture::GetTexture() const
{
    Object* object = PPtrToObject(m_Texture.GetInstanceID());
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object)
                                                                               : nullptr;
}

void GUITexture::SetBorders(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    BuildSheet();
}

void GUITexture::BuildSheet()
{
    SetUpShader();
    Texture* texture = GetTexture();
    if (texture == nullptr || SharedShader() == nullptr)
        return;
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = SharedShader()->CreateDefaultPropertySheet();
    if (m_Sheet == nullptr)
        return;
    SetMainTexture(*m_Sheet, *texture);
    m_SheetStateKey = 0;
    if (ShaderLab::RuntimeShader* runtime = SharedShader()->GetRuntimeShader())
    {
        m_SheetStateKey = runtime->ComputeStateKey(m_Sheet);
        runtime->CreateStateObjectsForKey(static_cast<int>(m_SheetStateKey), m_Sheet);
    }
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Vector3f position(0, 0, 0);
    Vector3f scale(1, 1, 1);
    GameObject* gameObject = GetGameObjectPtr();
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr)
    {
        position = transform->GetPosition();
        const Matrix3x3f worldScale = transform->GetWorldScaleMatrix();
        scale = Vector3f(worldScale.Get(0, 0), worldScale.Get(1, 1), worldScale.Get(2, 2));
    }
    const Rectf& inset = m_PixelInset;
    Rectf r;
    r.x = inset.x + cameraRect.width * (position.x - scale.x / 2.0f);
    r.y = inset.y + cameraRect.height * (position.y - scale.y / 2.0f);
    r.width = cameraRect.width * (position.x + scale.x / 2.0f) + inset.x + inset.width - r.x;
    r.height = cameraRect.height * (position.y + scale.y / 2.0f) + inset.y + inset.height - r.y;
    return r;
}

void GUITexture::Render(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        return;
    const int limit = TextureLimitFor(*texture);
    if (texture->GetDataWidth() != m_SheetTextureWidth || texture->GetDataHeight() != m_SheetTextureHeight ||
        limit != m_SheetTextureLimit || m_Sheet == nullptr)
    {
        m_SheetTextureWidth = texture->GetDataWidth();
        m_SheetTextureHeight = texture->GetDataHeight();
        m_SheetTextureLimit = limit;
        BuildSheet();
    }
    if (m_Sheet == nullptr || SharedShader() == nullptr)
        return;
    const DeviceMatricesState saved;
    LoadPixelMatrix(Rectf{0.0f, 0.0f, cameraRect.width, cameraRect.height});
    const Rectf r = GetScreenRect(cameraRect);
    const float x0 = Snap(r.x), x1 = Snap(r.x + r.width), y0 = Snap(r.y), y1 = Snap(r.y + r.height);
    const float width = float(std::max(1, m_SheetTextureWidth));
    const float height = float(std::max(1, m_SheetTextureHeight));
    const float columns[4] = {x0, x0 + m_LeftBorder, x1 - m_RightBorder, x1};
    const float us[4] = {0.0f, m_LeftBorder / width, 1.0f - m_RightBorder / width, 1.0f};
    const float rows[4] = {y0, y0 + m_BottomBorder, y1 - m_TopBorder, y1};
    const float vs[4] = {0.0f, m_BottomBorder / height, 1.0f - m_TopBorder / height, 1.0f};
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    BuildNineSlice(columns, us, rows, vs, ConvertColorToColor32(m_Color.value), vertices, indices);
    if (!FillChunk(vertices, 16, indices, 54))
        return;
    Shader* shader = SharedShader();
    const int subShader = shader->GetActiveSubShaderIndex();
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    for (int pass = 0; pass < shader->GetPassCount(); ++pass)
    {
        if (const VertexChannelMap* channels =
                shader->ApplyPass(subShader, pass, static_cast<int>(m_SheetStateKey), m_Sheet))
            vbo.DrawChunk(*channels);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    SetUpShader();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const float x0 = Snap(screenRect.x), x1 = Snap(screenRect.x + screenRect.width);
    const float y0 = Snap(screenRect.y), y1 = Snap(screenRect.y + screenRect.height);
    const float uLeft = sourceRect.x, uRight = sourceRect.x + sourceRect.width;
    const float vLow = sourceRect.y, vHigh = sourceRect.y + sourceRect.height;
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    int vertexCount = 16, indexCount = 54;
    if (leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0)
    {
        vertices[0] = {x0, y1, 0.0f, color, uLeft, vLow};
        vertices[1] = {x1, y1, 0.0f, color, uRight, vLow};
        vertices[2] = {x0, y0, 0.0f, color, uLeft, vHigh};
        vertices[3] = {x1, y0, 0.0f, color, uRight, vHigh};
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, indices);
        vertexCount = 4;
        indexCount = 6;
    }
    else
    {
        const float width = float(std::max(1, texture->GetDataWidth()));
        const float height = float(std::max(1, texture->GetDataHeight()));
        const float columns[4] = {x0, x0 + leftBorder, x1 - rightBorder, x1};
        const float us[4] = {uLeft, uLeft + leftBorder / width, uRight - rightBorder / width, uRight};
        const float rows[4] = {y1, y1 - bottomBorder, y0 + topBorder, y0};
        const float vs[4] = {vLow, vLow + bottomBorder / height, vHigh - topBorder / height, vHigh};
        BuildNineSlice(columns, us, rows, vs, color, vertices, indices);
    }
    if (material == nullptr)
        material = SharedMaterial();
    if (material == nullptr)
        return;
    const int name = MainTexID();
    material->SetTexture(name, texture, texture->GetInstanceID());
    float scaleX = texture->GetUVScaleX(), scaleY = texture->GetUVScaleY();
    PaddedScale(*texture, scaleX, scaleY);
    material->SetTextureScale(name, scaleX, scaleY);
    material->SetTextureOffset(name, 0.0f, 0.0f);
    if (!FillChunk(vertices, vertexCount, indices, indexCount))
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        if (const VertexChannelMap* channels = material->SetPass(pass))
            vbo.DrawChunk(*channels);
    }
}
} // namespace Zemra
