#include "scripting-api/UI/Graphics/FontData.h"

#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_STRUCT(FontData, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_IMPLEMENTS(ISerializationCallbackReceiver);
    ZRT_FIELD(m_Font).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FontSize).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FontStyle).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_BestFit).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MinSize).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_MaxSize).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Alignment).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_RichText).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_HorizontalOverflow).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_VerticalOverflow).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_LineSpacing).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_defaultFontData", defaultFontData);
    ZRT_METHOD_NAMED("get_font", font);
    ZRT_METHOD(set_font);
    ZRT_METHOD_NAMED("get_fontSize", fontSize);
    ZRT_METHOD(set_fontSize);
    ZRT_METHOD_NAMED("get_fontStyle", fontStyle);
    ZRT_METHOD(set_fontStyle);
    ZRT_METHOD_NAMED("get_bestFit", bestFit);
    ZRT_METHOD(set_bestFit);
    ZRT_METHOD_NAMED("get_minSize", minSize);
    ZRT_METHOD(set_minSize);
    ZRT_METHOD_NAMED("get_maxSize", maxSize);
    ZRT_METHOD(set_maxSize);
    ZRT_METHOD_NAMED("get_alignment", alignment);
    ZRT_METHOD(set_alignment);
    ZRT_METHOD_NAMED("get_richText", richText);
    ZRT_METHOD(set_richText);
    ZRT_METHOD_NAMED("get_horizontalOverflow", horizontalOverflow);
    ZRT_METHOD(set_horizontalOverflow);
    ZRT_METHOD_NAMED("get_verticalOverflow", verticalOverflow);
    ZRT_METHOD(set_verticalOverflow);
    ZRT_METHOD_NAMED("get_lineSpacing", lineSpacing);
    ZRT_METHOD(set_lineSpacing);
    ZRT_METHOD(OnBeforeSerialize);
    ZRT_METHOD(OnAfterDeserialize);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(FontUpdateTracker, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_Fonts).Private();
    ZRT_FIELD(m_Texts).Private();
    ZRT_METHOD(TrackText);
    ZRT_METHOD(UntrackText);
    ZRT_METHOD(RebuildForFont);
ZRT_END_CLASS()

namespace
{
// Font sizes a loaded block keeps, pixels.
constexpr int32_t kMaxLoadedFontSize = 300;

} // namespace

// ---- FontData ----

FontData FontData::defaultFontData()
{
    FontData data;
    data.m_FontSize = 14;
    data.m_LineSpacing = 1.0f;
    data.m_FontStyle = FontStyle::Normal;
    data.m_BestFit = false;
    data.m_MinSize = 10;
    data.m_MaxSize = 40;
    data.m_Alignment = TextAnchor::UpperLeft;
    data.m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    data.m_VerticalOverflow = VerticalWrapMode::Truncate;
    data.m_RichText = true;
    return data;
}

void FontData::OnAfterDeserialize()
{
    m_FontSize = Mathf::Clamp(m_FontSize, 0, kMaxLoadedFontSize);
    m_MinSize = Mathf::Clamp(m_MinSize, 0, kMaxLoadedFontSize);
    m_MaxSize = Mathf::Clamp(m_MaxSize, 0, kMaxLoadedFontSize);
}

// ---- FontUpdateTracker ----

FontUpdateTracker* FontUpdateTracker::instance()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.fontUpdateTracker == nullptr)
    {
        state.fontUpdateTracker = zrt::New<FontUpdateTracker>();
        state.fontUpdateTracker->m_Fonts = Collections::IndexedSet<Font*>::New();
        state.fontUpdateTracker->m_Texts = zrt::List<TextList*>::New();
    }
    return state.fontUpdateTracker;
}

FontUpdateTracker::TextList* FontUpdateTracker::ListOf(Font* f)
{
    const int32_t index = m_Fonts->IndexOf(f);
    return index >= 0 ? (*m_Texts)[index] : nullptr;
}

void FontUpdateTracker::TrackText(Text* t)
{
    Font* f = t->font();
    if (!ZemraEngine::Object::Alive(f))
        return;
    FontUpdateTracker* tracker = instance();
    TextList* texts = tracker->ListOf(f);
    if (texts == nullptr)
    {
        // Fonts are never removed, so a font keeps the index it gets here.
        texts = TextList::New();
        tracker->m_Fonts->Add(f);
        tracker->m_Texts->Add(texts);
        f->set_textureRebuildCallback(
            FontTextureRebuildCallback::Combine(f->textureRebuildCallback(), RebuildForFont(f)));
    }
    if (!texts->Contains(t))
        texts->Add(t);
}

void FontUpdateTracker::UntrackText(Text* t)
{
    Font* f = t->font();
    if (!ZemraEngine::Object::Alive(f))
        return;
    if (TextList* texts = instance()->ListOf(f))
        (void)texts->Remove(t);
}

FontTextureRebuildCallback* FontUpdateTracker::RebuildForFont(Font* f)
{
    return FontTextureRebuildCallback::New(&RebuildTexts, f);
}

void FontUpdateTracker::RebuildTexts(zrt::Object* font)
{
    TextList* texts = instance()->ListOf(static_cast<Font*>(font));
    if (texts == nullptr)
        return;
    // A destroyed text removes itself when it is reached: the text moved into its place is
    // told next, not skipped.
    for (int32_t i = 0; i < texts->Count();)
    {
        Text* text = (*texts)[i];
        text->FontTextureChanged();
        if (i < texts->Count() && (*texts)[i] == text)
            ++i;
    }
}

void RegisterFontDataClasses()
{
    zrt::RegisterClasses<FontData, FontUpdateTracker>();
}
} // namespace ZemraEngine::UI
