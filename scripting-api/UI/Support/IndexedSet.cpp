#include "scripting-api/UI/Support/IndexedSet.h"

#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ZemraEngine::UI::Collections::IndexedSetDetail
{
namespace
{
// A freed slot that keeps probe chains intact.
// Its address only: never read or written.
constexpr char kTombstoneMarker = 0;

zrt::Object* Tombstone()
{
    return reinterpret_cast<zrt::Object*>(const_cast<char*>(&kTombstoneMarker));
}

using ValueEquality = ScriptingUIState::ValueEquality;

// The running scripted UI's equalities; none outside a run.
const ValueEquality* EqualityOf(const zrt::Object* key)
{
    const ScriptingUIState* state = FindScriptingUIState();
    if (state == nullptr)
        return nullptr;
    const zrt::Class* klass = key->GetClass();
    for (size_t i = 0; i < state->valueEqualityCount; ++i)
        if (state->valueEqualities[i].valueClass == klass)
            return &state->valueEqualities[i];
    return nullptr;
}

bool HasValueEqualities()
{
    const ScriptingUIState* state = FindScriptingUIState();
    return state != nullptr && state->valueEqualityCount != 0;
}

const void* ValueOf(const zrt::Object* boxed)
{
    return reinterpret_cast<const char*>(boxed) + zrt::Boxed::kValueOffset;
}

uint32_t HashOf(const zrt::Object* key)
{
    if (HasValueEqualities())
        if (const ValueEquality* equality = EqualityOf(key))
            return equality->hash(ValueOf(key));
    uint64_t h = reinterpret_cast<uintptr_t>(key);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return uint32_t(h);
}

// `stored` is a live key of the table (not a tombstone).
bool SameKey(const zrt::Object* stored, const zrt::Object* key)
{
    if (stored == key)
        return true;
    if (!HasValueEqualities() || stored->GetClass() != key->GetClass())
        return false;
    const ValueEquality* equality = EqualityOf(key);
    return equality != nullptr && equality->equals(ValueOf(stored), ValueOf(key));
}
} // namespace

void SetValueEquality(zrt::Class* valueClass, ValueHash hash, ValueEquals equals)
{
    ScriptingUIState& state = GetScriptingUIState();
    for (size_t i = 0; i < state.valueEqualityCount; ++i)
        if (state.valueEqualities[i].valueClass == valueClass)
        {
            state.valueEqualities[i] = {valueClass, hash, equals};
            return;
        }
    if (state.valueEqualityCount == state.valueEqualities.size())
        zrt::RaiseInvalidOperationException("Too many value equalities (%zu)", state.valueEqualities.size());
    state.valueEqualities[state.valueEqualityCount++] = {valueClass, hash, equals};
}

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
        if (slot != Tombstone() && SameKey(slot, key))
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
