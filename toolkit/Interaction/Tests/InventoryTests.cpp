// The example inventory's equipment, storage and slots: items go into slots of their own kind
// only and show their model on the attachment points, a storage lays its cells out in rows, and
// items move between slots through the cursor by clicks, a refused drop keeping the item there,
// a slot describes its item in the tooltip, the cursor follows the pointer with the held item's
// icon, and a click equips a random item.

#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Examples/InvDatabase.h"
#include "toolkit/Interaction/Examples/InvEquipment.h"
#include "toolkit/Interaction/Examples/UIItemSlot.h"
#include "toolkit/Interaction/Players/UITooltip.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using TextTesting::S;
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;
using Slot = InvBaseItem::Slot;

class InventoryTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_Db = GameObject::New("Database")->AddComponent<InvDatabase>();
        m_Db->databaseID = 2;
        m_Sword = AddTemplate(5, "Sword", Slot::Weapon);
        m_Shield = AddTemplate(6, "Shield", Slot::Shield);
        m_Ring = AddTemplate(7, "Ring", Slot::None);
    }
    InvBaseItem* AddTemplate(int32_t id16, const char* name, Slot slot)
    {
        InvBaseItem* item = InvBaseItem::New();
        item->id16 = id16;
        item->name = S(name);
        item->slot = slot;
        m_Db->items->Add(item);
        return item;
    }
    static InvGameItem* Item(InvBaseItem* baseItem)
    {
        return InvGameItem::New(2 * 65536 + baseItem->id16, baseItem);
    }

    InvDatabase* m_Db = nullptr;
    InvBaseItem* m_Sword = nullptr;
    InvBaseItem* m_Shield = nullptr;
    InvBaseItem* m_Ring = nullptr;
};

TEST_F(InventoryTest, ItemsGoOnlyIntoTheirOwnSlotAndShowTheirModelOnTheAttachmentPoint)
{
    GameObject* hero = GameObject::New("Hero");
    InvEquipment* eq = hero->AddComponent<InvEquipment>();
    GameObject* hand = GameObject::New("Hand");
    hand->transform()->SetParent(hero->transform(), false);
    hand->transform()->set_localPosition(Vector3(1.0f, 2.0f, 3.0f));
    hand->AddComponent<InvAttachmentPoint>()->slot = Slot::Weapon;
    m_Sword->attachment = GameObject::New("SwordModel");

    InvGameItem* sword = Item(m_Sword);
    EXPECT_EQ(eq->Equip(sword), nullptr);
    EXPECT_EQ(eq->GetItem(Slot::Weapon), sword);
    ASSERT_EQ(eq->equippedItems()->Length(), 8);
    EXPECT_EQ((*eq->equippedItems())[0], sword);
    EXPECT_TRUE(eq->HasEquipped(sword));
    EXPECT_TRUE(eq->HasEquipped(Slot::Weapon));
    ASSERT_EQ(hand->transform()->childCount(), 1);
    ZemraEngine::Transform* model = hand->transform()->GetChild(0);
    EXPECT_TRUE(Near(model->position(), Vector3(1.0f, 2.0f, 3.0f)));

    // A shield is refused by the weapon slot; an item of no slot kind is refused with a warning.
    InvGameItem* shield = Item(m_Shield);
    EXPECT_EQ(eq->Replace(Slot::Weapon, shield), shield);
    EXPECT_EQ(eq->GetItem(Slot::Weapon), sword);
    {
        LogCapture capture;
        InvGameItem* ring = Item(m_Ring);
        EXPECT_EQ(eq->Equip(ring), ring);
        EXPECT_TRUE(
            capture.ContainsText("Can't equip \"Sturdy Ring\" because it doesn't specify an item slot"));
    }
    {
        LogCapture capture;
        InvGameItem* unknown = InvGameItem::New(2 * 65536 + 99);
        EXPECT_EQ(eq->Equip(unknown), unknown);
        EXPECT_TRUE(capture.ContainsText("Can't resolve the item ID of 131171"));
    }

    // Unequipping empties the slot and takes the model away.
    EXPECT_EQ(eq->Unequip(sword), sword);
    EXPECT_EQ(eq->GetItem(Slot::Weapon), nullptr);
    EXPECT_FALSE(eq->HasEquipped(Slot::Weapon));
    Frame();
    EXPECT_EQ(hand->transform()->childCount(), 0);
}

TEST_F(InventoryTest, EightCellsInFourColumnsFillTwoRowsAndScaleTheBackgroundToTheirBox)
{
    GameObject* cell = GameObject::New("Cell");
    cell->AddComponent<UIStorageSlot>();
    UIItemStorage* storage = GameObject::New("Storage")->AddComponent<UIItemStorage>();
    storage->cellTemplate = cell;
    storage->background = AddControl("Background", 0.0f, 0.0f, false);
    // A 100 x 100 widget scaled up is taken for an old-style one and resized on init.
    storage->background->SetDimensions(2, 2);
    Frame();
    ZemraEngine::Transform* t = storage->transform();
    ASSERT_EQ(t->childCount(), 8);
    const Vector3 scale = storage->background->transform()->localScale();
    EXPECT_TRUE(Near(scale, Vector3(532.0f, 276.0f, 0.0f))) << scale.x << " " << scale.y << " " << scale.z;
    EXPECT_TRUE(
        Near(t->GetChild(5)->localPosition(), Vector3(10.0f + 1.5f * 128.0f, -10.0f - 1.5f * 128.0f, 0.0f)));
    UIStorageSlot* sixth = t->GetChild(5)->GetComponent<UIStorageSlot>();
    EXPECT_EQ(sixth->storage, storage);
    EXPECT_EQ(sixth->slot, 5);
    EXPECT_EQ(storage->items()->Count(), 8);
    // Past the last cell an item is refused.
    InvGameItem* sword = Item(m_Sword);
    EXPECT_EQ(storage->Replace(8, sword), sword);
    EXPECT_EQ(storage->Replace(3, sword), nullptr);
    EXPECT_EQ(storage->GetItem(3), sword);
}

TEST_F(InventoryTest, ClicksMoveItemsThroughTheCursorAndAWrongSlotKeepsTheItemThere)
{
    UIItemStorage* storage = GameObject::New("Storage")->AddComponent<UIItemStorage>();
    InvEquipment* eq = GameObject::New("Hero")->AddComponent<InvEquipment>();
    UIStorageSlot* bag = AddControl("Bag", -200.0f)->gameObject()->AddComponent<UIStorageSlot>();
    bag->storage = storage;
    UIEquipmentSlot* shieldArm = AddControl("ShieldArm", 0.0f)->gameObject()->AddComponent<UIEquipmentSlot>();
    shieldArm->equipment = eq;
    shieldArm->slot = Slot::Shield;
    UIEquipmentSlot* hand = AddControl("Hand", 200.0f)->gameObject()->AddComponent<UIEquipmentSlot>();
    hand->equipment = eq;
    hand->slot = Slot::Weapon;
    InvGameItem* sword = Item(m_Sword);
    storage->Replace(0, sword);
    Frame();
    EXPECT_EQ(bag->mItem, sword);

    Tap(-200.0f);
    EXPECT_EQ(UIItemSlot::mDraggedItem(), sword);
    EXPECT_EQ(storage->GetItem(0), nullptr);
    // The shield arm refuses the sword: it stays on the cursor.
    Tap(0.0f);
    EXPECT_EQ(UIItemSlot::mDraggedItem(), sword);
    EXPECT_EQ(eq->GetItem(Slot::Shield), nullptr);
    Tap(200.0f);
    EXPECT_EQ(UIItemSlot::mDraggedItem(), nullptr);
    EXPECT_EQ(eq->GetItem(Slot::Weapon), sword);
}

TEST_F(InventoryTest, EquipItemsEquipsKnownIdsWarnsOfUnknownOnesAndRemovesItself)
{
    struct Case
    {
        std::vector<int32_t> ids;
        bool equipped;
        const char* warning;
    };
    const Case cases[] = {{{}, false, nullptr},
                          {{131077}, true, nullptr},
                          {{131171}, false, "Can't resolve the item ID of 131171"}};
    for (const Case& c : cases)
    {
        GameObject* hero = GameObject::New("Hero");
        EquipItems* equip = hero->AddComponent<EquipItems>();
        equip->itemIDs = zrt::Array<int32_t>::New(int32_t(c.ids.size()));
        for (size_t i = 0; i < c.ids.size(); ++i)
            (*equip->itemIDs)[int32_t(i)] = c.ids[i];
        LogCapture capture;
        Frame();
        EXPECT_FALSE(ZemraEngine::Object::Alive(hero->GetComponent<EquipItems>()));
        InvEquipment* eq = hero->GetComponent<InvEquipment>();
        EXPECT_EQ(ZemraEngine::Object::Alive(eq) && eq->HasEquipped(Slot::Weapon), c.equipped);
        if (c.equipped)
        {
            InvGameItem* item = eq->GetItem(Slot::Weapon);
            EXPECT_GE(item->itemLevel, 1);
            EXPECT_LE(item->itemLevel, 50);
        }
        if (c.warning != nullptr)
            EXPECT_TRUE(capture.ContainsText(c.warning));
    }
}

TEST_F(InventoryTest, ARandomItemClickEquipsANewItemOfTheFirstDatabasesTemplates)
{
    InvEquipment* eq = GameObject::New("Hero")->AddComponent<InvEquipment>();
    EquipRandomItem* button = GameObject::New("Button")->AddComponent<EquipRandomItem>();
    button->OnClick();
    EXPECT_FALSE(eq->HasEquipped(Slot::Weapon)) << "no equipment set";
    button->equipment = eq;

    // The sword alone among the templates, of levels 3 to 4: each click equips a new sword
    // whose id is the template's index.
    m_Db->items->Clear();
    m_Db->items->Add(m_Sword);
    m_Sword->minItemLevel = 3;
    m_Sword->maxItemLevel = 4;
    InvGameItem* previous = nullptr;
    for (int i = 0; i < 20; ++i)
    {
        button->OnClick();
        InvGameItem* item = eq->GetItem(Slot::Weapon);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item, previous);
        EXPECT_EQ(item->baseItemID(), 0);
        EXPECT_EQ(item->baseItem(), m_Sword);
        EXPECT_GE(item->itemLevel, 3);
        EXPECT_LE(item->itemLevel, 4);
        EXPECT_GE(int32_t(item->quality), int32_t(InvGameItem::Quality::Broken));
        EXPECT_LE(int32_t(item->quality), int32_t(InvGameItem::Quality::Legendary));
        previous = item;
    }

    // Without templates a click changes nothing.
    m_Db->items->Clear();
    button->OnClick();
    EXPECT_EQ(eq->GetItem(Slot::Weapon), previous);
}

TEST_F(InventoryTest, TheCursorFollowsThePointerInWholeUnitsAndShowsAnIconUntilCleared)
{
    // An atlas with the cursor's own look, "arrow" (8 x 8), and an icon, "gem" (16 x 12).
    UIAtlas* atlas = TextTesting::NewAtlas();
    atlas->set_spriteMaterial(TextTesting::NewMaterial("Unlit/Transparent Colored", 64, 64));
    TextTesting::AddSprite(atlas, "arrow", 0, 0, 8, 8);
    TextTesting::AddSprite(atlas, "gem", 8, 0, 16, 12);
    GameObject* cursor = GameObject::New("Cursor");
    cursor->set_layer(kControlsUILayer);
    cursor->transform()->SetParent(m_Panel->transform(), false);
    UISprite* look = TolkTools::AddChild<UISprite>(cursor);
    look->set_atlas(atlas);
    look->set_spriteName(S("arrow"));
    look->set_depth(3);
    cursor->AddComponent<UICursor>();
    Frame();
    EXPECT_EQ(look->depth(), 100) << "drawn over the rest";

    // The finger (which the device's mouse follows) between whole pixels: the cursor lands on
    // the nearest whole unit of the UI, which here is a pixel.
    Touch(100.4f, ::TouchPhase::kBegan);
    InputFrame();
    EXPECT_EQ(cursor->transform()->localPosition().x, 100.0f);
    EXPECT_EQ(cursor->transform()->localPosition().y, 0.0f);
    Touch(-37.6f, ::TouchPhase::kMoved);
    InputFrame();
    EXPECT_EQ(cursor->transform()->localPosition().x, -38.0f);
    Touch(-37.6f, ::TouchPhase::kEnded);
    InputFrame();

    // An icon replaces the look at its own size; Clear brings the look back.
    UICursor::Set(atlas, S("gem"));
    EXPECT_EQ(zrt::String::ToUTF8(look->spriteName()), "gem");
    EXPECT_EQ(look->width(), 16);
    EXPECT_EQ(look->height(), 12);
    UICursor::Clear();
    EXPECT_EQ(zrt::String::ToUTF8(look->spriteName()), "arrow");
    EXPECT_EQ(look->width(), 8);
}

TEST_F(InventoryTest, ASlotsTooltipListsTheScaledStatsInArmourOrderAndTheDescription)
{
    GameObject* tip = GameObject::New("Tooltip");
    tip->transform()->SetParent(m_Panel->transform(), false);
    UITooltip* tooltip = tip->AddComponent<UITooltip>();
    tooltip->text = GameObject::New("Text")->AddComponent<UILabel>();
    tooltip->text->transform()->SetParent(tip->transform(), false);
    m_Sword->description = S("A blade");
    m_Sword->stats->Add(InvStat::New(InvStat::Identifier::Crit, InvStat::Modifier::Percent, 5));
    m_Sword->stats->Add(InvStat::New(InvStat::Identifier::Damage, InvStat::Modifier::Added, 10));
    InvGameItem* sword = Item(m_Sword);
    sword->quality = InvGameItem::Quality::Legendary;
    sword->itemLevel = 50;
    UIItemStorage* storage = GameObject::New("Storage")->AddComponent<UIItemStorage>();
    storage->Replace(0, sword);
    UIStorageSlot* bag = AddControl("Bag", 0.0f)->gameObject()->AddComponent<UIStorageSlot>();
    bag->storage = storage;
    Frame();

    bag->OnTooltip(true);
    EXPECT_TRUE(UITooltip::isVisible());
    EXPECT_EQ(
        TextTesting::Utf8(tooltip->text->text()),
        "[FF9000]Legendary Sword[-]\n[AFAFAF]Level 50 Weapon\n[00FF00]+30 Damage[-]\n[00FF00]+15% Crit[-]"
        "\n[FF9900]A blade");
    bag->OnTooltip(false);
    EXPECT_FALSE(UITooltip::isVisible());
}
} // namespace
