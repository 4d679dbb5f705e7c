#include "toolkit/Core/Tools/TolkNameIndex.h"

#include "toolkit/Core/Tools/TolkStrings.h"

ZRT_BEGIN_CLASS(TolkNameIndex, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mKeys).Private().NotSerialized();
    ZRT_FIELD(mValues).Private().NotSerialized();
    ZRT_FIELD(mCount).Private().NotSerialized();
ZRT_END_CLASS()

namespace
{
uint32_t NameHash(const zrt::String* name)
{
    // FNV-1a over the UTF-16 units.
    uint32_t hash = 2166136261u;
    const uint16_t* chars = name->Chars();
    for (int32_t i = 0; i < name->Length(); ++i)
        hash = (hash ^ chars[i]) * 16777619u;
    return hash;
}
} // namespace

void TolkNameIndex::Clear()
{
    if (mKeys != nullptr)
        for (zrt::String*& key : *mKeys)
            key = nullptr;
    mCount = 0;
}

int32_t TolkNameIndex::FindSlot(zrt::String* name) const
{
    const uint32_t mask = uint32_t(mKeys->Length() - 1);
    uint32_t slot = NameHash(name) & mask;
    while (mKeys->begin()[slot] != nullptr && !TolkStrings::Equals(mKeys->begin()[slot], name))
        slot = (slot + 1) & mask;
    return int32_t(slot);
}

void TolkNameIndex::Grow()
{
    zrt::Array<zrt::String*>* oldKeys = mKeys;
    zrt::Array<int32_t>* oldValues = mValues;
    const int32_t capacity = oldKeys != nullptr ? oldKeys->Length() * 2 : 16;
    mKeys = zrt::Array<zrt::String*>::New(capacity);
    mValues = zrt::Array<int32_t>::New(capacity);
    if (oldKeys == nullptr)
        return;
    for (int32_t i = 0; i < oldKeys->Length(); ++i)
        if (zrt::String* key = oldKeys->begin()[i])
        {
            const int32_t slot = FindSlot(key);
            mKeys->begin()[slot] = key;
            mValues->begin()[slot] = oldValues->begin()[i];
        }
}

void TolkNameIndex::Set(zrt::String* name, int32_t value)
{
    if (name == nullptr)
        return;
    if (mKeys == nullptr || (mCount + 1) * 2 > mKeys->Length())
        Grow();
    const int32_t slot = FindSlot(name);
    if (mKeys->begin()[slot] == nullptr)
    {
        mKeys->begin()[slot] = name;
        ++mCount;
    }
    mValues->begin()[slot] = value;
}

bool TolkNameIndex::TryGetValue(zrt::String* name, int32_t& value) const
{
    if (name == nullptr || mCount == 0)
        return false;
    const int32_t slot = FindSlot(name);
    if (mKeys->begin()[slot] == nullptr)
        return false;
    value = mValues->begin()[slot];
    return true;
}
