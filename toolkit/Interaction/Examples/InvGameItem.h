#pragma once
// An item of the example inventory made from a template (by its full id): a quality and a
// level that scale the template's stats, a name led by the quality and a colour per quality.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Examples/InvBaseItem.h"

#include <cstdint>

class InvGameItem : public zrt::Object
{
    ZRT_CLASS(InvGameItem, zrt::Object)
public:
    enum class Quality : int32_t
    {
        Broken = 0,
        Cursed = 1,
        Damaged = 2,
        Worn = 3,
        Sturdy = 4,
        Polished = 5,
        Improved = 6,
        Crafted = 7,
        Superior = 8,
        Enchanted = 9,
        Epic = 10,
        Legendary = 11,
        _LastDoNotUse = 12,
    };

    // The template's full id.
    int32_t mBaseItemID = 0;
    Quality quality = Quality::Sturdy;
    int32_t itemLevel = 1;
    // Looked up once.
    InvBaseItem* mBaseItem = nullptr;

    static InvGameItem* New(int32_t id, InvBaseItem* baseItem = nullptr);

    int32_t baseItemID() { return mBaseItemID; }
    InvBaseItem* baseItem();
    // "<quality> <template name>"; null without a template.
    zrt::String* name();
    // The quality's factor times a blend of the level's fraction of 50 and its square.
    float statMultiplier();
    ZemraEngine::Color color();
    // The template's stats scaled and rounded, zeros dropped, equal kinds merged, in armour order.
    zrt::List<InvStat*>* CalculateStats();
};
ZRT_ENUM(InvGameItem::Quality);
