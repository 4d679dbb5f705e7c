#include "toolkit/Interaction/Examples/InvStat.h"

ZRT_BEGIN_ENUM(InvStat::Identifier, zrt::kGameAssemblyName, "InvStat")
    ZRT_ENUM_VALUE(Strength);
    ZRT_ENUM_VALUE(Constitution);
    ZRT_ENUM_VALUE(Agility);
    ZRT_ENUM_VALUE(Intelligence);
    ZRT_ENUM_VALUE(Damage);
    ZRT_ENUM_VALUE(Crit);
    ZRT_ENUM_VALUE(Armor);
    ZRT_ENUM_VALUE(Health);
    ZRT_ENUM_VALUE(Mana);
    ZRT_ENUM_VALUE(Other);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(InvStat::Modifier, zrt::kGameAssemblyName, "InvStat")
    ZRT_ENUM_VALUE(Added);
    ZRT_ENUM_VALUE(Percent);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(InvStat, zrt::kGameAssemblyName, "")
    ZRT_FIELD(id);
    ZRT_FIELD(modifier);
    ZRT_FIELD(amount);
    ZRT_METHOD(GetName);
    ZRT_METHOD(GetDescription);
    ZRT_METHOD(CompareArmor);
    ZRT_METHOD(CompareWeapon);
ZRT_END_CLASS()

namespace
{
// The sort key: `first` and `second` pulled ahead of every identifier, then negative amounts
// and percentages pushed back.
int32_t StatKey(const InvStat* s, InvStat::Identifier first, InvStat::Identifier second)
{
    int32_t key = int32_t(s->id);
    if (s->id == first)
        key -= 10000;
    else if (s->id == second)
        key -= 5000;
    if (s->amount < 0)
        key += 1000;
    if (s->modifier == InvStat::Modifier::Percent)
        key += 100;
    return key;
}

int32_t CompareKeys(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

InvStat* InvStat::New(Identifier id, Modifier modifier, int32_t amount)
{
    InvStat* stat = zrt::New<InvStat>();
    stat->id = id;
    stat->modifier = modifier;
    stat->amount = amount;
    return stat;
}

std::string InvStat::NameOf(Identifier i)
{
    static const char* const kNames[] = {"Strength", "Constitution", "Agility", "Intelligence", "Damage",
                                         "Crit",     "Armor",        "Health",  "Mana",         "Other"};
    const int32_t index = int32_t(i);
    return index >= 0 && index < 10 ? kNames[index] : std::to_string(index);
}

zrt::String* InvStat::GetName(Identifier i)
{
    return zrt::String::New(NameOf(i));
}

zrt::String* InvStat::GetDescription(Identifier i)
{
    switch (i)
    {
    case Identifier::Strength:
        return zrt::String::New("Strength increases melee damage");
    case Identifier::Constitution:
        return zrt::String::New("Constitution increases health");
    case Identifier::Agility:
        return zrt::String::New("Agility increases armor");
    case Identifier::Intelligence:
        return zrt::String::New("Intelligence increases mana");
    case Identifier::Damage:
        return zrt::String::New("Damage adds to the amount of damage done in combat");
    case Identifier::Crit:
        return zrt::String::New("Crit increases the chance of landing a critical strike");
    case Identifier::Armor:
        return zrt::String::New("Armor protects from damage");
    case Identifier::Health:
        return zrt::String::New("Health prolongs life");
    case Identifier::Mana:
        return zrt::String::New("Mana increases the number of spells that can be cast");
    default:
        return nullptr;
    }
}

int32_t InvStat::CompareArmor(InvStat* a, InvStat* b)
{
    return CompareKeys(StatKey(a, Identifier::Armor, Identifier::Damage),
                       StatKey(b, Identifier::Armor, Identifier::Damage));
}

int32_t InvStat::CompareWeapon(InvStat* a, InvStat* b)
{
    return CompareKeys(StatKey(a, Identifier::Damage, Identifier::Armor),
                       StatKey(b, Identifier::Damage, Identifier::Armor));
}
