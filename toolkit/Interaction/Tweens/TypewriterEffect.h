#pragma once
// Reveals its label's text a character at a time (markup symbols pass at once) at
// `charsPerSecond`, pausing longer after a sentence end (a '.', '!' or '?' that ends a word)
// and after a line break, optionally fading each piece in over `fadeInTime`. With
// `keepFullDimensions` the rest is laid out but invisible, so the label keeps its size. Each
// character is due a fixed delay after the previous one, so a long frame reveals several.
// onFinished runs with `current()` naming the effect once everything shows. Unscaled seconds.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>

class UILabel;
class UIScrollView;

class TypewriterEffect : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TypewriterEffect, ZemraEngine::MonoBehaviour)
public:
    // A revealed piece still fading in.
    struct FadeEntry
    {
        ZRT_STRUCT(FadeEntry)
        // Offset of the piece in the text.
        int32_t index = 0;
        zrt::String* text = nullptr;
        float alpha = 0.0f;

        [[nodiscard]] bool Equals(const FadeEntry& other) const
        {
            return index == other.index && text == other.text && alpha == other.alpha;
        }
    };

    // The effect whose onFinished runs, else null.
    static TypewriterEffect*& current();

    int32_t charsPerSecond = 20;
    // 0: no fading.
    float fadeInTime = 0.0f;
    float delayOnPeriod = 0.0f;
    float delayOnNewLine = 0.0f;
    UIScrollView* scrollView = nullptr;
    bool keepFullDimensions = false;
    zrt::List<EventDelegate*>* onFinished = zrt::List<EventDelegate*>::New();

    UILabel* mLabel = nullptr;
    zrt::String* mFullText = zrt::String::Empty();
    int32_t mCurrentOffset = 0;
    // Unscaled time at which the next character is due; 0: not scheduled.
    float mNextChar = 0.0f;
    bool mReset = true;
    bool mActive = false;
    BetterList<FadeEntry>* mFade = BetterList<FadeEntry>::New();

    [[nodiscard]] bool isActive() { return mActive; }
    void ResetToBeginning();
    // Shows the whole text at once and reports.
    void Finish();
    void OnEnable();
    void Update();

private:
    // The text up to `end`, then (with keepFullDimensions) the rest laid out invisibly.
    zrt::String* Shown(int32_t end);
    void UpdateScrollView();
    void NotifyFinished();
};
