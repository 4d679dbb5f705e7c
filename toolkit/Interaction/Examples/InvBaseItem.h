#pragma once
// An item template of the example inventory, kept in an InvDatabase: its 16-bit id inside the
// database, name, slot, level range, stats, the model shown when equipped and its icon.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Examples/InvStat.h"

#include <cstdint>

class UIAtlas;

class InvBaseItem : public zrt::Object
{
    ZRT_CLASS(InvBaseItem, zrt::Object)
public:
    enum class Slot : int32_t
    {
        None = 0,
        Weapon = 1,
        Shield = 2,
        Body = 3,
        Shoulders = 4,
        Bracers = 5,
        Boots = 6,
        Trinket = 7,
        _LastDoNotUse = 8,
    };

    int32_t id16 = 0;
    zrt::String* name = nullptr;
    zrt::String* description = nullptr;
    Slot slot = Slot::None;
    int32_t minItemLevel = 1;
    int32_t maxItemLevel = 50;
    zrt::List<InvStat*>* stats = zrt::List<InvStat*>::New();
    // The model shown when equipped, tinted with `color`.
    ZemraEngine::GameObject* attachment = nullptr;
    ZemraEngine::Color color = ZemraEngine::Color::white();
    UIAtlas* iconAtlas = nullptr;
    zrt::String* iconName = zrt::String::Empty();

    static InvBaseItem* New() { return zrt::New<InvBaseItem>(); }
};
ZRT_ENUM(InvBaseItem::Slot);
