#include "toolkit/Interaction/Controls/UIPopupList.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/Players/UIPlaySound.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"
#include "toolkit/Interaction/Tweens/TweenColor.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"
#include "toolkit/Interaction/Tweens/TweenScale.h"

#include <algorithm>
#include <string>

using ZemraEngine::CallableFromData;
using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

TOOLKIT_INTERACTION_FIELD(UIPopupList, popupList, current)

ZRT_BEGIN_ENUM(UIPopupList::Position, zrt::kGameAssemblyName, "UIPopupList")
    ZRT_ENUM_VALUE(Auto);
    ZRT_ENUM_VALUE(Above);
    ZRT_ENUM_VALUE(Below);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIPopupList::OpenOn, zrt::kGameAssemblyName, "UIPopupList")
    ZRT_ENUM_VALUE(ClickOrTap);
    ZRT_ENUM_VALUE(RightClick);
    ZRT_ENUM_VALUE(DoubleClick);
    ZRT_ENUM_VALUE(Manual);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIPopupList::LegacyEvent, zrt::kGameAssemblyName, "UIPopupList", "LegacyEvent")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIPopupList, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(popupList, current);
    ZRT_FIELD(atlas);
    ZRT_FIELD(bitmapFont);
    ZRT_FIELD(trueTypeFont);
    ZRT_FIELD(fontSize).Attribute<CallableFromData>();
    ZRT_FIELD(fontStyle);
    ZRT_FIELD(backgroundSprite);
    ZRT_FIELD(highlightSprite);
    ZRT_FIELD(position);
    ZRT_FIELD(alignment);
    ZRT_FIELD(items).Attribute<CallableFromData>();
    ZRT_FIELD(itemData);
    ZRT_FIELD(padding);
    ZRT_FIELD(textColor).Attribute<CallableFromData>();
    ZRT_FIELD(backgroundColor).Attribute<CallableFromData>();
    ZRT_FIELD(highlightColor).Attribute<CallableFromData>();
    ZRT_FIELD(isAnimated);
    ZRT_FIELD(isLocalized).Attribute<CallableFromData>();
    ZRT_FIELD(openOn);
    ZRT_FIELD(onChange);
    ZRT_FIELD(mSelectedItem).Private();
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_FIELD(mChild).Private().NotSerialized();
    ZRT_FIELD(mBackground).Private().NotSerialized();
    ZRT_FIELD(mHighlight).Private().NotSerialized();
    ZRT_FIELD(mHighlightedLabel).Private().NotSerialized();
    ZRT_FIELD(mLabelList).Private().NotSerialized();
    ZRT_FIELD(mBgBorder).Private().NotSerialized();
    ZRT_FIELD(eventReceiver).Private();
    ZRT_FIELD(functionName).Private();
    ZRT_FIELD(textScale).Private();
    ZRT_FIELD(font).Private();
    ZRT_FIELD(textLabel).Private();
    ZRT_FIELD(mLegacyEvent).Private().NotSerialized();
    ZRT_FIELD(mUseDynamicFont).Private();
    ZRT_FIELD(mTweening).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_value", value).Attribute<CallableFromData>();
    ZRT_METHOD(set_value).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_selection", selection).Attribute<CallableFromData>();
    ZRT_METHOD(set_selection).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_data", data).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_isOpen", isOpen).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_isValid", isValid);
    ZRT_METHOD_NAMED("get_activeFontSize", activeFontSize);
    ZRT_METHOD_NAMED("get_activeFontScale", activeFontScale);
    ZRT_METHOD_NAMED("get_ambigiousFont", ambigiousFont);
    ZRT_METHOD(set_ambigiousFont);
    ZRT_METHOD_NAMED("get_onSelectionChange", onSelectionChange);
    ZRT_METHOD(set_onSelectionChange);
    ZRT_METHOD_NAMED("get_handleEvents", handleEvents);
    ZRT_METHOD(set_handleEvents);
    ZRT_METHOD(Clear).Attribute<CallableFromData>();
    ZRT_METHOD_OVERLOAD(AddItem, void(zrt::String*));
    ZRT_METHOD_OVERLOAD(AddItem, void(zrt::String*, zrt::Object*));
    ZRT_METHOD(Show).Attribute<CallableFromData>();
    ZRT_METHOD(Close).Attribute<CallableFromData>();
    ZRT_METHOD(TriggerCallbacks);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnKey);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnValidate);
    ZRT_METHOD(OnLocalize);
    ZRT_METHOD(OnItemHover);
    ZRT_METHOD(OnItemPress);
    ZRT_METHOD(OnItemClick);
    ZRT_METHOD(Highlight).Private();
    ZRT_METHOD(Select).Private();
    ZRT_METHOD(GetHighlightPosition).Private();
    ZRT_METHOD(UpdateTweenPosition).Private();
ZRT_END_CLASS()

int32_t UIPopupList::IndexOfItem(zrt::String* text)
{
    for (int32_t i = 0; i < items->Count(); ++i)
        if (zrt::String::Equals((*items)[i], text))
            return i;
    return -1;
}

void UIPopupList::set_value(zrt::String* value)
{
    mSelectedItem = value;
    if (mSelectedItem != nullptr)
        TriggerCallbacks();
}

zrt::Object* UIPopupList::data()
{
    const int32_t index = IndexOfItem(mSelectedItem);
    return index >= 0 && index < itemData->Count() ? (*itemData)[index] : nullptr;
}

bool UIPopupList::isValid()
{
    return Object::Alive(bitmapFont) || Object::Alive(trueTypeFont);
}

int32_t UIPopupList::activeFontSize()
{
    return Object::Alive(trueTypeFont) || !Object::Alive(bitmapFont) ? fontSize : bitmapFont->defaultSize();
}

float UIPopupList::activeFontScale()
{
    if (Object::Alive(trueTypeFont) || !Object::Alive(bitmapFont))
        return 1.0f;
    return float(fontSize) / float(bitmapFont->defaultSize());
}

ZemraEngine::Object* UIPopupList::ambigiousFont()
{
    if (Object::Alive(trueTypeFont))
        return trueTypeFont;
    if (Object::Alive(bitmapFont))
        return bitmapFont;
    return font;
}

void UIPopupList::set_ambigiousFont(ZemraEngine::Object* value)
{
    if (auto* dynamic = zrt::Cast<ZemraEngine::Font>(value); dynamic != nullptr)
    {
        trueTypeFont = dynamic;
        bitmapFont = nullptr;
        font = nullptr;
    }
    else if (auto* bitmap = zrt::Cast<UIFont>(value); bitmap != nullptr)
    {
        bitmapFont = bitmap;
        trueTypeFont = nullptr;
        font = nullptr;
    }
}

bool UIPopupList::handleEvents()
{
    UIKeyNavigation* nav = GetComponent<UIKeyNavigation>();
    return !Object::Alive(nav) || !nav->enabled();
}

void UIPopupList::set_handleEvents(bool value)
{
    if (UIKeyNavigation* nav = GetComponent<UIKeyNavigation>(); Object::Alive(nav))
        nav->set_enabled(!value);
}

void UIPopupList::Clear()
{
    items->Clear();
    itemData->Clear();
}

void UIPopupList::AddItem(zrt::String* text, zrt::Object* itemDataEntry)
{
    items->Add(text);
    itemData->Add(itemDataEntry);
}

void UIPopupList::TriggerCallbacks()
{
    if (current() == this)
        return;
    UIPopupList* previous = current();
    current() = this;
    if (mLegacyEvent != nullptr)
        mLegacyEvent->Invoke(mSelectedItem);
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (Object::Alive(eventReceiver) && !TolkStrings::IsNullOrEmpty(functionName))
        eventReceiver->SendMessage(zrt::String::ToUTF8(functionName), mSelectedItem,
                                   ZemraEngine::SendMessageOptions::DontRequireReceiver);
    current() = previous;
}

void UIPopupList::OnClick()
{
    if (openOn == OpenOn::DoubleClick || openOn == OpenOn::Manual)
        return;
    // The right mouse button's touch id.
    if (openOn == OpenOn::RightClick && UICamera::currentTouchID() != -2)
        return;
    Show();
}

void UIPopupList::OnDoubleClick()
{
    if (openOn == OpenOn::DoubleClick)
        Show();
}

void UIPopupList::OnKey(ZemraEngine::KeyCode key)
{
    if (!enabled() || !gameObject()->activeInHierarchy() || !handleEvents())
        return;
    const int32_t index = std::max(0, mLabelList->IndexOf(mHighlightedLabel));
    using ZemraEngine::KeyCode;
    if (key == KeyCode::Escape)
        Close();
    else if (key == KeyCode::DownArrow && index + 1 < mLabelList->Count())
        Select((*mLabelList)[index + 1], false);
    else if (key == KeyCode::UpArrow && index > 0)
        Select((*mLabelList)[index - 1], false);
}

void UIPopupList::OnSelect(bool isSelected)
{
    if (!isSelected)
        Close();
}

void UIPopupList::OnEnable()
{
    if (EventDelegate::IsValid(onChange))
    {
        eventReceiver = nullptr;
        functionName = nullptr;
    }
    if (Object::Alive(font))
    {
        if (font->isDynamic())
        {
            trueTypeFont = font->dynamicFont();
            fontStyle = font->dynamicFontStyle();
            mUseDynamicFont = true;
        }
        else if (!Object::Alive(bitmapFont))
        {
            bitmapFont = font;
            mUseDynamicFont = false;
        }
        font = nullptr;
    }
    if (textScale != 0.0f)
    {
        fontSize = Object::Alive(bitmapFont)
                       ? ZemraEngine::Mathf::RoundToInt(float(bitmapFont->defaultSize()) * textScale)
                       : 16;
        textScale = 0.0f;
    }
    if (!Object::Alive(trueTypeFont) && Object::Alive(bitmapFont) && bitmapFont->isDynamic())
    {
        trueTypeFont = bitmapFont->dynamicFont();
        bitmapFont = nullptr;
    }
}

void UIPopupList::Start()
{
    if (Object::Alive(textLabel))
    {
        // The older label that showed the selection becomes a listener.
        EventDelegate::Add(onChange, EventDelegate::New(textLabel, "SetCurrentSelection"));
        textLabel = nullptr;
    }
    if (!ZemraEngine::Application::isPlaying())
        return;
    if (TolkStrings::IsNullOrEmpty(mSelectedItem) && items->Count() > 0)
        mSelectedItem = (*items)[0];
    if (!TolkStrings::IsNullOrEmpty(mSelectedItem))
        TriggerCallbacks();
}

void UIPopupList::OnValidate()
{
    ZemraEngine::Font* ttf = trueTypeFont;
    UIFont* fnt = bitmapFont;
    bitmapFont = nullptr;
    trueTypeFont = nullptr;
    if (Object::Alive(ttf) && (!Object::Alive(fnt) || mUseDynamicFont))
    {
        trueTypeFont = ttf;
        mUseDynamicFont = true;
    }
    else if (Object::Alive(fnt))
    {
        if (fnt->isDynamic())
        {
            trueTypeFont = fnt->dynamicFont();
            fontStyle = fnt->dynamicFontStyle();
            fontSize = fnt->defaultSize();
            mUseDynamicFont = true;
        }
        else
        {
            bitmapFont = fnt;
            mUseDynamicFont = false;
        }
    }
    else
    {
        trueTypeFont = ttf;
        mUseDynamicFont = true;
    }
}

void UIPopupList::OnLocalize()
{
    if (isLocalized)
        TriggerCallbacks();
}

void UIPopupList::OnItemHover(GameObject* go, bool isOver)
{
    if (isOver)
        Highlight(go->GetComponent<UILabel>(), false);
}

void UIPopupList::OnItemPress(GameObject* go, bool isPressed)
{
    if (isPressed)
        Select(go->GetComponent<UILabel>(), true);
}

void UIPopupList::OnItemClick(GameObject*)
{
    Close();
}

void UIPopupList::Highlight(UILabel* lbl, bool instant)
{
    if (!Object::Alive(mHighlight))
        return;
    mHighlightedLabel = lbl;
    if (mHighlight->GetAtlasSprite() == nullptr)
        return;
    const Vector3 target = GetHighlightPosition();
    if (instant || !isAnimated)
    {
        mHighlight->cachedTransform()->set_localPosition(target);
        return;
    }
    TweenPosition::Begin(mHighlight->gameObject(), 0.1f, target)->method = UITweener::Method::EaseOut;
    if (!mTweening)
    {
        mTweening = true;
        StartCoroutine(UpdateTweenPosition());
    }
}

Vector3 UIPopupList::GetHighlightPosition()
{
    if (!Object::Alive(mHighlightedLabel) || !Object::Alive(mHighlight))
        return Vector3::zero();
    UISpriteData* record = mHighlight->GetAtlasSprite();
    if (record == nullptr)
        return Vector3::zero();
    // The highlight's border hangs around the label, one unit behind it.
    const float pixelSize = atlas->pixelSize();
    return mHighlightedLabel->cachedTransform()->localPosition() +
           Vector3(-float(record->borderLeft) * pixelSize, float(record->borderTop) * pixelSize, 1.0f);
}

zrt::Enumerator UIPopupList::UpdateTweenPosition()
{
    if (Object::Alive(mHighlight) && Object::Alive(mHighlightedLabel))
    {
        TweenPosition* tween = mHighlight->GetComponent<TweenPosition>();
        while (Object::Alive(tween) && tween->enabled())
        {
            tween->to = GetHighlightPosition();
            co_yield nullptr;
        }
    }
    mTweening = false;
}

void UIPopupList::Select(UILabel* lbl, bool instant)
{
    Highlight(lbl, instant);
    UIEventListener* listener = Object::Alive(lbl) ? lbl->GetComponent<UIEventListener>() : nullptr;
    mSelectedItem = Object::Alive(listener) ? zrt::Cast<zrt::String>(listener->parameter) : nullptr;
    if (mSelectedItem != nullptr)
        TriggerCallbacks();
    // The item's click does not reach the list's own click sounds.
    for (UIPlaySound* sound : GetComponents<UIPlaySound>())
    {
        if (sound->trigger == UIPlaySound::Trigger::OnClick)
            TolkTools::PlaySound(sound->audioClip, sound->volume, 1.0f);
    }
}

void UIPopupList::AnimateColor(UIWidget* widget)
{
    const ZemraEngine::Color target = widget->color();
    widget->set_color(ZemraEngine::Color(target.r, target.g, target.b, 0.0f));
    TweenColor::Begin(widget->gameObject(), animSpeed, target)->method = UITweener::Method::EaseOut;
}

void UIPopupList::AnimatePosition(UIWidget* widget, bool placeAbove, float bottom)
{
    // The items slide out from the edge next to the button.
    ZemraEngine::Transform* t = widget->cachedTransform();
    const Vector3 target = t->localPosition();
    t->set_localPosition(Vector3(target.x, placeAbove ? bottom : 0.0f, target.z));
    TweenPosition::Begin(widget->gameObject(), animSpeed, target)->method = UITweener::Method::EaseOut;
}

void UIPopupList::AnimateScale(UIWidget* widget, bool placeAbove, float)
{
    ZemraEngine::Transform* t = widget->cachedTransform();
    // From one item's height (with the borders) to the full height.
    const float minHeight = float(activeFontSize()) * activeFontScale() + mBgBorder * 2.0f;
    t->set_localScale(Vector3(1.0f, minHeight / float(widget->height()), 1.0f));
    TweenScale::Begin(widget->gameObject(), animSpeed, Vector3::one())->method = UITweener::Method::EaseOut;
    if (placeAbove)
    {
        // Grows upwards.
        const Vector3 pos = t->localPosition();
        t->set_localPosition(Vector3(pos.x, pos.y - float(widget->height()) + minHeight, pos.z));
        TweenPosition::Begin(widget->gameObject(), animSpeed, pos)->method = UITweener::Method::EaseOut;
    }
}

void UIPopupList::Animate(UIWidget* widget, bool placeAbove, float bottom)
{
    AnimateColor(widget);
    AnimatePosition(widget, placeAbove, bottom);
}

void UIPopupList::Close()
{
    if (!isOpen())
        return;
    mLabelList->Clear();
    set_handleEvents(false);
    if (isAnimated)
    {
        for (UIWidget* widget : mChild->GetComponentsInChildren<UIWidget>())
        {
            ZemraEngine::Color faded = widget->color();
            faded.a = 0.0f;
            TweenColor::Begin(widget->gameObject(), animSpeed, faded)->method = UITweener::Method::EaseOut;
        }
        for (ZemraEngine::Collider* collider : mChild->GetComponentsInChildren<ZemraEngine::Collider>())
            collider->set_enabled(false);
        for (ZemraEngine::Collider2D* collider : mChild->GetComponentsInChildren<ZemraEngine::Collider2D>())
            collider->set_enabled(false);
        Object::Destroy(mChild, animSpeed);
    }
    else
        Object::Destroy(mChild);
    mBackground = nullptr;
    mHighlight = nullptr;
    mChild = nullptr;
}

void UIPopupList::Show()
{
    if (!enabled() || !gameObject()->activeInHierarchy() || isOpen() || !Object::Alive(atlas) || !isValid() ||
        items->Count() == 0)
    {
        Close();
        return;
    }
    mLabelList->Clear();
    ZemraEngine::Transform* myTrans = transform();
    if (!Object::Alive(mPanel))
    {
        mPanel = UIPanel::Find(myTrans);
        if (!Object::Alive(mPanel))
            return;
    }
    // A panel sits at or above the list; the popup hangs beside it under the same parent.
    ZemraEngine::Transform* parent = myTrans->parent();
    if (!Object::Alive(parent))
        return;

    set_handleEvents(true);
    const ZemraEngine::Bounds bounds = TolkMath::CalculateRelativeWidgetBounds(parent, myTrans);

    mChild = GameObject::New("Drop-down List");
    mChild->set_layer(gameObject()->layer());
    ZemraEngine::Transform* t = mChild->transform();
    t->SetParent(parent, false);
    t->set_localPosition(bounds.min());
    t->set_localRotation(ZemraEngine::Quaternion::identity());
    t->set_localScale(Vector3::one());

    // Left, bottom, right, top.
    ZemraEngine::Vector4 border;
    UISpriteData* highlightRecord = AddBackgroundAndHighlight(border);
    // Without the highlight the popup stays an empty background until it is closed.
    if (highlightRecord == nullptr)
        return;

    const float fontHeight = float(activeFontSize());
    const float scale = activeFontScale();
    const float labelHeight = fontHeight * scale;
    const float inset = border.x + padding.x;
    float x = 0.0f;
    float y = -padding.y;
    const int32_t labelFontSize = Object::Alive(bitmapFont) ? bitmapFont->defaultSize() : fontSize;
    if (IndexOfItem(mSelectedItem) < 0)
        mSelectedItem = nullptr;

    for (int32_t i = 0; i < items->Count(); ++i)
    {
        zrt::String* item = (*items)[i];
        UILabel* lbl = AddItemLabel(i, labelFontSize, Vector3(inset, y, -1.0f), scale);
        y -= labelHeight + padding.y;
        x = std::max(x, lbl->printedSize().x);
        ListenToItem(lbl, item);
        if (zrt::String::Equals(item, mSelectedItem) || (i == 0 && TolkStrings::IsNullOrEmpty(mSelectedItem)))
            Highlight(lbl, true);
        mLabelList->Add(lbl);
    }

    // At least as wide as the button.
    x = std::max(x, bounds.size().x * scale - 2.0f * inset);
    AddItemColliders(x / scale, (labelHeight + padding.y) / scale, fontHeight);

    const int32_t labelWidth = ZemraEngine::Mathf::RoundToInt(x);
    x += 2.0f * inset;
    y -= border.y;
    mBackground->set_width(ZemraEngine::Mathf::RoundToInt(x));
    mBackground->set_height(ZemraEngine::Mathf::RoundToInt(border.y - y));
    for (int32_t i = 0; i < mLabelList->Count(); ++i)
    {
        UILabel* lbl = (*mLabelList)[i];
        lbl->set_overflowMethod(UILabel::Overflow::ShrinkContent);
        lbl->set_width(labelWidth);
    }

    // The highlight's border (atlas pixels) reaches around the label.
    const float atlasPixels = 2.0f * atlas->pixelSize();
    mHighlight->set_width(
        ZemraEngine::Mathf::RoundToInt(x - 2.0f * inset + float(highlightRecord->borderLeft) * atlasPixels));
    mHighlight->set_height(
        ZemraEngine::Mathf::RoundToInt(labelHeight + float(highlightRecord->borderTop) * atlasPixels));

    const bool placeAbove = PlacesAbove();
    if (isAnimated)
    {
        const float bottom = y + labelHeight;
        Animate(mHighlight, placeAbove, bottom);
        for (int32_t i = 0; i < mLabelList->Count(); ++i)
            Animate((*mLabelList)[i], placeAbove, bottom);
        AnimateColor(mBackground);
        AnimateScale(mBackground, placeAbove, bottom);
    }

    // Above: the popup's bottom meets the button's top; below it hangs from the bottom-left
    // corner.
    if (placeAbove)
        t->set_localPosition(Vector3(bounds.min().x, bounds.max().y - y - border.y, bounds.min().z));
}

UISpriteData* UIPopupList::AddBackgroundAndHighlight(ZemraEngine::Vector4& border)
{
    mBackground = TolkTools::AddSprite(mChild, atlas, zrt::String::ToUTF8(backgroundSprite));
    mBackground->set_pivot(UIWidget::Pivot::TopLeft);
    mBackground->set_depth(TolkTools::CalculateNextDepth(mPanel->gameObject()));
    mBackground->set_color(backgroundColor);
    border = mBackground->border();
    mBgBorder = border.y;
    mBackground->cachedTransform()->set_localPosition(Vector3(0.0f, border.y, 0.0f));

    mHighlight = TolkTools::AddSprite(mChild, atlas, zrt::String::ToUTF8(highlightSprite));
    mHighlight->set_pivot(UIWidget::Pivot::TopLeft);
    mHighlight->set_color(highlightColor);
    return mHighlight->GetAtlasSprite();
}

UILabel* UIPopupList::AddItemLabel(int32_t i, int32_t labelFontSize, const Vector3& localPosition,
                                   float scale)
{
    zrt::String* item = (*items)[i];
    UILabel* lbl = TolkTools::AddWidget<UILabel>(mChild);
    lbl->gameObject()->set_name(std::to_string(i));
    lbl->set_pivot(UIWidget::Pivot::TopLeft);
    lbl->set_bitmapFont(bitmapFont);
    lbl->set_trueTypeFont(trueTypeFont);
    lbl->set_fontSize(labelFontSize);
    lbl->set_fontStyle(fontStyle);
    lbl->set_text(isLocalized ? zrt::String::New(Localization::Get(zrt::String::ToUTF8(item))) : item);
    lbl->set_color(textColor);
    lbl->cachedTransform()->set_localPosition(localPosition);
    lbl->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    lbl->set_alignment(alignment);
    lbl->MakePixelPerfect();
    if (scale != 1.0f)
        lbl->cachedTransform()->set_localScale(Vector3(scale, scale, scale));
    return lbl;
}

void UIPopupList::ListenToItem(UILabel* lbl, zrt::String* item)
{
    UIEventListener* listener = UIEventListener::Get(lbl->gameObject());
    listener->onHover = UIEventListener::BoolDelegate::Bind<&UIPopupList::OnItemHover>(this);
    listener->onPress = UIEventListener::BoolDelegate::Bind<&UIPopupList::OnItemPress>(this);
    listener->onClick = UIEventListener::VoidDelegate::Bind<&UIPopupList::OnItemClick>(this);
    listener->parameter = item;
}

void UIPopupList::AddItemColliders(float colliderWidth, float rowHeight, float fontHeight)
{
    for (int32_t i = 0; i < mLabelList->Count(); ++i)
    {
        UILabel* lbl = (*mLabelList)[i];
        TolkTools::AddWidgetCollider(lbl->gameObject());
        lbl->autoResizeBoxCollider = false;
        if (auto* box = zrt::Cast<ZemraEngine::BoxCollider>(lbl->GetComponent<ZemraEngine::Collider>());
            Object::Alive(box))
        {
            box->set_center(Vector3(colliderWidth * 0.5f, -fontHeight * 0.5f, box->center().z));
            box->set_size(Vector3(colliderWidth, rowHeight, 1.0f));
        }
        else if (auto* box2D = lbl->GetComponent<ZemraEngine::BoxCollider2D>(); Object::Alive(box2D))
        {
            box2D->set_center(Vector2(colliderWidth * 0.5f, -fontHeight * 0.5f));
            box2D->set_size(Vector2(colliderWidth, rowHeight));
        }
    }
}

bool UIPopupList::PlacesAbove()
{
    if (position != Position::Auto)
        return position == Position::Above;
    UICamera* cam = UICamera::FindCameraForLayer(gameObject()->layer());
    return Object::Alive(cam) && cam->cachedCamera()->WorldToViewportPoint(transform()->position()).y < 0.5f;
}
