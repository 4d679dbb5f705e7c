#pragma once
// What the object table holds, by class: taken before and after a repeated action, the classes
// whose count grows with each repeat show what the action leaves behind.

#include "Runtime/BaseClasses/Object.h"

#include <map>
#include <string>
#include <vector>

namespace ObjectCensus
{
using Counts = std::map<std::string, int>;

// Every live object, counted by the name of its class.
inline Counts Take()
{
    std::vector<Object*> objects;
    (void)FindObjectsOfClassId(ClassID(Object), &objects, false);
    Counts counts;
    for (const Object* object : objects)
        ++counts[object->GetClassName()];
    return counts;
}

// The classes that count more in `after` than in `before`, one "Class: 3 -> 5" a line; empty
// when none grew.
inline std::string Grown(const Counts& before, const Counts& after)
{
    std::string grown;
    for (const auto& [name, count] : after)
    {
        const auto was = before.find(name);
        const int had = was == before.end() ? 0 : was->second;
        if (count > had)
            grown += name + ": " + std::to_string(had) + " -> " + std::to_string(count) + "\n";
    }
    return grown;
}
} // namespace ObjectCensus
