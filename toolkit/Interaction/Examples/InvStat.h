#pragma once
// One stat of an example inventory item: what it raises, whether as an amount or a percentage,
// and by how much. CompareArmor and CompareWeapon order stat lists for an armour or a weapon
// tooltip: the item's main stat first, then the other main one, then the rest by identifier,
// negative amounts after positive ones and percentages after amounts.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class InvStat : public zrt::Object
{
    ZRT_CLASS(InvStat, zrt::Object)
public:
    enum class Identifier : int32_t
    {
        Strength = 0,
        Constitution = 1,
        Agility = 2,
        Intelligence = 3,
        Damage = 4,
        Crit = 5,
        Armor = 6,
        Health = 7,
        Mana = 8,
        Other = 9,
    };
    enum class Modifier : int32_t
    {
        Added = 0,
        Percent = 1,
    };

    Identifier id = Identifier::Strength;
    Modifier modifier = Modifier::Added;
    int32_t amount = 0;

    static InvStat* New(Identifier id, Modifier modifier, int32_t amount);

    // The identifier's name ("Strength", ...).
    static zrt::String* GetName(Identifier i);
    // What the stat does; null for Other.
    static zrt::String* GetDescription(Identifier i);
    // -1, 0 or 1.
    static int32_t CompareArmor(InvStat* a, InvStat* b);
    static int32_t CompareWeapon(InvStat* a, InvStat* b);

    static std::string NameOf(Identifier i);
};
ZRT_ENUM(InvStat::Identifier);
ZRT_ENUM(InvStat::Modifier);
