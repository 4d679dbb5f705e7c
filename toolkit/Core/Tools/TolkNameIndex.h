#pragma once
// A run-time index from names to positions (the atlas's sprite-name index), kept in script
// arrays since script classes own no native containers. Names compare ordinally, unit by unit
// of their UTF-16 text; a name set again takes the new position. Open addressing with linear
// probing, at most half full; entries are only added, or all cleared. Not serialisable.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class TolkNameIndex : public zrt::Object
{
    ZRT_CLASS(TolkNameIndex, zrt::Object)
public:
    static TolkNameIndex* New() { return zrt::New<TolkNameIndex>(); }

    int32_t Count() const { return mCount; }
    void Clear();
    // A null name is not indexed.
    void Set(zrt::String* name, int32_t value);
    // False for null or a name not in the index.
    [[nodiscard]] bool TryGetValue(zrt::String* name, int32_t& value) const;

    zrt::Array<zrt::String*>* mKeys = nullptr;
    zrt::Array<int32_t>* mValues = nullptr;
    int32_t mCount = 0;

private:
    // The slot holding the name, or the empty slot where it would go; the table is not full.
    int32_t FindSlot(zrt::String* name) const;
    void Grow();
};
