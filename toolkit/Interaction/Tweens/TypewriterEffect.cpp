#include "toolkit/Interaction/Tweens/TypewriterEffect.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <algorithm>
#include <string>

using ZemraEngine::CallableFromData;
using ZemraEngine::Object;

ZRT_BEGIN_STRUCT(TypewriterEffect::FadeEntry, zrt::kGameAssemblyName, "TypewriterEffect")
    ZRT_FIELD(index);
    ZRT_FIELD(text);
    ZRT_FIELD(alpha);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TypewriterEffect, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(typewriterEffect, current);
    ZRT_FIELD(charsPerSecond).Attribute<CallableFromData>();
    ZRT_FIELD(fadeInTime).Attribute<CallableFromData>();
    ZRT_FIELD(delayOnPeriod).Attribute<CallableFromData>();
    ZRT_FIELD(delayOnNewLine).Attribute<CallableFromData>();
    ZRT_FIELD(scrollView).Attribute<CallableFromData>();
    ZRT_FIELD(keepFullDimensions).Attribute<CallableFromData>();
    ZRT_FIELD(onFinished);
    ZRT_FIELD(mLabel).Private().NotSerialized();
    ZRT_FIELD(mFullText).Private().NotSerialized();
    ZRT_FIELD(mCurrentOffset).Private().NotSerialized();
    ZRT_FIELD(mNextChar).Private().NotSerialized();
    ZRT_FIELD(mReset).Private().NotSerialized();
    ZRT_FIELD(mActive).Private().NotSerialized();
    ZRT_FIELD(mFade).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_isActive", isActive).Attribute<CallableFromData>();
    ZRT_METHOD(ResetToBeginning).Attribute<CallableFromData>();
    ZRT_METHOD(Finish).Attribute<CallableFromData>();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(TypewriterEffect, typewriterEffect, current)

namespace
{
std::u16string Units(zrt::String* s, int32_t start, int32_t end)
{
    const uint16_t* chars = s->Chars();
    return std::u16string(chars + start, chars + end);
}

zrt::String* ToScript(const std::u16string& text)
{
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}
} // namespace

void TypewriterEffect::OnEnable()
{
    mReset = true;
    mActive = true;
}

void TypewriterEffect::ResetToBeginning()
{
    Finish();
    mReset = true;
    mActive = true;
}

zrt::String* TypewriterEffect::Shown(int32_t end)
{
    std::u16string text = Units(mFullText, 0, end);
    if (keepFullDimensions)
        text += u"[00]" + Units(mFullText, end, mFullText->Length());
    return ToScript(text);
}

void TypewriterEffect::UpdateScrollView()
{
    if (Object::Alive(scrollView))
        scrollView->UpdatePosition();
}

void TypewriterEffect::NotifyFinished()
{
    current() = this;
    // A script error in a handler passes on, but not with this effect still named.
    struct Reset
    {
        ~Reset() { current() = nullptr; }
    } reset;
    EventDelegate::Execute(onFinished);
}

void TypewriterEffect::Finish()
{
    if (!mActive)
        return;
    mActive = false;
    if (!mReset)
    {
        mCurrentOffset = mFullText->Length();
        mFade->Clear();
        mLabel->set_text(mFullText);
    }
    if (keepFullDimensions)
        UpdateScrollView();
    NotifyFinished();
}

void TypewriterEffect::Update()
{
    if (!mActive)
        return;
    if (mReset)
    {
        mCurrentOffset = 0;
        mReset = false;
        mLabel = GetComponent<UILabel>();
        mFullText = mLabel->processedText();
        mFade->Clear();
        if (keepFullDimensions)
            UpdateScrollView();
    }
    const int32_t length = mFullText->Length();
    const uint16_t* chars = mFullText->Chars();
    while (mCurrentOffset < length && mNextChar <= RealTime::time())
    {
        const int32_t last = mCurrentOffset;
        charsPerSecond = std::max(1, charsPerSecond);
        while (TolkText::ParseSymbol(mFullText, mCurrentOffset))
        {
        }
        mCurrentOffset = std::min(mCurrentOffset + 1, length);
        float delay = 1.0f / float(charsPerSecond);
        const uint16_t c = last < length ? chars[last] : u'\n';
        if (c == u'\n')
        {
            delay += delayOnNewLine;
        }
        else if (last + 1 == length || chars[last + 1] <= 32)
        {
            // A sentence ends where its mark ends a word.
            if (c == u'.' || c == u'!' || c == u'?')
                delay += delayOnPeriod;
        }
        mNextChar = mNextChar == 0.0f ? RealTime::time() + delay : mNextChar + delay;
        if (fadeInTime != 0.0f)
        {
            FadeEntry entry;
            entry.index = last;
            entry.alpha = 0.0f;
            entry.text = ToScript(Units(mFullText, last, mCurrentOffset));
            mFade->Add(entry);
        }
        else
        {
            mLabel->set_text(Shown(mCurrentOffset));
            if (!keepFullDimensions)
                UpdateScrollView();
        }
    }
    if (mFade->size > 0)
    {
        for (int32_t i = 0; i < mFade->size;)
        {
            FadeEntry& entry = (*mFade)[i];
            entry.alpha += RealTime::deltaTime() / fadeInTime;
            if (entry.alpha < 1.0f)
                ++i;
            else
                mFade->RemoveAt(i);
        }
        if (mFade->size == 0)
        {
            mLabel->set_text(Shown(mCurrentOffset));
        }
        else
        {
            std::u16string pieces;
            for (int32_t i = 0; i < mFade->size; ++i)
            {
                const FadeEntry& entry = (*mFade)[i];
                zrt::String* alpha = TolkText::EncodeAlpha(entry.alpha);
                pieces += u"[" + Units(alpha, 0, alpha->Length()) + u"]" +
                          Units(entry.text, 0, entry.text->Length());
            }
            // The pieces run up to the offset; the text before them shows in full.
            std::u16string text = Units(mFullText, 0, (*mFade)[0].index) + pieces;
            if (keepFullDimensions)
                text += u"[00]" + Units(mFullText, mCurrentOffset, length);
            mLabel->set_text(ToScript(text));
        }
    }
    else if (mCurrentOffset == length)
    {
        NotifyFinished();
        mActive = false;
    }
}
