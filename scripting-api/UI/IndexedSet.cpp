#include "scripting-api/UI/IndexedSet.h"

#include "scripting-api/UI/UIAssembly.h"

#include <cstdint>

namespace ZemraEngine::UI::Collections::IndexedSetDetail
{
namespace
{
// A freed slot that keeps probe chains intact.
zrt::Object* Tombstone()
{
    static char s_Marker;
    return reinterpret_cast<zrt::Object*>(&s_Marker);
}

uint32_t HashOf(const zrt::Object* key)
{
    uint64_t h = reinterpret_cast<uintptr_t>(key);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return uint32_t(h);
}
} // namespace

zrt::Class* SetDefinition()
{
    static zrt::Class* const s_Definition = zrt::detail::CreateGenericDefinition(
        ZemraUI::kUIAssemblyName, ZemraUI::kCollectionsNamespace, "IndexedSet`1",
        zrt::GetCoreClasses().object, int32_t(sizeof(IndexedSet<zrt::Object*>)));
    return s_Definition;
}

int32_t IndexMap::Slot(const zrt::Object* key) const
{
    // The key's slot, or -1 when absent.
    if (keys == nullptr || key == nullptr)
        return -1;
    const uint32_t mask = uint32_t(keys->Length() - 1);
    for (uint32_t i = HashOf(key) & mask, probes = 0; probes <= mask; i = (i + 1) & mask, ++probes)
    {
        const zrt::Object* slot = keys->begin()[i];
        if (slot == nullptr)
            return -1;
        if (slot == key)
            return int32_t(i);
    }
    return -1;
}

int32_t IndexMap::Find(const zrt::Object* key) const
{
    const int32_t slot = Slot(key);
    return slot < 0 ? -1 : values->begin()[slot];
}

void IndexMap::Grow()
{
    zrt::Array<zrt::Object*>* oldKeys = keys;
    zrt::Array<int32_t>* oldValues = values;
    const int32_t capacity =
        keys == nullptr ? 16 : (count * 4 >= keys->Length() ? keys->Length() * 2 : keys->Length());
    keys = zrt::Array<zrt::Object*>::New(capacity);
    values = zrt::Array<int32_t>::New(capacity);
    count = 0;
    tombstones = 0;
    if (oldKeys == nullptr)
        return;
    for (int32_t i = 0; i < oldKeys->Length(); ++i)
    {
        zrt::Object* key = oldKeys->begin()[i];
        if (key != nullptr && key != Tombstone())
            Set(key, oldValues->begin()[i]);
    }
}

void IndexMap::Set(zrt::Object* key, int32_t value)
{
    if (key == nullptr)
        zrt::RaiseArgumentException("Value cannot be null.");
    if (keys == nullptr || (count + tombstones + 1) * 4 > keys->Length() * 3)
        Grow();
    const int32_t existing = Slot(key);
    if (existing >= 0)
    {
        values->begin()[existing] = value;
        return;
    }
    const uint32_t mask = uint32_t(keys->Length() - 1);
    for (uint32_t i = HashOf(key) & mask;; i = (i + 1) & mask)
    {
        zrt::Object*& slot = keys->begin()[i];
        if (slot == nullptr || slot == Tombstone())
        {
            if (slot == Tombstone())
                --tombstones;
            slot = key;
            values->begin()[i] = value;
            ++count;
            return;
        }
    }
}

bool IndexMap::Remove(const zrt::Object* key)
{
    const int32_t slot = Slot(key);
    if (slot < 0)
        return false;
    keys->begin()[slot] = Tombstone();
    --count;
    ++tombstones;
    return true;
}

void IndexMap::Clear()
{
    keys = nullptr;
    values = nullptr;
    count = 0;
    tombstones = 0;
}
} // namespace ZemraEngine::UI::Collections::IndexedSetDetail
