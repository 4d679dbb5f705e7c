#include "toolkit/Core/Text/UILabel.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/ReplacementChain.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/ValueControlHooks.h"
#include "toolkit/Core/Widgets/UIGeometry.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::Font;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_ENUM(UILabel::Effect, zrt::kGameAssemblyName, "UILabel")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Shadow);
    ZRT_ENUM_VALUE(Outline);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UILabel::Overflow, zrt::kGameAssemblyName, "UILabel")
    ZRT_ENUM_VALUE(ShrinkContent);
    ZRT_ENUM_VALUE(ClampContent);
    ZRT_ENUM_VALUE(ResizeFreely);
    ZRT_ENUM_VALUE(ResizeHeight);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UILabel::Crispness, zrt::kGameAssemblyName, "UILabel")
    ZRT_ENUM_VALUE(Never);
    ZRT_ENUM_VALUE(OnDesktop);
    ZRT_ENUM_VALUE(Always);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UILabel, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(keepCrispWhenShrunk);
    ZRT_FIELD(mTrueTypeFont)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFont)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mText)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFontSize)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFontStyle)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mAlignment)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mEncoding)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMaxLineCount)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mEffectStyle)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mEffectColor)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSymbols)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mEffectDistance)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mOverflow)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMaterial)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mApplyGradient)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mGradientTop)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mGradientBottom)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSpacingX)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSpacingY)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mShrinkToFit)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMaxLineWidth)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMaxLineHeight)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mLineWidth)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMultiline)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mActiveTTF).Private().NotSerialized();
    ZRT_FIELD(mDensity).Private().NotSerialized();
    ZRT_FIELD(mShouldBeProcessed).Private().NotSerialized();
    ZRT_FIELD(mProcessedText).Private().NotSerialized();
    ZRT_FIELD(mPremultiply).Private().NotSerialized();
    ZRT_FIELD(mCalculatedSize).Private().NotSerialized();
    ZRT_FIELD(mScale).Private().NotSerialized();
    ZRT_FIELD(mPrintedSize).Private().NotSerialized();
    ZRT_FIELD(mLastWidth).Private().NotSerialized();
    ZRT_FIELD(mLastHeight).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_text", text);
    ZRT_METHOD(set_text);
    ZRT_METHOD_NAMED("get_bitmapFont", bitmapFont);
    ZRT_METHOD(set_bitmapFont);
    ZRT_METHOD_NAMED("get_trueTypeFont", trueTypeFont);
    ZRT_METHOD(set_trueTypeFont);
    ZRT_METHOD_NAMED("get_ambigiousFont", ambigiousFont);
    ZRT_METHOD(set_ambigiousFont);
    ZRT_METHOD_NAMED("get_defaultFontSize", defaultFontSize);
    ZRT_METHOD_NAMED("get_fontSize", fontSize);
    ZRT_METHOD(set_fontSize);
    ZRT_METHOD_NAMED("get_spacingX", spacingX);
    ZRT_METHOD(set_spacingX);
    ZRT_METHOD_NAMED("get_spacingY", spacingY);
    ZRT_METHOD(set_spacingY);
    ZRT_METHOD_NAMED("get_overflowMethod", overflowMethod);
    ZRT_METHOD(set_overflowMethod);
    ZRT_METHOD_NAMED("get_effectStyle", effectStyle);
    ZRT_METHOD(set_effectStyle);
    ZRT_METHOD_NAMED("get_maxLineCount", maxLineCount);
    ZRT_METHOD(set_maxLineCount);
    ZRT_METHOD_NAMED("get_multiLine", multiLine);
    ZRT_METHOD(set_multiLine);
    ZRT_METHOD_NAMED("get_lineWidth", lineWidth);
    ZRT_METHOD(set_lineWidth);
    ZRT_METHOD_NAMED("get_lineHeight", lineHeight);
    ZRT_METHOD(set_lineHeight);
    ZRT_METHOD_NAMED("get_isValid", isValid);
    ZRT_METHOD_NAMED("get_processedText", processedText);
    ZRT_METHOD_NAMED("get_printedSize", printedSize);
    ZRT_METHOD(ProcessAndRequest);
    ZRT_METHOD(AssumeNaturalSize);
    ZRT_METHOD(GetWordAtCharacterIndex);
    ZRT_METHOD(GetUrlAtCharacterIndex);
    ZRT_METHOD(SetCurrentProgress).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(SetCurrentPercent).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(SetCurrentSelection).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

namespace
{
std::vector<std::pair<Font*, int32_t>>& LabelFontUsage()
{
    return GetToolkitCoreState().mFontUsage;
}

BetterList<Vector3>* LabelTempVerts()
{
    return HeldOrMade(GetToolkitCoreState().objects->mTempVerts, [] { return BetterList<Vector3>::New(); });
}

BetterList<int32_t>* LabelTempIndices()
{
    return HeldOrMade(GetToolkitCoreState().objects->mTempIndices, [] { return BetterList<int32_t>::New(); });
}

bool LabelTextEquals(zrt::String* a, zrt::String* b)
{
    const int32_t la = a != nullptr ? a->Length() : 0;
    const int32_t lb = b != nullptr ? b->Length() : 0;
    if (la != lb || (a == nullptr) != (b == nullptr))
        return false;
    return la == 0 || std::equal(a->Chars(), a->Chars() + la, b->Chars());
}

zrt::String* LabelSubstring(zrt::String* text, int32_t start, int32_t end)
{
    return zrt::String::NewUTF16(text->Chars() + start, end - start);
}

// The first index at or after `from` where `pattern` (ASCII) starts; -1 when none.
int32_t LabelIndexOf(zrt::String* text, const char* pattern, int32_t from)
{
    const int32_t n = int32_t(std::char_traits<char>::length(pattern));
    for (int32_t i = std::max(from, 0); i + n <= text->Length(); ++i)
    {
        int32_t k = 0;
        while (k < n && text->Chars()[i + k] == uint16_t(pattern[k]))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

// Away from zero at halves.
float LabelRound(float v)
{
    return std::round(v);
}
} // namespace

BetterList<UILabel*>* UILabel::list()
{
    return HeldOrMade(GetToolkitCoreState().objects->mList, [] { return BetterList<UILabel*>::New(); });
}

void UILabel::ClearLayoutFonts()
{
    TolkText::bitmapFont() = nullptr;
    TolkText::dynamicFont() = nullptr;
}

// ---- Properties ----

void UILabel::set_text(zrt::String* value)
{
    if (LabelTextEquals(mText, value))
        return;
    if (value == nullptr || value->Length() == 0)
    {
        if (mText != nullptr && mText->Length() != 0)
            mText = zrt::String::Empty();
    }
    else
        mText = value;
    MarkAsChanged();
    ProcessAndRequest();
    if (autoResizeBoxCollider)
        ResizeCollider();
}

void UILabel::set_bitmapFont(UIFont* value)
{
    if (mFont == value)
        return;
    RemoveFromPanel();
    mFont = value;
    mTrueTypeFont = nullptr;
    MarkAsChanged();
}

Font* UILabel::trueTypeFont()
{
    if (Object::Alive(mTrueTypeFont))
        return mTrueTypeFont;
    return Object::Alive(mFont) ? mFont->dynamicFont() : nullptr;
}

void UILabel::set_trueTypeFont(Font* value)
{
    if (mTrueTypeFont == value)
        return;
    SetActiveFont(nullptr);
    RemoveFromPanel();
    mTrueTypeFont = value;
    set_shouldBeProcessed(true);
    mFont = nullptr;
    SetActiveFont(value);
    ProcessAndRequest();
    if (Object::Alive(mActiveTTF))
        UIWidget::MarkAsChanged();
}

ZemraEngine::Object* UILabel::ambigiousFont()
{
    if (Object::Alive(mFont))
        return mFont;
    return mTrueTypeFont;
}

void UILabel::set_ambigiousFont(ZemraEngine::Object* value)
{
    if (auto* bitmap = zrt::Cast<UIFont>(value))
        set_bitmapFont(bitmap);
    else
        set_trueTypeFont(zrt::Cast<Font>(value));
}

int32_t UILabel::defaultFontSize()
{
    if (Object::Alive(trueTypeFont()))
        return mFontSize;
    return Object::Alive(mFont) ? mFont->defaultSize() : 16;
}

void UILabel::set_fontSize(int32_t value)
{
    value = std::clamp(value, 0, 256);
    if (mFontSize == value)
        return;
    mFontSize = value;
    set_shouldBeProcessed(true);
    ProcessAndRequest();
}

void UILabel::set_fontStyle(ZemraEngine::FontStyle value)
{
    if (mFontStyle == value)
        return;
    mFontStyle = value;
    set_shouldBeProcessed(true);
    ProcessAndRequest();
}

void UILabel::set_alignment(TolkText::Alignment value)
{
    if (mAlignment == value)
        return;
    mAlignment = value;
    set_shouldBeProcessed(true);
    ProcessAndRequest();
}

void UILabel::set_spacingX(int32_t value)
{
    if (mSpacingX == value)
        return;
    mSpacingX = value;
    MarkAsChanged();
}

void UILabel::set_spacingY(int32_t value)
{
    if (mSpacingY == value)
        return;
    mSpacingY = value;
    MarkAsChanged();
}

void UILabel::set_overflowMethod(Overflow value)
{
    if (mOverflow == value)
        return;
    mOverflow = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_effectStyle(Effect value)
{
    if (mEffectStyle == value)
        return;
    mEffectStyle = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_effectColor(const Color& value)
{
    if (mEffectColor == value)
        return;
    mEffectColor = value;
    if (mEffectStyle != Effect::None)
        set_shouldBeProcessed(true);
}

void UILabel::set_effectDistance(const Vector2& value)
{
    if (mEffectDistance == value)
        return;
    mEffectDistance = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_maxLineCount(int32_t value)
{
    if (mMaxLineCount == value)
        return;
    mMaxLineCount = std::max(value, 0);
    set_shouldBeProcessed(true);
    if (mOverflow == Overflow::ShrinkContent)
        MakePixelPerfect();
}

void UILabel::set_multiLine(bool value)
{
    if (multiLine() == value)
        return;
    mMaxLineCount = value ? 0 : 1;
    set_shouldBeProcessed(true);
}

void UILabel::set_applyGradient(bool value)
{
    if (mApplyGradient == value)
        return;
    mApplyGradient = value;
    MarkAsChanged();
}

void UILabel::set_gradientTop(const Color& value)
{
    if (mGradientTop == value)
        return;
    mGradientTop = value;
    if (mApplyGradient)
        MarkAsChanged();
}

void UILabel::set_gradientBottom(const Color& value)
{
    if (mGradientBottom == value)
        return;
    mGradientBottom = value;
    if (mApplyGradient)
        MarkAsChanged();
}

void UILabel::set_supportEncoding(bool value)
{
    if (mEncoding == value)
        return;
    mEncoding = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_symbolStyle(TolkText::SymbolStyle value)
{
    if (mSymbols == value)
        return;
    mSymbols = value;
    set_shouldBeProcessed(true);
}

void UILabel::set_shrinkToFit(bool value)
{
    if (value && mOverflow != Overflow::ShrinkContent)
    {
        mOverflow = Overflow::ShrinkContent;
        set_shouldBeProcessed(true);
    }
}

bool UILabel::keepCrisp()
{
    // OnDesktop acts as Never on the device.
    return Object::Alive(trueTypeFont()) && keepCrispWhenShrunk == Crispness::Always;
}

void UILabel::set_shouldBeProcessed(bool value)
{
    mShouldBeProcessed = value;
    if (value)
        mChanged = true;
}

bool UILabel::isValid()
{
    return Object::Alive(mFont) || Object::Alive(mTrueTypeFont);
}

zrt::String* UILabel::processedText()
{
    if (mLastWidth != mWidth || mLastHeight != mHeight)
    {
        mLastWidth = mWidth;
        mLastHeight = mHeight;
        set_shouldBeProcessed(true);
    }
    if (mShouldBeProcessed)
        ProcessText();
    return mProcessedText != nullptr ? mProcessedText : zrt::String::Empty();
}

void UILabel::ProcessIfNeeded()
{
    if (mShouldBeProcessed)
        ProcessText();
}

Vector2 UILabel::printedSize()
{
    ProcessIfNeeded();
    return mCalculatedSize;
}

// ---- Widget overrides ----

ZemraEngine::Material* UILabel::material()
{
    if (Object::Alive(mMaterial))
        return mMaterial;
    if (Object::Alive(mFont))
        return mFont->material();
    return Object::Alive(mTrueTypeFont) ? mTrueTypeFont->material() : nullptr;
}

void UILabel::set_material(ZemraEngine::Material* value)
{
    if (mMaterial == value)
        return;
    RemoveFromPanel();
    mMaterial = value;
    MarkAsChanged();
}

bool UILabel::isAnchoredHorizontally()
{
    return UIWidget::isAnchoredHorizontally() || mOverflow == Overflow::ResizeFreely;
}

bool UILabel::isAnchoredVertically()
{
    return UIWidget::isAnchoredVertically() || mOverflow == Overflow::ResizeFreely ||
           mOverflow == Overflow::ResizeHeight;
}

zrt::Array<Vector3>* UILabel::localCorners()
{
    ProcessIfNeeded();
    return UIWidget::localCorners();
}

zrt::Array<Vector3>* UILabel::worldCorners()
{
    ProcessIfNeeded();
    return UIWidget::worldCorners();
}

zrt::Array<Vector3>* UILabel::GetSides(ZemraEngine::Transform* relativeTo)
{
    ProcessIfNeeded();
    return UIWidget::GetSides(relativeTo);
}

Vector4 UILabel::drawingDimensions()
{
    ProcessIfNeeded();
    return UIWidget::drawingDimensions();
}

void UILabel::MarkAsChanged()
{
    set_shouldBeProcessed(true);
    UIWidget::MarkAsChanged();
}

void UILabel::OnAnchor()
{
    if (mOverflow == Overflow::ResizeFreely)
    {
        if (isFullyAnchored())
            mOverflow = Overflow::ShrinkContent;
    }
    else if (mOverflow == Overflow::ResizeHeight && Object::Alive(topAnchor->target) &&
             Object::Alive(bottomAnchor->target))
        mOverflow = Overflow::ShrinkContent;
    UIWidget::OnAnchor();
}

void UILabel::OnInit()
{
    UIWidget::OnInit();
    list()->Add(this);
    SetActiveFont(trueTypeFont());
}

void UILabel::OnDisable()
{
    SetActiveFont(nullptr);
    (void)list()->Remove(this);
    UIWidget::OnDisable();
}

void UILabel::OnStart()
{
    UIWidget::OnStart();
    if (mLineWidth > 0.0f)
    {
        mMaxLineWidth = Mathf::RoundToInt(mLineWidth);
        mLineWidth = 0.0f;
    }
    if (!mMultiline)
    {
        mMaxLineCount = 1;
        mMultiline = true;
    }
    ZemraEngine::Material* mat = material();
    ZemraEngine::Shader* shader = Object::Alive(mat) ? mat->shader() : nullptr;
    mPremultiply = Object::Alive(shader) && shader->name().find("Premultiplied") != std::string::npos;
    ProcessAndRequest();
}

void UILabel::OnUpdate()
{
    UIWidget::OnUpdate();
    // Only a crisp label under a root fits to the screen's density (see FittingDensity); the
    // root is looked up once.
    if (mShouldBeProcessed || !keepCrisp())
        return;
    UIRoot* rt = root();
    if (Object::Alive(rt) && rt->pixelSizeAdjustment() != mDensity)
        MarkAsChanged();
}

// ---- Fitting ----

void UILabel::ProcessAndRequest()
{
    if (Object::Alive(ambigiousFont()))
        ProcessText();
}

void UILabel::ProcessText(bool legacyMode, bool full)
{
    if (!isValid())
        return;
    mChanged = true;
    mShouldBeProcessed = false;

    const float regionX = mDrawRegion.z - mDrawRegion.x;
    const float regionY = mDrawRegion.w - mDrawRegion.y;
    // Older data limited lines by its own fields (0: no limit) and sized text by the scale.
    if (legacyMode)
    {
        TolkText::rectWidth() = mMaxLineWidth != 0 ? mMaxLineWidth : 1000000;
        TolkText::rectHeight() = mMaxLineHeight != 0 ? mMaxLineHeight : 1000000;
    }
    else
    {
        TolkText::rectWidth() = mWidth;
        TolkText::rectHeight() = mHeight;
    }
    TolkText::regionWidth() =
        regionX != 1.0f ? Mathf::RoundToInt(float(TolkText::rectWidth()) * regionX) : TolkText::rectWidth();
    TolkText::regionHeight() =
        regionY != 1.0f ? Mathf::RoundToInt(float(TolkText::rectHeight()) * regionY) : TolkText::rectHeight();
    mPrintedSize = std::abs(legacyMode ? Mathf::RoundToInt(transform()->localScale().x) : defaultFontSize());
    mScale = 1.0f;
    if (TolkText::regionWidth() < 1 || TolkText::regionHeight() < 0)
    {
        mProcessedText = zrt::String::Empty();
        return;
    }
    const bool isDynamic = Object::Alive(trueTypeFont());
    mDensity = FittingDensity();
    if (full)
        UpdateTolkText();
    if (mOverflow == Overflow::ResizeFreely)
        TolkText::rectWidth() = TolkText::regionWidth() = 1000000;
    if (mOverflow == Overflow::ResizeFreely || mOverflow == Overflow::ResizeHeight)
        TolkText::rectHeight() = TolkText::regionHeight() = 1000000;

    if (mPrintedSize > 0)
        FitPrintedSize(legacyMode, isDynamic, regionX, regionY);
    if (mPrintedSize < 1)
    {
        transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        mProcessedText = zrt::String::Empty();
        mScale = 1.0f;
    }
    if (full)
        ClearLayoutFonts();
}

float UILabel::FittingDensity()
{
    if (!Object::Alive(trueTypeFont()) || !keepCrisp())
        return 1.0f;
    // Without a UI root (the shared panels stand beside it) the text is fitted at the density
    // the layout holds, and that is the one kept: keeping another would make the next fill
    // find the two different and fit the text again, and build it again, at every frame.
    UIRoot* rt = root();
    return Object::Alive(rt) ? rt->pixelSizeAdjustment() : TolkText::pixelDensity();
}

void UILabel::FitPrintedSize(bool legacyMode, bool isDynamic, float regionX, float regionY)
{
    const bool adjustSize = keepCrisp();
    for (int32_t ps = mPrintedSize;;)
    {
        if (adjustSize)
        {
            mPrintedSize = ps;
            TolkText::fontSize() = ps;
        }
        else
        {
            mScale = float(ps) / float(mPrintedSize);
            TolkText::fontScale() =
                isDynamic ? mScale : mScale * (float(mFontSize) / float(mFont->defaultSize()));
        }
        TolkText::Update(false);
        const bool fits = TolkText::WrapText(text(), mProcessedText, true);
        if (mOverflow == Overflow::ShrinkContent && !fits)
        {
            // The size steps down by 2; a text that never fits keeps the smallest wrap.
            ps -= 2;
            if (ps >= 1)
                continue;
            break;
        }
        mCalculatedSize = TolkText::CalculatePrintedSize(mProcessedText);
        auto fitted = [](int32_t minimum, float size, float region)
        {
            int32_t v = std::max(minimum, Mathf::RoundToInt(size));
            if (region != 1.0f)
                v = Mathf::RoundToInt(float(v) / region);
            return (v & 1) == 1 ? v + 1 : v;
        };
        if (mOverflow == Overflow::ResizeFreely)
            mWidth = fitted(minWidth(), mCalculatedSize.x, regionX);
        if (mOverflow == Overflow::ResizeFreely || mOverflow == Overflow::ResizeHeight)
            mHeight = fitted(minHeight(), mCalculatedSize.y, regionY);
        if (legacyMode)
        {
            set_width(Mathf::RoundToInt(mCalculatedSize.x));
            set_height(Mathf::RoundToInt(mCalculatedSize.y));
            transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        }
        break;
    }
}

void UILabel::UpdateTolkText()
{
    const bool isDynamic = Object::Alive(trueTypeFont());
    auto setRegion = [this]
    {
        TolkText::rectWidth() = mWidth;
        TolkText::rectHeight() = mHeight;
        TolkText::regionWidth() = Mathf::RoundToInt(float(mWidth) * (mDrawRegion.z - mDrawRegion.x));
        TolkText::regionHeight() = Mathf::RoundToInt(float(mHeight) * (mDrawRegion.w - mDrawRegion.y));
    };
    TolkText::fontSize() = mPrintedSize;
    TolkText::fontStyle() = mFontStyle;
    setRegion();
    TolkText::gradient() = mApplyGradient && (!Object::Alive(mFont) || !mFont->packedFontShader());
    TolkText::gradientTop() = mGradientTop;
    TolkText::gradientBottom() = mGradientBottom;
    TolkText::encoding() = mEncoding;
    TolkText::premultiply() = mPremultiply;
    TolkText::symbolStyle() = mSymbols;
    TolkText::maxLines() = mMaxLineCount;
    TolkText::spacingX() = float(mSpacingX);
    TolkText::spacingY() = float(mSpacingY);
    TolkText::fontScale() = isDynamic ? mScale : mScale * (float(mFontSize) / float(mFont->defaultSize()));

    if (Object::Alive(mFont))
    {
        // The end of the replacement chain (a cycle ends it too).
        UIFont* fnt = ReplacementChain::End(mFont);
        if (fnt->isDynamic())
        {
            TolkText::dynamicFont() = fnt->dynamicFont();
            TolkText::bitmapFont() = nullptr;
        }
        else
        {
            TolkText::bitmapFont() = fnt;
            TolkText::dynamicFont() = nullptr;
        }
    }
    else
    {
        TolkText::dynamicFont() = trueTypeFont();
        TolkText::bitmapFont() = nullptr;
    }

    TolkText::pixelDensity() = FittingDensity();
    if (mDensity != TolkText::pixelDensity())
    {
        ProcessText(false, false);
        setRegion();
    }

    if (mAlignment == TolkText::Alignment::Automatic)
    {
        switch (mPivot)
        {
        case Pivot::TopLeft:
        case Pivot::Left:
        case Pivot::BottomLeft:
            TolkText::alignment() = TolkText::Alignment::Left;
            break;
        case Pivot::TopRight:
        case Pivot::Right:
        case Pivot::BottomRight:
            TolkText::alignment() = TolkText::Alignment::Right;
            break;
        default:
            TolkText::alignment() = TolkText::Alignment::Center;
            break;
        }
    }
    else
        TolkText::alignment() = mAlignment;
    TolkText::Update();
}

Vector2 UILabel::ApplyOffset(BetterList<Vector3>* verts, int32_t start)
{
    const Vector2 po = TolkMath::GetPivotOffset(mPivot);
    const float fx = LabelRound(Mathf::Lerp(0.0f, float(-mWidth), po.x));
    const float fy = LabelRound(Mathf::Lerp(float(mHeight), 0.0f, po.y) +
                                Mathf::Lerp(mCalculatedSize.y - float(mHeight), 0.0f, po.y));
    for (int32_t i = start; i < verts->size; ++i)
    {
        (*verts)[i].x += fx;
        (*verts)[i].y += fy;
    }
    return Vector2(fx, fy);
}

// ---- Filling ----

namespace
{
Color LabelPremultiplied(Color c, bool premultiply)
{
    if (premultiply)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}
} // namespace

void UILabel::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    if (!isValid())
        return;
    const int32_t offset = verts->size;
    Color col = color();
    col.a = finalAlpha;
    const bool premultiplied = Object::Alive(mFont) && mFont->premultipliedAlphaShader();
    if (col.a != 1.0f)
        col = LabelPremultiplied(col, premultiplied);
    if (ZemraEngine::QualitySettings::activeColorSpace() == ZemraEngine::ColorSpace::Linear)
    {
        col.r = std::pow(col.r, 2.2f);
        col.g = std::pow(col.g, 2.2f);
        col.b = std::pow(col.b, 2.2f);
    }
    zrt::String* printed = processedText();
    const int32_t start = verts->size;
    UpdateTolkText();
    TolkText::tint() = col;
    TolkText::Print(printed, verts, uvs, cols);
    ClearLayoutFonts();
    ApplyOffset(verts, start);
    if (Object::Alive(mFont) && mFont->packedFontShader())
        return;
    if (mEffectStyle != Effect::None)
    {
        int32_t end = verts->size;
        const float dx = mEffectDistance.x;
        const float dy = mEffectDistance.y;
        ApplyShadow(verts, uvs, cols, offset, end, dx, -dy);
        if (mEffectStyle == Effect::Outline)
        {
            const float passes[3][2] = {{-dx, dy}, {dx, dy}, {-dx, -dy}};
            for (const auto& pass : passes)
            {
                const int32_t from = end;
                end = verts->size;
                ApplyShadow(verts, uvs, cols, from, end, pass[0], pass[1]);
            }
        }
    }
    if (onPostFill != nullptr)
        onPostFill->Invoke(this, offset, verts, uvs, cols);
}

void UILabel::ApplyShadow(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols,
                          int32_t start, int32_t end, float x, float y)
{
    Color c = mEffectColor;
    c.a *= finalAlpha;
    const bool premultiplied = Object::Alive(mFont) && mFont->premultipliedAlphaShader();
    const Color32 col32 = Color32(LabelPremultiplied(c, premultiplied));
    for (int32_t i = start; i < end; ++i)
    {
        verts->Add((*verts)[i]);
        uvs->Add((*uvs)[i]);
        cols->Add((*cols)[i]);
        Vector3& v = (*verts)[i];
        v.x += x;
        v.y += y;
        Color32& uc = (*cols)[i];
        if (uc.a == 255)
            uc = col32;
        else
        {
            Color fc = c;
            fc.a = c.a * (float(uc.a) / 255.0f);
            uc = Color32(LabelPremultiplied(fc, premultiplied));
        }
    }
}

// ---- Sizes ----

void UILabel::MakePixelPerfect()
{
    if (!Object::Alive(ambigiousFont()))
    {
        UIWidget::MakePixelPerfect();
        return;
    }
    ZemraEngine::Transform* t = transform();
    const Vector3 pos = t->localPosition();
    t->set_localPosition(Vector3(LabelRound(pos.x), LabelRound(pos.y), LabelRound(pos.z)));
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    if (mOverflow == Overflow::ResizeFreely)
    {
        AssumeNaturalSize();
        return;
    }
    const int32_t w = mWidth;
    const int32_t h = mHeight;
    const Overflow over = mOverflow;
    if (over != Overflow::ResizeHeight)
        mWidth = 100000;
    mHeight = 100000;
    mOverflow = Overflow::ShrinkContent;
    ProcessText(false, true);
    mOverflow = over;
    mWidth = std::max(w, std::max(Mathf::RoundToInt(mCalculatedSize.x), 2));
    mHeight = std::max(h, std::max(Mathf::RoundToInt(mCalculatedSize.y), 2));
    MarkAsChanged();
}

void UILabel::AssumeNaturalSize()
{
    if (!Object::Alive(ambigiousFont()))
        return;
    mWidth = 100000;
    mHeight = 100000;
    ProcessText(false, true);
    mWidth = Mathf::RoundToInt(mCalculatedSize.x);
    mHeight = Mathf::RoundToInt(mCalculatedSize.y);
    if ((mWidth & 1) == 1)
        ++mWidth;
    if ((mHeight & 1) == 1)
        ++mHeight;
    MarkAsChanged();
}

void UILabel::UpgradeFrom265()
{
    ProcessText(true, true);
    if (mShrinkToFit)
    {
        mOverflow = Overflow::ShrinkContent;
        mMaxLineCount = 0;
    }
    if (mMaxLineWidth != 0)
    {
        set_width(mMaxLineWidth);
        mOverflow = mMaxLineCount > 0 ? Overflow::ResizeHeight : Overflow::ShrinkContent;
    }
    else
        mOverflow = Overflow::ResizeFreely;
    if (mMaxLineHeight != 0)
        set_height(mMaxLineHeight);
    if (Object::Alive(mFont))
    {
        const int32_t minimum = mFont->defaultSize();
        if (height() < minimum)
            set_height(minimum);
        set_fontSize(minimum);
    }
    mMaxLineWidth = 0;
    mMaxLineHeight = 0;
    mShrinkToFit = false;
    TolkTools::UpdateWidgetCollider(gameObject(), true);
}

// ---- Dynamic fonts ----

void UILabel::SetActiveFont(Font* fnt)
{
    if (fnt == mActiveTTF)
        return;
    auto& usage = LabelFontUsage();
    auto find = [&usage](Font* f)
    { return std::find_if(usage.begin(), usage.end(), [f](const auto& entry) { return entry.first == f; }); };
    if (mActiveTTF != nullptr)
    {
        auto entry = find(mActiveTTF);
        if (entry != usage.end())
        {
            entry->second = std::max(0, entry->second - 1);
            if (entry->second == 0)
            {
                if (Object::Alive(mActiveTTF))
                    mActiveTTF->set_textureRebuildCallback(nullptr);
                usage.erase(entry);
            }
        }
        else if (Object::Alive(mActiveTTF))
            mActiveTTF->set_textureRebuildCallback(nullptr);
    }
    mActiveTTF = fnt;
    if (fnt != nullptr)
    {
        auto entry = find(fnt);
        if (entry == usage.end())
        {
            fnt->set_textureRebuildCallback(
                ZemraEngine::FontTextureRebuildCallback::New(&UILabel::OnFontTextureChanged));
            usage.emplace_back(fnt, 1);
        }
        else
            ++entry->second;
    }
}

void UILabel::OnFontTextureChanged(zrt::Object*)
{
    ToolkitCoreState& state = GetToolkitCoreState();
    if (state.labelRebuildRunning)
        return;
    state.labelRebuildRunning = true;
    ++state.labelRebuildCount;
    BetterList<UILabel*>* labels = list();
    for (int32_t i = 0; i < labels->size; ++i)
    {
        UILabel* lbl = (*labels)[i];
        Font* fnt = Object::Alive(lbl) ? lbl->trueTypeFont() : nullptr;
        if (Object::Alive(fnt))
            fnt->RequestCharactersInTexture(lbl->text(), lbl->mPrintedSize, lbl->mFontStyle);
    }
    for (int32_t i = 0; i < labels->size; ++i)
    {
        UILabel* lbl = (*labels)[i];
        if (Object::Alive(lbl) && Object::Alive(lbl->trueTypeFont()))
        {
            lbl->RemoveFromPanel();
            lbl->CreatePanel();
        }
    }
    state.labelRebuildRunning = false;
}

// ---- Queries ----

int32_t UILabel::GetCharacterIndexAtPosition(const Vector3& worldPos, bool precise)
{
    const Vector3 local = transform()->InverseTransformPoint(worldPos);
    return GetCharacterIndexAtPosition(Vector2(local.x, local.y), precise);
}

int32_t UILabel::GetCharacterIndexAtPosition(const Vector2& localPos, bool precise)
{
    if (!isValid())
        return 0;
    zrt::String* printed = processedText();
    if (printed->Length() == 0)
        return 0;
    UpdateTolkText();
    BetterList<Vector3>* verts = LabelTempVerts();
    BetterList<int32_t>* indices = LabelTempIndices();
    if (precise)
        TolkText::PrintExactCharacterPositions(printed, verts, indices);
    else
        TolkText::PrintApproximateCharacterPositions(printed, verts, indices);
    int32_t result = 0;
    if (verts->size > 0)
    {
        ApplyOffset(verts, 0);
        result = precise ? TolkText::GetExactCharacterIndex(verts, indices, localPos)
                         : TolkText::GetApproximateCharacterIndex(verts, indices, localPos);
    }
    verts->Clear();
    indices->Clear();
    ClearLayoutFonts();
    return result;
}

int32_t UILabel::GetCharacterIndex(int32_t currentIndex, ZemraEngine::KeyCode key)
{
    if (!isValid())
        return currentIndex;
    zrt::String* printed = processedText();
    if (printed->Length() == 0)
        return 0;
    const int32_t def = defaultFontSize();
    UpdateTolkText();
    BetterList<Vector3>* verts = LabelTempVerts();
    BetterList<int32_t>* indices = LabelTempIndices();
    TolkText::PrintApproximateCharacterPositions(printed, verts, indices);
    if (verts->size > 0)
    {
        ApplyOffset(verts, 0);
        for (int32_t i = 0; i < indices->size; ++i)
        {
            if ((*indices)[i] != currentIndex)
                continue;
            Vector2 pos((*verts)[i].x, (*verts)[i].y);
            if (key == ZemraEngine::KeyCode::UpArrow)
                pos.y += float(def + mSpacingY);
            else if (key == ZemraEngine::KeyCode::DownArrow)
                pos.y -= float(def + mSpacingY);
            else if (key == ZemraEngine::KeyCode::Home)
                pos.x -= 1000.0f;
            else if (key == ZemraEngine::KeyCode::End)
                pos.x += 1000.0f;
            const int32_t r = TolkText::GetApproximateCharacterIndex(verts, indices, pos);
            if (r != currentIndex)
            {
                verts->Clear();
                indices->Clear();
                ClearLayoutFonts();
                return r;
            }
            break;
        }
    }
    verts->Clear();
    indices->Clear();
    ClearLayoutFonts();
    if (key == ZemraEngine::KeyCode::UpArrow || key == ZemraEngine::KeyCode::Home)
        return 0;
    if (key == ZemraEngine::KeyCode::DownArrow || key == ZemraEngine::KeyCode::End)
        return printed->Length();
    return currentIndex;
}

zrt::String* UILabel::GetWordAtPosition(const Vector3& worldPos)
{
    return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(worldPos, true));
}

zrt::String* UILabel::GetWordAtPosition(const Vector2& localPos)
{
    return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(localPos, true));
}

zrt::String* UILabel::GetWordAtCharacterIndex(int32_t characterIndex)
{
    zrt::String* s = text();
    if (characterIndex == -1 || characterIndex >= s->Length())
        return nullptr;
    const uint16_t* c = s->Chars();
    int32_t wordStart = characterIndex;
    while (wordStart > 0 && c[wordStart - 1] != u' ' && c[wordStart - 1] != u'\n')
        --wordStart;
    if (c[characterIndex] == u' ' || c[characterIndex] == u'\n')
        wordStart = characterIndex + 1;
    int32_t wordEnd = characterIndex;
    while (wordEnd < s->Length() && c[wordEnd] != u' ' && c[wordEnd] != u'\n' && c[wordEnd] != u',' &&
           c[wordEnd] != u'.')
        ++wordEnd;
    if (wordEnd <= wordStart)
        return nullptr;
    return TolkText::StripSymbols(LabelSubstring(s, wordStart, wordEnd));
}

zrt::String* UILabel::GetUrlAtPosition(const Vector3& worldPos)
{
    return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(worldPos, true));
}

zrt::String* UILabel::GetUrlAtPosition(const Vector2& localPos)
{
    return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(localPos, true));
}

zrt::String* UILabel::GetUrlAtCharacterIndex(int32_t characterIndex)
{
    zrt::String* s = text();
    if (characterIndex == -1 || characterIndex >= s->Length() - 6)
        return nullptr;
    int32_t linkStart = LabelIndexOf(s, "[url=", characterIndex) == characterIndex ? characterIndex : -1;
    if (linkStart == -1)
    {
        // The last tag lying wholly within the first characterIndex + 1 characters.
        for (int32_t i = characterIndex + 1 - 5; i >= 0 && linkStart == -1; --i)
            if (LabelIndexOf(s, "[url=", i) == i)
                linkStart = i;
    }
    if (linkStart == -1)
        return nullptr;
    const int32_t targetStart = linkStart + 5;
    const int32_t close = LabelIndexOf(s, "]", targetStart);
    if (close == -1)
        return nullptr;
    const int32_t urlEnd = LabelIndexOf(s, "[/url]", close);
    if (urlEnd == -1 || characterIndex <= urlEnd)
        return LabelSubstring(s, targetStart, close);
    return nullptr;
}

namespace
{
// The UV and colour of overlay vertices appended from `from` on.
void LabelPaintOverlay(UIGeometry* geometry, int32_t from, const Color& colour, float alpha)
{
    Color c = colour;
    c.a *= alpha;
    for (int32_t i = from; i < geometry->verts->size; ++i)
    {
        geometry->uvs->Add(Vector2(0.5f, 0.5f));
        geometry->cols->Add(Color32(c));
    }
}
} // namespace

void UILabel::PrintOverlay(int32_t start, int32_t end, UIGeometry* caret, UIGeometry* highlight,
                           const Color& caretColor, const Color& highlightColor)
{
    if (caret == nullptr)
        return;
    caret->Clear();
    if (highlight != nullptr)
        highlight->Clear();
    if (!isValid())
        return;
    zrt::String* printed = processedText();
    UpdateTolkText();
    const int32_t caretStart = caret->verts->size;
    const float alpha = finalAlpha;
    if (highlight != nullptr && start != end)
    {
        const int32_t highlightStart = highlight->verts->size;
        TolkText::PrintCaretAndSelection(printed, start, end, caret->verts, highlight->verts);
        if (highlight->verts->size > highlightStart)
        {
            ApplyOffset(highlight->verts, highlightStart);
            LabelPaintOverlay(highlight, highlightStart, highlightColor, alpha);
        }
    }
    else
        TolkText::PrintCaretAndSelection(printed, start, end, caret->verts, nullptr);
    ApplyOffset(caret->verts, caretStart);
    LabelPaintOverlay(caret, caretStart, caretColor, alpha);
    ClearLayoutFonts();
}

int32_t UILabel::CalculateOffsetToFit(zrt::String* text)
{
    UpdateTolkText();
    TolkText::encoding() = false;
    TolkText::symbolStyle() = TolkText::SymbolStyle::None;
    const int32_t offset = TolkText::CalculateOffsetToFit(text);
    ClearLayoutFonts();
    return offset;
}

bool UILabel::Wrap(zrt::String* text, zrt::String*& finalText, int32_t height)
{
    UpdateTolkText();
    TolkText::rectHeight() = height;
    TolkText::regionHeight() = height;
    const bool fits = TolkText::WrapText(text, finalText);
    ClearLayoutFonts();
    return fits;
}

std::vector<std::string> UILabel::WrapText(const std::string& text)
{
    std::string wrapped = text;
    if (isValid())
    {
        zrt::String* final = nullptr;
        (void)Wrap(zrt::String::New(text), final);
        wrapped = zrt::String::ToUTF8(final);
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = wrapped.find('\n'); end != std::string::npos; end = wrapped.find('\n', start))
    {
        lines.push_back(wrapped.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(wrapped.substr(start));
    return lines;
}

namespace
{
// A float in fixed point with two decimals as the script runtime's standard "F" format writes
// it: first to its 7 significant digits, then rounded to hundredths with halves away from zero
// (0.125 -> "0.13", 0.285 -> "0.29").
std::string FormatFixedTwoDecimals(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "Infinity" : "-Infinity";
    char digits[32];
    // d.dddddde±x: 7 significant digits, correctly rounded.
    std::snprintf(digits, sizeof(digits), "%.6e", double(std::fabs(value)));
    int64_t mantissa = 0;
    for (const char* c = digits; *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            mantissa = mantissa * 10 + (*c - '0');
    const int32_t exponent = std::atoi(std::strchr(digits, 'e') + 1);
    // hundredths = mantissa * 10^(exponent - 4), the division rounding halves away from zero.
    int64_t hundredths = mantissa;
    if (exponent - 4 >= 0)
        for (int32_t i = 0; i < exponent - 4 && hundredths < (int64_t(1) << 55); ++i)
            hundredths *= 10;
    else
    {
        int64_t divisor = 1;
        for (int32_t i = 0; i < 4 - exponent && divisor < (int64_t(1) << 55); ++i)
            divisor *= 10;
        hundredths = (mantissa + divisor / 2) / divisor;
    }
    char text[48];
    const bool negative = std::signbit(value) && hundredths != 0;
    std::snprintf(text, sizeof(text), "%s%lld.%02lld", negative ? "-" : "",
                  static_cast<long long>(hundredths / 100), static_cast<long long>(hundredths % 100));
    return text;
}
} // namespace

void UILabel::SetCurrentProgress()
{
    float value = 0.0f;
    const ValueControlHooks::Functions* controls = ValueControlHooks::Get();
    if (controls == nullptr || !controls->currentProgress(value))
        return;
    set_text(zrt::String::New(FormatFixedTwoDecimals(value)));
}

void UILabel::SetCurrentPercent()
{
    float value = 0.0f;
    const ValueControlHooks::Functions* controls = ValueControlHooks::Get();
    if (controls == nullptr || !controls->currentProgress(value))
        return;
    set_text(zrt::String::New(std::to_string(ZemraEngine::Mathf::RoundToInt(value * 100.0f)) + "%"));
}

void UILabel::SetCurrentSelection()
{
    zrt::String* selection = nullptr;
    bool localized = false;
    const ValueControlHooks::Functions* controls = ValueControlHooks::Get();
    if (controls == nullptr || !controls->currentSelection(selection, localized))
        return;
    if (localized && selection != nullptr)
        selection = zrt::String::New(Localization::Get(zrt::String::ToUTF8(selection)));
    set_text(selection);
}
