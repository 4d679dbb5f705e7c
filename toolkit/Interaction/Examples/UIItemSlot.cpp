#include "toolkit/Interaction/Examples/UIItemSlot.h"

#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Players/UITooltip.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <string>

using ZemraEngine::CallableFromData;
using ZemraEngine::Color;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector3;

TOOLKIT_INTERACTION_FIELD(UIItemSlot, itemSlot, mDraggedItem)
TOOLKIT_INTERACTION_FIELD(UICursor, cursor, instance)

ZRT_BEGIN_CLASS(UIItemSlot, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_FIELD(icon).Attribute<CallableFromData>();
    ZRT_FIELD(background).Attribute<CallableFromData>();
    ZRT_FIELD(label).Attribute<CallableFromData>();
    ZRT_FIELD(grabSound).Attribute<CallableFromData>();
    ZRT_FIELD(placeSound).Attribute<CallableFromData>();
    ZRT_FIELD(errorSound).Attribute<CallableFromData>();
    ZRT_FIELD(mItem).Private().NotSerialized();
    ZRT_FIELD(mText).Private().NotSerialized();
    ZRT_INTERACTION_FIELD(itemSlot, mDraggedItem).Private().NotSerialized();
    ZRT_METHOD(OnTooltip);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD(Update);
    ZRT_METHOD(UpdateCursor);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIEquipmentSlot, zrt::kGameAssemblyName, "")
    ZRT_FIELD(equipment).Attribute<CallableFromData>();
    ZRT_FIELD(slot).Attribute<CallableFromData>();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIStorageSlot, zrt::kGameAssemblyName, "")
    ZRT_FIELD(storage).Attribute<CallableFromData>();
    ZRT_FIELD(slot).Attribute<CallableFromData>();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UICursor, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(cursor, instance).NotSerialized();
    ZRT_FIELD(uiCamera).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mSprite).Private().NotSerialized();
    ZRT_FIELD(mAtlas).Private().NotSerialized();
    ZRT_FIELD(mSpriteName).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(Set);
    ZRT_METHOD(Clear);
ZRT_END_CLASS()

void UIItemSlot::Update()
{
    InvGameItem* item = observedItem();
    if (item == mItem)
        return;
    mItem = item;
    InvBaseItem* baseItem = item != nullptr ? item->baseItem() : nullptr;
    if (Object::Alive(label))
    {
        if (mText == nullptr)
            mText = label->text();
        label->set_text(item != nullptr ? item->name() : mText);
    }
    if (Object::Alive(icon))
    {
        if (baseItem == nullptr || !Object::Alive(baseItem->iconAtlas))
        {
            icon->set_enabled(false);
        }
        else
        {
            icon->set_atlas(baseItem->iconAtlas);
            icon->set_spriteName(baseItem->iconName);
            icon->set_enabled(true);
            icon->MakePixelPerfect();
        }
    }
    if (Object::Alive(background))
        background->set_color(item != nullptr ? item->color() : Color::white());
}

namespace
{
std::string SlotName(InvBaseItem::Slot slot)
{
    static const char* const kNames[] = {"None",    "Weapon", "Shield",  "Body",         "Shoulders",
                                         "Bracers", "Boots",  "Trinket", "_LastDoNotUse"};
    const int32_t index = int32_t(slot);
    return index >= 0 && index < 9 ? kNames[index] : std::to_string(index);
}
} // namespace

void UIItemSlot::OnTooltip(bool show)
{
    InvGameItem* item = show ? mItem : nullptr;
    InvBaseItem* baseItem = item != nullptr ? item->baseItem() : nullptr;
    if (baseItem == nullptr)
    {
        UITooltip::ShowText(nullptr);
        return;
    }
    std::string t = "[" + zrt::String::ToUTF8(TolkText::EncodeColor(item->color())) + "]" +
                    zrt::String::ToUTF8(item->name()) + "[-]\n[AFAFAF]Level " +
                    std::to_string(item->itemLevel) + " " + SlotName(baseItem->slot);
    zrt::List<InvStat*>* stats = item->CalculateStats();
    for (int32_t i = 0; i < stats->Count(); ++i)
    {
        InvStat* stat = (*stats)[i];
        if (stat->amount == 0)
            continue;
        t += stat->amount < 0 ? "\n[FF0000]" + std::to_string(stat->amount)
                              : "\n[00FF00]+" + std::to_string(stat->amount);
        if (stat->modifier == InvStat::Modifier::Percent)
            t += "%";
        t += " " + zrt::String::ToUTF8(InvStat::GetName(stat->id)) + "[-]";
    }
    if (!TolkStrings::IsNullOrEmpty(baseItem->description))
        t += "\n[FF9900]" + zrt::String::ToUTF8(baseItem->description);
    UITooltip::ShowText(zrt::String::New(t));
}

void UIItemSlot::TakeItem()
{
    mDraggedItem() = Replace(nullptr);
    if (mDraggedItem() != nullptr)
        TolkTools::PlaySound(grabSound);
    UpdateCursor();
}

void UIItemSlot::OnClick()
{
    if (mDraggedItem() != nullptr)
        OnDrop(nullptr);
    else if (mItem != nullptr)
        TakeItem();
}

void UIItemSlot::OnDrag(ZemraEngine::Vector2)
{
    if (mDraggedItem() != nullptr || mItem == nullptr)
        return;
    // The release still clicks while the pointer stayed within the click threshold.
    UICamera::currentTouch()->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    TakeItem();
}

void UIItemSlot::OnDrop(ZemraEngine::GameObject*)
{
    InvGameItem* item = Replace(mDraggedItem());
    if (item == mDraggedItem())
        TolkTools::PlaySound(errorSound);
    else if (item != nullptr)
        TolkTools::PlaySound(grabSound);
    else
        TolkTools::PlaySound(placeSound);
    mDraggedItem() = item;
    UpdateCursor();
}

void UIItemSlot::UpdateCursor()
{
    InvBaseItem* baseItem = mDraggedItem() != nullptr ? mDraggedItem()->baseItem() : nullptr;
    if (baseItem != nullptr)
        UICursor::Set(baseItem->iconAtlas, baseItem->iconName);
    else
        UICursor::Clear();
}

InvGameItem* UIEquipmentSlot::observedItem()
{
    return Object::Alive(equipment) ? equipment->GetItem(slot) : nullptr;
}

InvGameItem* UIEquipmentSlot::Replace(InvGameItem* item)
{
    return Object::Alive(equipment) ? equipment->Replace(slot, item) : item;
}

InvGameItem* UIStorageSlot::observedItem()
{
    return Object::Alive(storage) ? storage->GetItem(slot) : nullptr;
}

InvGameItem* UIStorageSlot::Replace(InvGameItem* item)
{
    return Object::Alive(storage) ? storage->Replace(slot, item) : item;
}

void UICursor::Awake()
{
    instance() = this;
}

void UICursor::OnDestroy()
{
    if (instance() == this)
        instance() = nullptr;
}

void UICursor::Start()
{
    mTrans = transform();
    mSprite = gameObject()->GetComponentInChildren<UISprite>();
    if (Object::Alive(mSprite))
    {
        mAtlas = mSprite->atlas();
        mSpriteName = mSprite->spriteName();
        if (mSprite->depth() < 100)
            mSprite->set_depth(100);
    }
    if (!Object::Alive(uiCamera))
        uiCamera = TolkTools::FindCameraForLayer(gameObject()->layer());
}

void UICursor::Update()
{
    const Vector3 pos = ZemraEngine::Input::mousePosition();
    const float width = float(ZemraEngine::Screen::width());
    const float height = float(ZemraEngine::Screen::height());
    if (Object::Alive(uiCamera))
    {
        const float x = Mathf::Clamp01(pos.x / width);
        const float y = Mathf::Clamp01(pos.y / height);
        mTrans->set_position(uiCamera->ViewportToWorldPoint(Vector3(x, y, pos.z)));
        if (uiCamera->orthographic())
        {
            // Whole units keep the icon sharp; halves go away from zero.
            Vector3 lp = mTrans->localPosition();
            lp.x = Mathf::Round(lp.x);
            lp.y = Mathf::Round(lp.y);
            mTrans->set_localPosition(lp);
        }
    }
    else
    {
        mTrans->set_localPosition(
            Vector3(Mathf::Round(pos.x - width * 0.5f), Mathf::Round(pos.y - height * 0.5f), pos.z));
    }
}

void UICursor::Set(UIAtlas* atlas, zrt::String* sprite)
{
    if (!Object::Alive(instance()) || !Object::Alive(instance()->mSprite))
        return;
    instance()->mSprite->set_atlas(atlas);
    instance()->mSprite->set_spriteName(sprite);
    instance()->mSprite->MakePixelPerfect();
    instance()->Update();
}

void UICursor::Clear()
{
    if (Object::Alive(instance()))
        Set(instance()->mAtlas, instance()->mSpriteName);
}
