#pragma once
// Turns one label into a scrolling list of paragraphs, as chat and log windows use it: text is
// added paragraph by paragraph, the oldest are dropped beyond paragraphHistory, every
// paragraph is wrapped to the label, and the label shows the lines a scroll value (0 to 1)
// selects. Chat lists start at their newest lines, text lists at the top.
//
// An optional scroll bar (a progress bar of the interaction layer, reached through
// ValueControlHooks) takes the scroll value and reports it back; a scroll bar's bar size shows
// the visible share of the lines.
//
// Without a label (none set and none on the object or below it) or without a font on it the
// list is not valid: adding still keeps paragraphs, but nothing is wrapped or shown and
// scrolling does nothing. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Text/UILabel.h"

#include <cstdint>
#include <string>

class Paragraph : public zrt::Object
{
    ZRT_CLASS(Paragraph, zrt::Object)
public:
    zrt::String* text = nullptr;
    // The wrapped lines of the last rebuild.
    zrt::Array<zrt::String*>* lines = nullptr;
};

class UITextList : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UITextList, ZemraEngine::MonoBehaviour)
public:
    enum Style : int32_t
    {
        Text = 0,
        Chat = 1,
    };

    UILabel* textLabel = nullptr;
    // A progress bar (UIProgressBar, or a UIScrollBar whose bar size the list sets); optional.
    ZemraEngine::MonoBehaviour* scrollBar = nullptr;
    int32_t style = Text; // a Style
    // The most paragraphs kept; at least 1.
    int32_t paragraphHistory = 50;

    // Oldest first.
    zrt::List<Paragraph*>* mParagraphs = nullptr;
    float mScroll = 0.0f;
    // Lines of all paragraphs after the last wrapping.
    int32_t mTotalLines = 0;
    // Label size at the last rebuild, pixels.
    int32_t mLastWidth = 0;
    int32_t mLastHeight = 0;

    [[nodiscard]] bool isValid();
    float scrollValue() { return mScroll; }
    void set_scrollValue(float value);
    // Pixels from one line to the next; 20 without a label.
    float lineHeight();
    // Lines that do not fit the label: how far the list can scroll.
    int32_t scrollHeight();

    void Add(zrt::String* text);
    // The flag has no effect.
    void Add(zrt::String* text, bool updateVisible);
    void Clear();

    void Start();
    void Update();
    // Mouse wheel and drag, from the event system.
    void OnScroll(float delta);
    void OnDrag(ZemraEngine::Vector2 delta);
    // The scroll bar's onChange handler: the reporting bar's value becomes the scroll value.
    void OnScrollBar();

protected:
    void Rebuild();
    void UpdateVisibleText();

private:
    zrt::List<Paragraph*>* Paragraphs();
    // Lines the label has room for.
    int32_t VisibleLineCount();
};
