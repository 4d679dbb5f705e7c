// Preference files as the store writes them: empty, and one with every kind of value.

#include "fuzz/FuzzTarget.h"
#include "platform/prefs/TypedKeyValueStore.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    using Value = TypedKeyValueStore::Value;
    using Type = TypedKeyValueStore::ValueType;
    std::map<std::string, Value> values;
    seeds.AddText("empty", TypedKeyValueStore::Serialize(values));
    values["volume"] = Value{Type::kFloat, 0, 0.75f, ""};
    values["highscore"] = Value{Type::kInt, -123456, 0, ""};
    values["player name"] = Value{Type::kString, 0, 0, "Ana \"the\" Best\n\xc3\xa9"};
    values[""] = Value{Type::kString, 0, 0, ""};
    seeds.AddText("values", TypedKeyValueStore::Serialize(values));
}
