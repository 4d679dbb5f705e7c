#include "toolkit/Interaction/Examples/InvEquipment.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Examples/InvDatabase.h"
#include "toolkit/Interaction/Examples/UIItemSlot.h"

#include <string>

using ZemraEngine::CallableFromData;
using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector3;
using Slot = InvBaseItem::Slot;

ZRT_BEGIN_CLASS(InvAttachmentPoint, zrt::kGameAssemblyName, "")
    ZRT_FIELD(slot).Attribute<CallableFromData>();
    ZRT_FIELD(mPrefab).Private().NotSerialized();
    ZRT_FIELD(mChild).Private().NotSerialized();
    ZRT_METHOD(Attach);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(InvEquipment, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mItems).Private().NotSerialized();
    ZRT_FIELD(mAttachments).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_equippedItems", equippedItems);
    ZRT_METHOD(Replace);
    ZRT_METHOD(Equip);
    ZRT_METHOD(GetItem);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EquipItems, zrt::kGameAssemblyName, "")
    ZRT_FIELD(itemIDs).Attribute<CallableFromData>();
    ZRT_METHOD(Start);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EquipRandomItem, zrt::kGameAssemblyName, "")
    ZRT_FIELD(equipment).Attribute<CallableFromData>();
    ZRT_METHOD(OnClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIItemStorage, zrt::kGameAssemblyName, "")
    ZRT_FIELD(maxItemCount).Attribute<CallableFromData>();
    ZRT_FIELD(maxRows).Attribute<CallableFromData>();
    ZRT_FIELD(maxColumns).Attribute<CallableFromData>();
    ZRT_FIELD_NAMED("template", cellTemplate).Attribute<CallableFromData>();
    ZRT_FIELD(background).Attribute<CallableFromData>();
    ZRT_FIELD(spacing).Attribute<CallableFromData>();
    ZRT_FIELD(padding).Attribute<CallableFromData>();
    ZRT_FIELD(mItems).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_items", items);
    ZRT_METHOD(GetItem);
    ZRT_METHOD(Replace);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

namespace
{
// An entry per slot value up to _LastDoNotUse, at the value less one.
constexpr int32_t kEquipmentSlots = int32_t(Slot::_LastDoNotUse);

void WarnUnresolvedItem(int32_t id)
{
    ZemraEngine::Debug::LogWarning("Can't resolve the item ID of " + std::to_string(id));
}

// A random quality (Broken up to Legendary) and a level in the template's range.
InvGameItem* NewRandomItem(int32_t id, InvBaseItem* baseItem)
{
    InvGameItem* item = InvGameItem::New(id, baseItem);
    item->quality =
        InvGameItem::Quality(ZemraEngine::Random::Range(0, int32_t(InvGameItem::Quality::_LastDoNotUse)));
    item->itemLevel = TolkTools::RandomRange(baseItem->minItemLevel, baseItem->maxItemLevel);
    return item;
}
} // namespace

GameObject* InvAttachmentPoint::Attach(GameObject* prefab)
{
    if (mPrefab != prefab)
    {
        mPrefab = prefab;
        if (Object::Alive(mChild))
            Object::Destroy(mChild);
        mChild = nullptr;
        if (Object::Alive(prefab))
        {
            ZemraEngine::Transform* t = transform();
            mChild = zrt::Cast<GameObject>(Object::Instantiate(prefab, t->position(), t->rotation()));
            ZemraEngine::Transform* ct = mChild->transform();
            ct->set_parent(t);
            ct->set_localPosition(Vector3::zero());
            ct->set_localRotation(ZemraEngine::Quaternion::identity());
            ct->set_localScale(Vector3::one());
        }
    }
    return mChild;
}

InvGameItem* InvEquipment::Replace(Slot slot, InvGameItem* item)
{
    InvBaseItem* baseItem = item != nullptr ? item->baseItem() : nullptr;
    if (slot == Slot::None)
    {
        if (item != nullptr)
            ZemraEngine::Debug::LogWarning("Can't equip \"" + zrt::String::ToUTF8(item->name()) +
                                           "\" because it doesn't specify an item slot");
        return item;
    }
    if (baseItem != nullptr && baseItem->slot != slot)
        return item;
    if (int32_t(slot) > kEquipmentSlots)
        return item;
    if (mItems == nullptr)
        mItems = zrt::Array<InvGameItem*>::New(kEquipmentSlots);
    InvGameItem* prev = (*mItems)[int32_t(slot) - 1];
    (*mItems)[int32_t(slot) - 1] = item;
    if (mAttachments == nullptr)
    {
        const std::vector<InvAttachmentPoint*> found =
            gameObject()->GetComponentsInChildren<InvAttachmentPoint>();
        mAttachments = zrt::Array<InvAttachmentPoint*>::New(int32_t(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            (*mAttachments)[int32_t(i)] = found[i];
    }
    for (int32_t i = 0; i < mAttachments->Length(); ++i)
    {
        InvAttachmentPoint* ip = (*mAttachments)[i];
        if (!Object::Alive(ip) || ip->slot != slot)
            continue;
        GameObject* go = ip->Attach(baseItem != nullptr ? baseItem->attachment : nullptr);
        if (baseItem != nullptr && Object::Alive(go))
        {
            ZemraEngine::Renderer* ren = go->GetComponent<ZemraEngine::Renderer>();
            if (Object::Alive(ren))
                ren->material()->set_color(baseItem->color);
        }
    }
    return prev;
}

InvGameItem* InvEquipment::Equip(InvGameItem* item)
{
    if (item == nullptr)
        return nullptr;
    InvBaseItem* baseItem = item->baseItem();
    if (baseItem == nullptr)
    {
        WarnUnresolvedItem(item->baseItemID());
        return item;
    }
    return Replace(baseItem->slot, item);
}

InvGameItem* InvEquipment::Unequip(InvGameItem* item)
{
    if (item == nullptr)
        return nullptr;
    InvBaseItem* baseItem = item->baseItem();
    return baseItem != nullptr ? Replace(baseItem->slot, nullptr) : item;
}

InvGameItem* InvEquipment::Unequip(Slot slot)
{
    return Replace(slot, nullptr);
}

bool InvEquipment::HasEquipped(InvGameItem* item)
{
    if (mItems == nullptr)
        return false;
    for (int32_t i = 0; i < mItems->Length(); ++i)
    {
        if ((*mItems)[i] == item)
            return true;
    }
    return false;
}

bool InvEquipment::HasEquipped(Slot slot)
{
    if (mItems == nullptr)
        return false;
    for (int32_t i = 0; i < mItems->Length(); ++i)
    {
        InvGameItem* item = (*mItems)[i];
        InvBaseItem* baseItem = item != nullptr ? item->baseItem() : nullptr;
        if (baseItem != nullptr && baseItem->slot == slot)
            return true;
    }
    return false;
}

InvGameItem* InvEquipment::GetItem(Slot slot)
{
    if (slot == Slot::None || mItems == nullptr)
        return nullptr;
    const int32_t index = int32_t(slot) - 1;
    return index < mItems->Length() ? (*mItems)[index] : nullptr;
}

void EquipItems::Start()
{
    if (itemIDs != nullptr && itemIDs->Length() > 0)
    {
        InvEquipment* eq = GetComponent<InvEquipment>();
        if (!Object::Alive(eq))
            eq = gameObject()->AddComponent<InvEquipment>();
        for (int32_t i = 0; i < itemIDs->Length(); ++i)
        {
            const int32_t id = (*itemIDs)[i];
            InvBaseItem* baseItem = InvDatabase::FindByID(id);
            if (baseItem != nullptr)
                eq->Equip(NewRandomItem(id, baseItem));
            else
                WarnUnresolvedItem(id);
        }
    }
    Object::Destroy(this);
}

void EquipRandomItem::OnClick()
{
    if (!Object::Alive(equipment))
        return;
    zrt::Array<InvDatabase*>* dbs = InvDatabase::list();
    if (dbs == nullptr || dbs->Length() == 0)
        return;
    zrt::List<InvBaseItem*>* templates = (*dbs)[0]->items;
    if (templates == nullptr || templates->Count() == 0)
        return;
    // The item's id is the template's index, as the first database's ids are laid out.
    const int32_t index = ZemraEngine::Random::Range(0, templates->Count());
    equipment->Equip(NewRandomItem(index, (*templates)[index]));
}

zrt::List<InvGameItem*>* UIItemStorage::items()
{
    while (mItems->Count() < maxItemCount)
        mItems->Add(nullptr);
    return mItems;
}

InvGameItem* UIItemStorage::GetItem(int32_t slot)
{
    zrt::List<InvGameItem*>* list = items();
    return slot >= 0 && slot < list->Count() ? (*list)[slot] : nullptr;
}

InvGameItem* UIItemStorage::Replace(int32_t slot, InvGameItem* item)
{
    if (slot < 0 || slot >= maxItemCount)
        return item;
    zrt::List<InvGameItem*>* list = items();
    InvGameItem* prev = (*list)[slot];
    (*list)[slot] = item;
    return prev;
}

void UIItemStorage::Start()
{
    if (!Object::Alive(cellTemplate))
        return;
    int32_t count = 0;
    ZemraEngine::Bounds box;
    for (int32_t y = 0; y < maxRows && count < maxItemCount; ++y)
    {
        for (int32_t x = 0; x < maxColumns && count < maxItemCount; ++x)
        {
            GameObject* go = TolkTools::AddChild(gameObject(), cellTemplate);
            go->transform()->set_localPosition(Vector3(float(padding) + (float(x) + 0.5f) * float(spacing),
                                                       -float(padding) - (float(y) + 0.5f) * float(spacing),
                                                       0.0f));
            UIStorageSlot* slot = go->GetComponent<UIStorageSlot>();
            if (Object::Alive(slot))
            {
                slot->storage = this;
                slot->slot = count;
            }
            box.Encapsulate(Vector3(float(padding * 2 + (x + 1) * spacing),
                                    -float(padding * 2 + (y + 1) * spacing), 0.0f));
            ++count;
        }
    }
    if (Object::Alive(background))
        background->transform()->set_localScale(box.size());
}
