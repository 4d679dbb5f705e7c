#include "Runtime/Fonts/TextMeshGenerator.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontsState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "base/Math/AABB.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
constexpr int32_t kUnusedFramesBeforeCollection = 6;
// Position, colour and uv.
constexpr uint32_t kTextMeshChannels = 13;

// The running font area's generators; null outside a run.
std::vector<std::unique_ptr<TextMeshGenerator>>* Cache()
{
    Zemra::FontsState* area = Zemra::GetFontsState();
    return area != nullptr ? &area->textMeshGenerators : nullptr;
}

float RoundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

TextMeshGenerator::TextMeshGenerator(std::u16string_view text, const Settings& settings)
    : m_Settings(settings), m_Text(text)
{
}

TextMeshGenerator::~TextMeshGenerator()
{
    if (Object* mesh = m_MeshID != 0 ? FindObjectThreadSafe(m_MeshID) : nullptr)
        DeleteObject(mesh);
}

bool TextMeshGenerator::Matches(std::u16string_view text, const Settings& r) const
{
    const Settings& s = m_Settings;
    if (s.fontId != r.fontId || s.wrapWidth != r.wrapWidth || s.tabSize != r.tabSize ||
        s.lineSpacing != r.lineSpacing || s.fontSize != r.fontSize || s.fontStyle != r.fontStyle ||
        s.richText != r.richText || s.pixelCorrect != r.pixelCorrect || s.color != r.color || m_Text != text)
        return false;
    return r.anchor == 9 || (s.anchor == r.anchor && s.alignment == r.alignment);
}

void TextMeshGenerator::Generate()
{
    std::vector<TextVertex> vertices((m_Text.size() + 1) * 4);
    Font* font = static_cast<Font*>(PPtrToObject(m_Settings.fontId));
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateGeneratedTextMesh();
        m_MeshID = m_Mesh->GetInstanceID();
        m_Mesh->SetBufferFlag(true);
    }
    else
        m_Mesh->Clear(true);
    m_CursorPositions.assign(1, Vector2f());
    m_Rect = TextRect();
    if (font == nullptr || font->GetClassID() != ClassID(Font))
        return;

    TextLayoutSettings settings;
    settings.text = m_Text;
    settings.font = font;
    settings.color = m_Settings.color;
    settings.fontSize = m_Settings.fontSize;
    settings.style = m_Settings.fontStyle;
    settings.widthLimit = m_Settings.wrapWidth;
    settings.heightLimit = std::numeric_limits<float>::max();
    settings.richText = m_Settings.richText;
    settings.pixelCorrect = m_Settings.pixelCorrect;
    settings.lineSpacing = m_Settings.lineSpacing;
    settings.alignment = m_Settings.alignment;
    // Held where the conversion to int32 is defined; NaN, which no clamp bounds, counts as 0.
    const float tabSize = std::isnan(m_Settings.tabSize) ? 0.0f : m_Settings.tabSize;
    settings.tabSize = static_cast<int32_t>(std::clamp(tabSize, -1.0e6f, 1.0e6f));
    settings.vertices = vertices.data();
    settings.vertexCapacity = static_cast<int32_t>(vertices.size());
    TextLayout layout(settings);
    (void)layout.Begin();
    layout.GetIndices(0).reserve(m_Text.size() * 6);
    (void)layout.Run();
    m_Rect = layout.GetTextRect();

    // Only the quads of laid-out characters go into the mesh (at most 16382 of them).
    const uint32_t count =
        static_cast<uint32_t>(std::min(vertices.size(), size_t(layout.GetCount() + 1) * 4));
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    for (uint32_t v = 0; v < count; ++v)
    {
        positions[v] = vertices[v].position;
        colors[v] = vertices[v].color;
        uvs[v] = vertices[v].uv0;
    }
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors(colors.data(), count);
    m_Mesh->SetUv(0, uvs.data(), count);
    m_Mesh->SetSubMeshCount(static_cast<uint32_t>(layout.GetMaterialCount()), false);
    for (int32_t material = 0; material < layout.GetMaterialCount(); ++material)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(material);
        if (!indices.empty())
            (void)m_Mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()),
                                     uint32_t(material), 0, kIndices16Bit);
    }
    MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    box.Encapsulate(Vector3f(m_Rect.x, m_Rect.y, 0.0f));
    box.Encapsulate(Vector3f(m_Rect.x + m_Rect.width, m_Rect.y + m_Rect.height, 0.0f));
    m_Mesh->SetBounds(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f));
    m_CursorPositions = layout.GetCursorPositions();
}

Vector2f TextMeshGenerator::GetTextOffset(const TextRect& rect) const
{
    const bool snap = m_Settings.pixelCorrect;
    auto r = [snap](float v) { return snap ? RoundHalfUp(v) : v; };
    const float x = r(rect.x), y = r(rect.y), width = r(rect.width), height = r(rect.height);
    const float h = r(m_Rect.height);
    const float middle = (2.0f * y + height - h) / 2.0f;
    const float lower = y + height - h;
    switch (m_Settings.anchor)
    {
    case 0:
        return {x, y};
    case 1:
        return {x + width / 2.0f, y};
    case 2:
        return {x + width, y};
    case 3:
        return {x, middle};
    case 4:
        return {x + width / 2.0f, middle};
    case 5:
        return {x + width, middle};
    case 6:
        return {x, lower};
    case 7:
        return {(2.0f * x + width) / 2.0f, lower};
    case 8:
        return {x + width, lower};
    default:
        return {0.0f, 0.0f};
    }
}

Vector2f TextMeshGenerator::GetCursorPosition(const TextRect& rect, int32_t index) const
{
    index = std::max(index, 0);
    index = std::min(index, static_cast<int32_t>(m_Text.size()));
    if (int64_t(index) * 4 + 4 > 65535)
        index = kMaxLayoutCharacters;
    // The run may have laid out fewer characters than the text holds.
    index = std::min(index, static_cast<int32_t>(m_CursorPositions.size()) - 1);
    return m_CursorPositions[size_t(index)] + GetTextOffset(rect);
}

void TextMeshGenerator::Render(const VertexChannelMap& channels)
{
    m_LastUsedFrame = GetFontFrameCount();
    if (m_Mesh == nullptr || m_Mesh->GetVertexCount() == 0)
        return;
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    m_Mesh->ExtractVertices(positions);
    m_Mesh->ExtractUV(0, uvs);
    std::vector<int32_t> triangles;
    m_Mesh->GetTriangles(triangles);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    if (!vbo.GetChunk(kTextMeshChannels, static_cast<int>(positions.size()),
                      static_cast<int>(triangles.size()), kDrawIndexedTriangles, &vertexData, &indexData))
        return;
    uint8_t* out = static_cast<uint8_t*>(vertexData);
    for (size_t v = 0; v < positions.size(); ++v, out += 24)
    {
        const ColorRGBA32 color = m_Mesh->GetColor(static_cast<uint32_t>(v));
        std::memcpy(out, &positions[v], 12);
        std::memcpy(out + 12, &color, 4);
        std::memcpy(out + 16, &uvs[v], 8);
    }
    for (size_t k = 0; k < triangles.size(); ++k)
        indexData[k] = static_cast<uint16_t>(triangles[k]);
    vbo.ReleaseChunk(static_cast<int>(positions.size()), static_cast<int>(triangles.size()));
    vbo.DrawChunk(channels);
}

Mesh* CreateGeneratedTextMesh()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemFont);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideInHierarchy | kDontSave | kNotEditable);
    return mesh;
}

TextMeshGenerator* GetTextMeshGenerator(std::u16string_view text, Font* font, int32_t anchor,
                                        int32_t alignment, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, int32_t fontSize, float wrapWidth, float tabSize,
                                        float lineSpacing, int32_t fontStyle)
{
    ASSERT_MAIN_THREAD("GetTextMeshGenerator");
    if (font == nullptr)
        font = GetBuiltinFont();
    const bool dynamic = font != nullptr && font->IsDynamic();
    TextMeshGenerator::Settings request;
    request.wrapWidth = wrapWidth;
    request.anchor = anchor;
    request.alignment = alignment == 3 ? (anchor % 3) : alignment;
    request.lineSpacing = lineSpacing;
    request.tabSize = tabSize;
    request.richText = richText;
    request.fontId = font != nullptr ? font->GetInstanceID() : 0;
    request.fontSize = dynamic ? fontSize : 0;
    request.fontStyle = dynamic ? fontStyle : 0;
    request.color = color;
    request.pixelCorrect = pixelCorrect;

    Zemra::FontsState* area = Zemra::EnsureFontsState();
    if (area == nullptr)
    {
        ErrorString("Text needs the engine to run");
        return nullptr;
    }
    std::vector<std::unique_ptr<TextMeshGenerator>>* cache = &area->textMeshGenerators;
    for (const std::unique_ptr<TextMeshGenerator>& generator : *cache)
        if (generator->Matches(text, request))
        {
            generator->SetLastUsedFrame(GetFontFrameCount());
            return generator.get();
        }
    if (!dynamic && (fontSize != 0 || fontStyle != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    if (request.anchor == 9)
        request.anchor = 0;
    auto generator = std::make_unique<TextMeshGenerator>(text, request);
    generator->Generate();
    cache->push_back(std::move(generator));
    return cache->back().get();
}

namespace TextMeshGeneratorCache
{
void GarbageCollect()
{
    ASSERT_MAIN_THREAD("TextMeshGeneratorCache::GarbageCollect");
    std::vector<std::unique_ptr<TextMeshGenerator>>* cache = Cache();
    if (cache == nullptr)
        return;
    const int32_t frame = GetFontFrameCount();
    for (size_t k = cache->size(); k-- > 0;)
        if (frame - (*cache)[k]->GetLastUsedFrame() >= kUnusedFramesBeforeCollection)
            cache->erase(cache->begin() + std::ptrdiff_t(k));
}

void Flush()
{
    std::vector<std::unique_ptr<TextMeshGenerator>>* live = Cache();
    if (live == nullptr)
        return;
    // Taken out first: destroying a mesh must not meet a half-emptied cache.
    auto cache = std::move(*live);
    live->clear();
    while (!cache.empty())
        cache.pop_back();
}

size_t Count()
{
    const std::vector<std::unique_ptr<TextMeshGenerator>>* cache = Cache();
    return cache != nullptr ? cache->size() : 0;
}
} // namespace TextMeshGeneratorCache
