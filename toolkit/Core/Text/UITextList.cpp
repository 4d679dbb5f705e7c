#include "toolkit/Core/Text/UITextList.h"

#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/ValueControlHooks.h"

#include <algorithm>
#include <cmath>

ZRT_BEGIN_CLASS(Paragraph, zrt::kGameAssemblyName, "")
    ZRT_FIELD(text);
    ZRT_FIELD(lines);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UITextList, zrt::kGameAssemblyName, "")
    ZRT_FIELD(textLabel);
    ZRT_FIELD(scrollBar);
    ZRT_FIELD(style);
    ZRT_FIELD(paragraphHistory);
    ZRT_FIELD(mParagraphs).Protected().NotSerialized();
    ZRT_FIELD(mScroll).Protected().NotSerialized();
    ZRT_FIELD(mTotalLines).Protected().NotSerialized();
    ZRT_FIELD(mLastWidth).Protected().NotSerialized();
    ZRT_FIELD(mLastHeight).Protected().NotSerialized();
    ZRT_METHOD_NAMED("get_isValid", isValid);
    ZRT_METHOD_NAMED("get_scrollValue", scrollValue);
    ZRT_METHOD(set_scrollValue);
    ZRT_METHOD_NAMED("get_lineHeight", lineHeight);
    ZRT_METHOD_NAMED("get_scrollHeight", scrollHeight);
    ZRT_METHOD_OVERLOAD(Add, void(zrt::String*));
    ZRT_METHOD_OVERLOAD(Add, void(zrt::String*, bool));
    ZRT_METHOD(Clear);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnScroll);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnScrollBar);
ZRT_END_CLASS()

zrt::List<Paragraph*>* UITextList::Paragraphs()
{
    if (mParagraphs == nullptr)
        mParagraphs = zrt::List<Paragraph*>::New();
    return mParagraphs;
}

bool UITextList::isValid()
{
    return ZemraEngine::Object::Alive(textLabel) && ZemraEngine::Object::Alive(textLabel->ambigiousFont());
}

void UITextList::set_scrollValue(float value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (!isValid() || value == mScroll)
        return;
    const ValueControlHooks::Functions* controls = ValueControlHooks::Get();
    if (controls != nullptr && controls->barOnChange(scrollBar) != nullptr)
    {
        // The bar reports back through OnScrollBar.
        controls->setBarValue(scrollBar, value);
        return;
    }
    mScroll = value;
    UpdateVisibleText();
}

float UITextList::lineHeight()
{
    return ZemraEngine::Object::Alive(textLabel) ? float(textLabel->fontSize() + textLabel->spacingY())
                                                 : 20.0f;
}

int32_t UITextList::VisibleLineCount()
{
    return ZemraEngine::Mathf::FloorToInt(float(textLabel->height()) / lineHeight());
}

int32_t UITextList::scrollHeight()
{
    if (!isValid())
        return 0;
    return std::max(0, mTotalLines - VisibleLineCount());
}

void UITextList::Add(zrt::String* text)
{
    zrt::List<Paragraph*>* paragraphs = Paragraphs();
    // A history below 1 keeps one paragraph.
    const int32_t limit = std::max(1, paragraphHistory);
    Paragraph* paragraph = nullptr;
    if (paragraphs->Count() < limit)
        paragraph = zrt::New<Paragraph>();
    else
    {
        // The oldest is reused; any beyond a lowered history go too.
        paragraph = (*paragraphs)[0];
        while (paragraphs->Count() >= limit)
            paragraphs->RemoveAt(0);
    }
    paragraph->text = text;
    paragraphs->Add(paragraph);
    Rebuild();
}

void UITextList::Add(zrt::String* text, bool)
{
    Add(text);
}

void UITextList::Clear()
{
    Paragraphs()->Clear();
    UpdateVisibleText();
}

void UITextList::Start()
{
    if (!ZemraEngine::Object::Alive(textLabel))
        textLabel = GetComponentInChildren<UILabel>();
    const ValueControlHooks::Functions* controls = ValueControlHooks::Get();
    if (zrt::List<EventDelegate*>* barChanges =
            controls != nullptr ? controls->barOnChange(scrollBar) : nullptr)
        EventDelegate::Add(barChanges, EventDelegate::Callback::New(this, "OnScrollBar"));
    if (!ZemraEngine::Object::Alive(textLabel))
        return;
    // The list picks the lines; the label only clips them.
    textLabel->set_overflowMethod(UILabel::Overflow::ClampContent);
    if (style == Chat)
    {
        textLabel->set_pivot(UIWidget::Pivot::BottomLeft);
        set_scrollValue(1.0f);
    }
    else
    {
        textLabel->set_pivot(UIWidget::Pivot::TopLeft);
        set_scrollValue(0.0f);
    }
}

void UITextList::Update()
{
    if (!isValid())
        return;
    if (textLabel->width() != mLastWidth || textLabel->height() != mLastHeight)
    {
        mLastWidth = textLabel->width();
        mLastHeight = textLabel->height();
        Rebuild();
    }
}

void UITextList::Rebuild()
{
    if (!isValid())
        return;
    mTotalLines = 0;
    for (Paragraph* paragraph : *Paragraphs())
    {
        const std::vector<std::string> wrapped = textLabel->WrapText(zrt::String::ToUTF8(paragraph->text));
        paragraph->lines = zrt::Array<zrt::String*>::New(int32_t(wrapped.size()));
        for (size_t i = 0; i < wrapped.size(); ++i)
            (*paragraph->lines)[int32_t(i)] = zrt::String::New(wrapped[i]);
        mTotalLines += int32_t(wrapped.size());
    }
    // A scroll bar's bar shows the share of the lines in view.
    if (const ValueControlHooks::Functions* controls = ValueControlHooks::Get(); controls != nullptr)
        controls->setBarSize(scrollBar,
                             mTotalLines == 0 ? 1.0f : 1.0f - float(scrollHeight()) / float(mTotalLines));
    UpdateVisibleText();
}

void UITextList::UpdateVisibleText()
{
    if (!isValid())
        return;
    if (mTotalLines == 0)
    {
        textLabel->set_text(zrt::String::New(""));
        return;
    }
    const int32_t maxLines = VisibleLineCount();
    // Halves round away from zero.
    const int32_t skip =
        std::max(0, int32_t(std::lround(double(mScroll) * double(std::max(0, mTotalLines - maxLines)))));
    std::string shown;
    int32_t passed = 0;
    int32_t taken = 0;
    for (Paragraph* paragraph : *Paragraphs())
    {
        if (paragraph->lines == nullptr)
            continue;
        for (int32_t i = 0; i < paragraph->lines->Length() && taken < maxLines; ++i)
        {
            if (passed < skip)
            {
                ++passed;
                continue;
            }
            if (taken > 0)
                shown += '\n';
            shown += zrt::String::ToUTF8((*paragraph->lines)[i]);
            ++taken;
        }
    }
    textLabel->set_text(zrt::String::New(shown));
}

void UITextList::OnScroll(float delta)
{
    const int32_t sh = scrollHeight();
    if (sh != 0)
        set_scrollValue(mScroll - delta * lineHeight() / float(sh));
}

void UITextList::OnDrag(ZemraEngine::Vector2 delta)
{
    const int32_t sh = scrollHeight();
    if (sh != 0)
        set_scrollValue(mScroll + (delta.y / lineHeight()) / float(sh));
}

void UITextList::OnScrollBar()
{
    float value = 0.0f;
    const ValueControlHooks::Functions* controls = ValueControlHooks::Get();
    if (controls == nullptr || !controls->currentProgress(value))
        return;
    mScroll = value;
    UpdateVisibleText();
}
