#include "toolkit/Interaction/Examples/InvGameItem.h"

#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Interaction/Examples/InvDatabase.h"

#include <string>

using ZemraEngine::Color;

ZRT_BEGIN_ENUM(InvGameItem::Quality, zrt::kGameAssemblyName, "InvGameItem")
    ZRT_ENUM_VALUE(Broken);
    ZRT_ENUM_VALUE(Cursed);
    ZRT_ENUM_VALUE(Damaged);
    ZRT_ENUM_VALUE(Worn);
    ZRT_ENUM_VALUE(Sturdy);
    ZRT_ENUM_VALUE(Polished);
    ZRT_ENUM_VALUE(Improved);
    ZRT_ENUM_VALUE(Crafted);
    ZRT_ENUM_VALUE(Superior);
    ZRT_ENUM_VALUE(Enchanted);
    ZRT_ENUM_VALUE(Epic);
    ZRT_ENUM_VALUE(Legendary);
    ZRT_ENUM_VALUE(_LastDoNotUse);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(InvGameItem, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mBaseItemID).Private();
    ZRT_FIELD(quality);
    ZRT_FIELD(itemLevel);
    ZRT_FIELD(mBaseItem).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_baseItemID", baseItemID);
    ZRT_METHOD_NAMED("get_baseItem", baseItem);
    ZRT_METHOD_NAMED("get_name", name);
    ZRT_METHOD_NAMED("get_statMultiplier", statMultiplier);
    ZRT_METHOD_NAMED("get_color", color);
    ZRT_METHOD(CalculateStats);
ZRT_END_CLASS()

namespace
{
const char* const kQualityNames[] = {"Broken",   "Cursed",  "Damaged",  "Worn",      "Sturdy", "Polished",
                                     "Improved", "Crafted", "Superior", "Enchanted", "Epic",   "Legendary"};
} // namespace

InvGameItem* InvGameItem::New(int32_t id, InvBaseItem* baseItem)
{
    InvGameItem* item = zrt::New<InvGameItem>();
    item->mBaseItemID = id;
    item->mBaseItem = baseItem;
    return item;
}

InvBaseItem* InvGameItem::baseItem()
{
    if (mBaseItem == nullptr)
        mBaseItem = InvDatabase::FindByID(mBaseItemID);
    return mBaseItem;
}

zrt::String* InvGameItem::name()
{
    InvBaseItem* item = baseItem();
    if (item == nullptr)
        return nullptr;
    const int32_t q = int32_t(quality);
    const std::string prefix = q >= 0 && q < 12 ? kQualityNames[q] : std::to_string(q);
    return zrt::String::New(prefix + " " + zrt::String::ToUTF8(item->name));
}

float InvGameItem::statMultiplier()
{
    float mult;
    switch (quality)
    {
    case Quality::Cursed:
        mult = -1.0f;
        break;
    case Quality::Damaged:
        mult = 0.25f;
        break;
    case Quality::Worn:
        mult = 0.9f;
        break;
    case Quality::Sturdy:
        mult = 1.0f;
        break;
    case Quality::Polished:
        mult = 1.1f;
        break;
    case Quality::Improved:
        mult = 1.25f;
        break;
    case Quality::Crafted:
        mult = 1.5f;
        break;
    case Quality::Superior:
        mult = 1.75f;
        break;
    case Quality::Enchanted:
        mult = 2.0f;
        break;
    case Quality::Epic:
        mult = 2.5f;
        break;
    case Quality::Legendary:
        mult = 3.0f;
        break;
    default:
        mult = 0.0f;
        break;
    }
    const float linear = float(itemLevel) / 50.0f;
    return mult * ZemraEngine::Mathf::Lerp(linear, linear * linear, 0.5f);
}

Color InvGameItem::color()
{
    switch (quality)
    {
    case Quality::Broken:
        return Color(0.4f, 0.2f, 0.2f, 1.0f);
    case Quality::Cursed:
        return Color(1.0f, 0.0f, 0.0f, 1.0f);
    case Quality::Damaged:
        return Color(0.4f, 0.4f, 0.4f, 1.0f);
    case Quality::Worn:
        return Color(0.7f, 0.7f, 0.7f, 1.0f);
    case Quality::Polished:
        return TolkMath::HexToColor(0xE0FFBEFFu);
    case Quality::Improved:
        return TolkMath::HexToColor(0x93D749FFu);
    case Quality::Crafted:
        return TolkMath::HexToColor(0x4EFF00FFu);
    case Quality::Superior:
        return TolkMath::HexToColor(0x00BAFFFFu);
    case Quality::Enchanted:
        return TolkMath::HexToColor(0x7376FDFFu);
    case Quality::Epic:
        return TolkMath::HexToColor(0x9600FFFFu);
    case Quality::Legendary:
        return TolkMath::HexToColor(0xFF9000FFu);
    default:
        return Color::white();
    }
}

zrt::List<InvStat*>* InvGameItem::CalculateStats()
{
    zrt::List<InvStat*>* stats = zrt::List<InvStat*>::New();
    InvBaseItem* item = baseItem();
    if (item == nullptr)
        return stats;
    const float mult = statMultiplier();
    for (int32_t i = 0; i < item->stats->Count(); ++i)
    {
        InvStat* stat = (*item->stats)[i];
        const int32_t amount = ZemraEngine::Mathf::RoundToInt(mult * float(stat->amount));
        if (amount == 0)
            continue;
        int32_t same = 0;
        while (same < stats->Count() &&
               ((*stats)[same]->id != stat->id || (*stats)[same]->modifier != stat->modifier))
            ++same;
        if (same < stats->Count())
            (*stats)[same]->amount += amount;
        else
            stats->Add(InvStat::New(stat->id, stat->modifier, amount));
    }
    // A stable insertion sort: a handful of stats, kept in the collector's view.
    for (int32_t i = 1; i < stats->Count(); ++i)
    {
        InvStat* stat = (*stats)[i];
        int32_t j = i;
        for (; j > 0 && InvStat::CompareArmor((*stats)[j - 1], stat) > 0; --j)
            (*stats)[j] = (*stats)[j - 1];
        (*stats)[j] = stat;
    }
    return stats;
}
