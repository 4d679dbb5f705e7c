#pragma once
// The example inventory's equipment: eight slots (one per item slot kind) whose attachment
// points among the object's children show the equipped template's model, the generators that
// equip items at start or on a click, and a storage of a fixed number of cells laid out in rows
// (`spacing` and `padding` in pixels). Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Examples/InvGameItem.h"

class InvEquipment;
class UIWidget;

// Shows the model of the item equipped in its slot, as its child.
class InvAttachmentPoint : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(InvAttachmentPoint, ZemraEngine::MonoBehaviour)
public:
    InvBaseItem::Slot slot = InvBaseItem::Slot::None;
    ZemraEngine::GameObject* mPrefab = nullptr;
    ZemraEngine::GameObject* mChild = nullptr;

    // Shows prefab (none for null) and returns the instance shown.
    ZemraEngine::GameObject* Attach(ZemraEngine::GameObject* prefab);
};

class InvEquipment : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(InvEquipment, ZemraEngine::MonoBehaviour)
public:
    // Index = slot - 1; made on first use.
    zrt::Array<InvGameItem*>* mItems = nullptr;
    // Found among the children on first use.
    zrt::Array<InvAttachmentPoint*>* mAttachments = nullptr;

    zrt::Array<InvGameItem*>* equippedItems() { return mItems; }
    // Puts item (null empties) into slot and returns what was there; an item refused (no slot
    // kind, or a template of another kind) comes back.
    InvGameItem* Replace(InvBaseItem::Slot slot, InvGameItem* item);
    InvGameItem* Equip(InvGameItem* item);
    InvGameItem* Unequip(InvGameItem* item);
    InvGameItem* Unequip(InvBaseItem::Slot slot);
    [[nodiscard]] bool HasEquipped(InvGameItem* item);
    [[nodiscard]] bool HasEquipped(InvBaseItem::Slot slot);
    InvGameItem* GetItem(InvBaseItem::Slot slot);
};

// Equips the listed full item ids with random quality and level at start, then removes itself.
class EquipItems : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(EquipItems, ZemraEngine::MonoBehaviour)
public:
    zrt::Array<int32_t>* itemIDs = nullptr;

    void Start();
};

// Equips a random template of the first database on each click.
class EquipRandomItem : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(EquipRandomItem, ZemraEngine::MonoBehaviour)
public:
    InvEquipment* equipment = nullptr;

    void OnClick();
};

// A fixed number of item cells; Start lays copies of `template` out in rows.
class UIItemStorage : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIItemStorage, ZemraEngine::MonoBehaviour)
public:
    int32_t maxItemCount = 8;
    int32_t maxRows = 4;
    int32_t maxColumns = 4;
    ZemraEngine::GameObject* cellTemplate = nullptr;
    UIWidget* background = nullptr;
    int32_t spacing = 128;
    int32_t padding = 10;
    zrt::List<InvGameItem*>* mItems = zrt::List<InvGameItem*>::New();

    // Padded with nulls up to maxItemCount.
    zrt::List<InvGameItem*>* items();
    InvGameItem* GetItem(int32_t slot);
    InvGameItem* Replace(int32_t slot, InvGameItem* item);
    void Start();
};
