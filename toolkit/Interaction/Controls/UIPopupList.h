#pragma once
// The toolkit's drop-down list on a button-like object: item texts (with optional data), the
// selection, and a popup built on demand next to the button (a background sprite, a highlight
// sprite and one label per item wired to event listeners) that animates in, follows hover and
// the arrow keys with the highlight, reports a pressed item through onChange (`current` names
// the list meanwhile; a list never reports inside its own report) and fades out on close. It
// opens above the button when asked, or on its own when the button sits in the lower half of
// its camera's view. Main thread only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cstdint>

class UIAtlas;
class UISpriteData;
class UIFont;
class UIPanel;
class UISprite;
class UIWidget;

class UIPopupList : public UIWidgetContainer
{
    ZRT_CLASS(UIPopupList, UIWidgetContainer)
public:
    enum class Position : int32_t
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    };
    enum class OpenOn : int32_t
    {
        ClickOrTap = 0,
        RightClick = 1,
        DoubleClick = 2,
        Manual = 3,
    };

    // Older data's notification, given the selection.
    class LegacyEvent : public MulticastCallback<LegacyEvent, zrt::String*>
    {
        ZRT_CLASS(LegacyEvent, zrt::MulticastDelegate)
    };

    // The list whose report runs, else null.
    static UIPopupList*& current();
    // Seconds of each opening and closing tween.
    static constexpr float animSpeed = 0.15f;

    UIAtlas* atlas = nullptr;
    UIFont* bitmapFont = nullptr;
    ZemraEngine::Font* trueTypeFont = nullptr;
    int32_t fontSize = 16;
    ZemraEngine::FontStyle fontStyle = ZemraEngine::FontStyle::Normal;
    zrt::String* backgroundSprite = nullptr;
    zrt::String* highlightSprite = nullptr;
    Position position = Position::Auto;
    TolkText::Alignment alignment = TolkText::Alignment::Left;
    zrt::List<zrt::String*>* items = zrt::List<zrt::String*>::New();
    // Parallel to items.
    zrt::List<zrt::Object*>* itemData = zrt::List<zrt::Object*>::New();
    // Pixels around and between the items.
    ZemraEngine::Vector2 padding = ZemraEngine::Vector2(4.0f, 4.0f);
    ZemraEngine::Color textColor = ZemraEngine::Color::white();
    ZemraEngine::Color backgroundColor = ZemraEngine::Color::white();
    ZemraEngine::Color highlightColor =
        ZemraEngine::Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    bool isAnimated = true;
    // Item texts are localization keys.
    bool isLocalized = false;
    OpenOn openOn = OpenOn::ClickOrTap;
    zrt::List<EventDelegate*>* onChange = zrt::List<EventDelegate*>::New();

    // Stored: the selection.
    zrt::String* mSelectedItem = nullptr;
    // Run time: the panel above the list and the open popup (mChild null while closed).
    UIPanel* mPanel = nullptr;
    ZemraEngine::GameObject* mChild = nullptr;
    UISprite* mBackground = nullptr;
    UISprite* mHighlight = nullptr;
    UILabel* mHighlightedLabel = nullptr;
    // In item order.
    zrt::List<UILabel*>* mLabelList = zrt::List<UILabel*>::New();
    // The background sprite's bottom border.
    float mBgBorder = 0.0f;

    // Older data, converted when the list wakes or starts.
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* functionName = zrt::String::New("OnSelectionChange");
    float textScale = 0.0f;
    UIFont* font = nullptr;
    UILabel* textLabel = nullptr;
    LegacyEvent* mLegacyEvent = nullptr;
    bool mUseDynamicFont = false;
    // The highlight-following routine runs.
    bool mTweening = false;

    zrt::String* value() { return mSelectedItem; }
    // Reports a selection that is not null.
    void set_value(zrt::String* value);
    zrt::String* selection() { return value(); }
    void set_selection(zrt::String* v) { set_value(v); }
    // The data of the selected item; null when the selection is not an item or has none.
    zrt::Object* data();
    [[nodiscard]] bool isOpen() { return ZemraEngine::Object::Alive(mChild); }
    [[nodiscard]] bool isValid();
    int32_t activeFontSize();
    float activeFontScale();
    // The dynamic font, else the bitmap font, else the older font; a set takes a dynamic or a
    // bitmap font and ignores anything else.
    ZemraEngine::Object* ambigiousFont();
    void set_ambigiousFont(ZemraEngine::Object* value);
    LegacyEvent* onSelectionChange() { return mLegacyEvent; }
    void set_onSelectionChange(LegacyEvent* value) { mLegacyEvent = value; }
    // True without key navigation on the object or with it switched off; true switches it off.
    [[nodiscard]] bool handleEvents();
    void set_handleEvents(bool value);

    void Clear();
    void AddItem(zrt::String* text) { AddItem(text, nullptr); }
    void AddItem(zrt::String* text, zrt::Object* data);
    // Opens the popup; closes it instead when it is open or cannot be built.
    void Show();
    void Close();
    void TriggerCallbacks();

    // Event system messages.
    void OnClick();
    void OnDoubleClick();
    void OnKey(ZemraEngine::KeyCode key);
    void OnSelect(bool isSelected);
    // Engine messages.
    void OnEnable();
    void Start();
    void OnDisable() { Close(); }
    void OnValidate();
    void OnLocalize();

    // Handlers on the items' event listeners.
    void OnItemHover(ZemraEngine::GameObject* go, bool isOver);
    void OnItemPress(ZemraEngine::GameObject* go, bool isPressed);
    void OnItemClick(ZemraEngine::GameObject* go);

protected:
    void Highlight(UILabel* lbl, bool instant);
    void Select(UILabel* lbl, bool instant);
    ZemraEngine::Vector3 GetHighlightPosition();
    // Keeps the highlight's tween aimed at its label while the label still moves.
    zrt::Enumerator UpdateTweenPosition();
    void AnimateColor(UIWidget* widget);
    void AnimatePosition(UIWidget* widget, bool placeAbove, float bottom);
    void AnimateScale(UIWidget* widget, bool placeAbove, float bottom);
    void Animate(UIWidget* widget, bool placeAbove, float bottom);

private:
    // Index of the item equal to text, or -1.
    int32_t IndexOfItem(zrt::String* text);
    // Show's parts: the background sprite (its border out) and the highlight sprite, whose atlas
    // record it answers (null when the atlas lacks it); the label of item i; its event listener;
    // the labels' colliders across the list's width; and whether the popup opens above.
    UISpriteData* AddBackgroundAndHighlight(ZemraEngine::Vector4& border);
    UILabel* AddItemLabel(int32_t i, int32_t labelFontSize, const ZemraEngine::Vector3& localPosition,
                          float scale);
    void ListenToItem(UILabel* lbl, zrt::String* item);
    void AddItemColliders(float colliderWidth, float rowHeight, float fontHeight);
    [[nodiscard]] bool PlacesAbove();
};
ZRT_ENUM(UIPopupList::Position);
ZRT_ENUM(UIPopupList::OpenOn);
