#include "scripting-api/UI/Graphics/Text.h"

#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS(Text, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ILayoutElement);
    ZRT_FIELD(m_FontData).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Text).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_TextCache).Private().NotSerialized();
    ZRT_FIELD(m_TextCacheForLayout).Private().NotSerialized();
    ZRT_FIELD(m_DisableFontTextureChangedCallback).Protected().NotSerialized();
    ZRT_METHOD_NAMED("get_font", font);
    ZRT_METHOD(set_font);
    ZRT_METHOD_NAMED("get_fontSize", fontSize);
    ZRT_METHOD(set_fontSize);
    ZRT_METHOD_NAMED("get_fontStyle", fontStyle);
    ZRT_METHOD(set_fontStyle);
    ZRT_METHOD_NAMED("get_supportRichText", supportRichText);
    ZRT_METHOD(set_supportRichText);
    ZRT_METHOD_NAMED("get_resizeTextForBestFit", resizeTextForBestFit);
    ZRT_METHOD(set_resizeTextForBestFit);
    ZRT_METHOD_NAMED("get_resizeTextMinSize", resizeTextMinSize);
    ZRT_METHOD(set_resizeTextMinSize);
    ZRT_METHOD_NAMED("get_resizeTextMaxSize", resizeTextMaxSize);
    ZRT_METHOD(set_resizeTextMaxSize);
    ZRT_METHOD_NAMED("get_alignment", alignment);
    ZRT_METHOD(set_alignment);
    ZRT_METHOD_NAMED("get_horizontalOverflow", horizontalOverflow);
    ZRT_METHOD(set_horizontalOverflow);
    ZRT_METHOD_NAMED("get_verticalOverflow", verticalOverflow);
    ZRT_METHOD(set_verticalOverflow);
    ZRT_METHOD_NAMED("get_lineSpacing", lineSpacing);
    ZRT_METHOD(set_lineSpacing);
    ZRT_METHOD_NAMED("get_cachedTextGenerator", cachedTextGenerator);
    ZRT_METHOD_NAMED("get_cachedTextGeneratorForLayout", cachedTextGeneratorForLayout);
    ZRT_METHOD_NAMED("get_pixelsPerUnit", pixelsPerUnit);
    ZRT_METHOD(GetGenerationSettings);
    ZRT_METHOD(GetTextAnchorPivot);
    ZRT_METHOD(FontTextureChanged);
    // The virtual slots after the layout element's members, in order.
    ZRT_METHOD_NAMED("get_text", text);
    ZRT_METHOD(set_text);
    ZRT_METHOD(CalculateLayoutInputHorizontal);
    ZRT_METHOD(CalculateLayoutInputVertical);
    ZRT_METHOD_NAMED("get_minWidth", minWidth);
    ZRT_METHOD_NAMED("get_preferredWidth", preferredWidth);
    ZRT_METHOD_NAMED("get_flexibleWidth", flexibleWidth);
    ZRT_METHOD_NAMED("get_minHeight", minHeight);
    ZRT_METHOD_NAMED("get_preferredHeight", preferredHeight);
    ZRT_METHOD_NAMED("get_flexibleHeight", flexibleHeight);
    ZRT_METHOD_NAMED("get_layoutPriority", layoutPriority);
ZRT_END_CLASS()

namespace
{

bool IsEmpty(const zrt::String* text)
{
    return text == nullptr || text->Length() == 0;
}

// What the generator lays out: stored data may hold a null text.
zrt::String* OrEmpty(zrt::String* text)
{
    return text != nullptr ? text : zrt::String::Empty();
}

// Clears the text's re-entry flag however its fill ends.
struct FontCallbackBlock
{
    explicit FontCallbackBlock(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~FontCallbackBlock() { m_Flag = false; }
    FontCallbackBlock(const FontCallbackBlock&) = delete;
    FontCallbackBlock& operator=(const FontCallbackBlock&) = delete;

private:
    bool& m_Flag;
};
} // namespace

// ---- Properties ----

template <class T> void Text::SetAppearance(T& field, const T& value)
{
    if (!SetPropertyUtility::SetStruct(field, value))
        return;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_font(Font* value)
{
    if (ZemraEngine::Object::Equals(m_FontData.font(), value))
        return;
    FontUpdateTracker::UntrackText(this);
    m_FontData.set_font(value);
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_fontSize(int32_t value)
{
    SetAppearance(m_FontData.m_FontSize, value);
}

void Text::set_fontStyle(FontStyle value)
{
    SetAppearance(m_FontData.m_FontStyle, value);
}

void Text::set_supportRichText(bool value)
{
    SetAppearance(m_FontData.m_RichText, value);
}

void Text::set_resizeTextForBestFit(bool value)
{
    SetAppearance(m_FontData.m_BestFit, value);
}

void Text::set_resizeTextMinSize(int32_t value)
{
    SetAppearance(m_FontData.m_MinSize, value);
}

void Text::set_resizeTextMaxSize(int32_t value)
{
    SetAppearance(m_FontData.m_MaxSize, value);
}

void Text::set_alignment(TextAnchor value)
{
    SetAppearance(m_FontData.m_Alignment, value);
}

void Text::set_horizontalOverflow(HorizontalWrapMode value)
{
    SetAppearance(m_FontData.m_HorizontalOverflow, value);
}

void Text::set_verticalOverflow(VerticalWrapMode value)
{
    SetAppearance(m_FontData.m_VerticalOverflow, value);
}

void Text::set_lineSpacing(float value)
{
    SetAppearance(m_FontData.m_LineSpacing, value);
}

void Text::set_text(zrt::String* value)
{
    if (IsEmpty(value))
    {
        if (IsEmpty(m_Text))
            return;
        // Emptying changes no size the layout asks for.
        m_Text = zrt::String::Empty();
        SetVerticesDirty();
        return;
    }
    if (m_Text != nullptr && zrt::String::Equals(m_Text, value))
        return;
    m_Text = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

TextGenerator* Text::cachedTextGenerator()
{
    if (m_TextCache == nullptr)
        m_TextCache = IsEmpty(m_Text) ? TextGenerator::New() : TextGenerator::New(m_Text->Length());
    return m_TextCache;
}

TextGenerator* Text::cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
        m_TextCacheForLayout = TextGenerator::New();
    return m_TextCacheForLayout;
}

Material* Text::defaultMaterial()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (!ZemraEngine::Object::Alive(state.defaultTextMaterial))
        state.defaultTextMaterial = Canvas::GetDefaultCanvasTextMaterial();
    return state.defaultTextMaterial;
}

Texture* Text::mainTexture()
{
    Font* own = font();
    if (ZemraEngine::Object::Alive(own))
    {
        Material* fontMaterial = own->material();
        if (ZemraEngine::Object::Alive(fontMaterial))
        {
            Texture* glyphs = fontMaterial->mainTexture();
            if (ZemraEngine::Object::Alive(glyphs))
                return glyphs;
        }
    }
    if (ZemraEngine::Object::Alive(m_Material))
        return m_Material->mainTexture();
    return Graphic::mainTexture();
}

float Text::pixelsPerUnit()
{
    Canvas* own = canvas();
    if (!ZemraEngine::Object::Alive(own))
        return 1.0f;
    Font* f = font();
    if (!ZemraEngine::Object::Alive(f) || f->dynamic())
        return own->scaleFactor();
    // A bitmap font draws at its own size: scaled to the text's.
    const int32_t fontOwnSize = f->fontSize();
    if (m_FontData.fontSize() <= 0 || fontOwnSize <= 0)
        return 1.0f;
    return float(fontOwnSize) / float(m_FontData.fontSize());
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    TextGenerationSettings settings;
    Font* f = font();
    settings.generationExtents = extents;
    // A bitmap font is drawn at its own size: the sizes stay 0.
    if (ZemraEngine::Object::Alive(f) && f->dynamic())
    {
        settings.fontSize = m_FontData.fontSize();
        settings.resizeTextMinSize = m_FontData.minSize();
        settings.resizeTextMaxSize = m_FontData.maxSize();
    }
    settings.textAnchor = m_FontData.alignment();
    settings.scaleFactor = pixelsPerUnit();
    settings.color = m_Color;
    settings.font = f;
    settings.pivot = rectTransform()->pivot();
    settings.richText = m_FontData.richText();
    settings.lineSpacing = m_FontData.lineSpacing();
    settings.fontStyle = m_FontData.fontStyle();
    settings.resizeTextForBestFit = m_FontData.bestFit();
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData.horizontalOverflow();
    settings.verticalOverflow = m_FontData.verticalOverflow();
    return settings;
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        return Vector2(0.0f, 1.0f);
    case TextAnchor::UpperCenter:
        return Vector2(0.5f, 1.0f);
    case TextAnchor::UpperRight:
        return Vector2(1.0f, 1.0f);
    case TextAnchor::MiddleLeft:
        return Vector2(0.0f, 0.5f);
    case TextAnchor::MiddleCenter:
        return Vector2(0.5f, 0.5f);
    case TextAnchor::MiddleRight:
        return Vector2(1.0f, 0.5f);
    case TextAnchor::LowerLeft:
        return Vector2(0.0f, 0.0f);
    case TextAnchor::LowerCenter:
        return Vector2(0.5f, 0.0f);
    case TextAnchor::LowerRight:
        return Vector2(1.0f, 0.0f);
    }
    return Vector2(0.0f, 0.0f);
}

// ---- Vertices ----

void Text::UpdateGeometry()
{
    if (ZemraEngine::Object::Alive(font()))
        MaskableGraphic::UpdateGeometry();
}

void Text::OnFillVBO(VertexList* vbo)
{
    if (!ZemraEngine::Object::Alive(font()))
        return;
    // A texture rebuild the generation itself causes must not re-enter this text.
    FontCallbackBlock block(m_DisableFontTextureChangedCallback);

    const Rect inputRect = rectTransform()->rect();
    const TextGenerationSettings settings = GetGenerationSettings(inputRect.size());
    TextGenerator* generator = cachedTextGenerator();
    (void)generator->Populate(OrEmpty(m_Text), settings);

    // Snapping the alignment corner, not each vertex, moves the block as one.
    const Vector2 anchorPivot = GetTextAnchorPivot(m_FontData.alignment());
    const Vector2 refPoint(anchorPivot.x == 1.0f ? inputRect.xMax() : inputRect.xMin(),
                           anchorPivot.y == 0.0f ? inputRect.yMin() : inputRect.yMax());
    const Vector2 roundingOffset = PixelAdjustPoint(refPoint) - refPoint;
    const bool offset = roundingOffset != Vector2::zero();

    // The generator's positions are pixels at pixelsPerUnit.
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    zrt::List<UIVertex>* verts = generator->verts();
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        UIVertex vertex = (*verts)[i];
        vertex.position = vertex.position * unitsPerPixel;
        if (offset)
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
        vbo->Add(vertex);
    }
}

// ---- Layout ----

float Text::preferredWidth()
{
    const TextGenerationSettings settings = GetGenerationSettings(Vector2::zero());
    return cachedTextGeneratorForLayout()->GetPreferredWidth(OrEmpty(m_Text), settings) / pixelsPerUnit();
}

float Text::preferredHeight()
{
    // The height needed when wrapping at the current width.
    const TextGenerationSettings settings =
        GetGenerationSettings(Vector2(rectTransform()->rect().width(), 0.0f));
    return cachedTextGeneratorForLayout()->GetPreferredHeight(OrEmpty(m_Text), settings) / pixelsPerUnit();
}

// ---- Font texture rebuilds and behaviour messages ----

void Text::FontTextureChanged()
{
    if (!ZemraEngine::Object::Alive(this))
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    if (m_DisableFontTextureChangedCallback)
        return;
    cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    // Inside the canvas update's rebuild the next one would come a frame late.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}

void Text::OnDestroy()
{
    MaskableGraphic::OnDestroy();
    for (TextGenerator** generator : {&m_TextCache, &m_TextCacheForLayout})
    {
        if (*generator != nullptr)
            (*generator)->Dispose();
        *generator = nullptr;
    }
}

void RegisterUITextClasses()
{
    zrt::RegisterClasses<Text>();
}
} // namespace ZemraEngine::UI
