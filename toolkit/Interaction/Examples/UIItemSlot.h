#pragma once
// Slots of the example inventory: each shows the item it observes (name, icon, quality colour)
// and moves items to and from the one item on the cursor by click or drag, with grab, place and
// error sounds, and describes it in the tooltip. UICursor is the icon that follows the pointer while an item
// is on it. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Examples/InvEquipment.h"

class UIAtlas;
class UILabel;
class UISprite;
class UIWidget;
namespace ZemraEngine
{
class AudioClip;
class Camera;
} // namespace ZemraEngine

class UIItemSlot : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIItemSlot, ZemraEngine::MonoBehaviour)
public:
    UISprite* icon = nullptr;
    UIWidget* background = nullptr;
    UILabel* label = nullptr;
    ZemraEngine::AudioClip* grabSound = nullptr;
    ZemraEngine::AudioClip* placeSound = nullptr;
    ZemraEngine::AudioClip* errorSound = nullptr;
    InvGameItem* mItem = nullptr;
    // The label's own text, read the first time it is needed.
    zrt::String* mText = nullptr;
    // The item on the cursor, shared by every slot.
    static InvGameItem*& mDraggedItem();

    // Abstract for scripts: the equipment and storage slots answer these.
    virtual InvGameItem* observedItem() { return nullptr; }
    // Puts item into the slot and returns what comes out (the item itself when refused).
    virtual InvGameItem* Replace(InvGameItem* item) { return item; }

    void OnTooltip(bool show);
    void OnClick();
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnDrop(ZemraEngine::GameObject* go);
    void Update();
    static void UpdateCursor();

private:
    void TakeItem();
};

class UIEquipmentSlot : public UIItemSlot
{
    ZRT_CLASS(UIEquipmentSlot, UIItemSlot)
public:
    InvEquipment* equipment = nullptr;
    InvBaseItem::Slot slot = InvBaseItem::Slot::None;

    InvGameItem* observedItem() override;
    InvGameItem* Replace(InvGameItem* item) override;
};

class UIStorageSlot : public UIItemSlot
{
    ZRT_CLASS(UIStorageSlot, UIItemSlot)
public:
    UIItemStorage* storage = nullptr;
    int32_t slot = 0;

    InvGameItem* observedItem() override;
    InvGameItem* Replace(InvGameItem* item) override;
};

// The sprite that follows the pointer, showing the icon of the item on the cursor.
class UICursor : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UICursor, ZemraEngine::MonoBehaviour)
public:
    static UICursor*& instance();
    ZemraEngine::Camera* uiCamera = nullptr;
    ZemraEngine::Transform* mTrans = nullptr;
    UISprite* mSprite = nullptr;
    // The sprite's look at start, brought back by Clear.
    UIAtlas* mAtlas = nullptr;
    zrt::String* mSpriteName = nullptr;

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    static void Set(UIAtlas* atlas, zrt::String* sprite);
    static void Clear();
};
