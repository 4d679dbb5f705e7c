#include "toolkit/Interaction/Examples/InvBaseItem.h"

#include "toolkit/Core/Sprites/UIAtlas.h"

ZRT_BEGIN_ENUM(InvBaseItem::Slot, zrt::kGameAssemblyName, "InvBaseItem")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Weapon);
    ZRT_ENUM_VALUE(Shield);
    ZRT_ENUM_VALUE(Body);
    ZRT_ENUM_VALUE(Shoulders);
    ZRT_ENUM_VALUE(Bracers);
    ZRT_ENUM_VALUE(Boots);
    ZRT_ENUM_VALUE(Trinket);
    ZRT_ENUM_VALUE(_LastDoNotUse);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(InvBaseItem, zrt::kGameAssemblyName, "")
    ZRT_FIELD(id16);
    ZRT_FIELD(name);
    ZRT_FIELD(description);
    ZRT_FIELD(slot);
    ZRT_FIELD(minItemLevel);
    ZRT_FIELD(maxItemLevel);
    ZRT_FIELD(stats);
    ZRT_FIELD(attachment);
    ZRT_FIELD(color);
    ZRT_FIELD(iconAtlas);
    ZRT_FIELD(iconName);
ZRT_END_CLASS()
