#pragma once
// A list with a companion index map (script class "IndexedSet`1" of ZemraEngine.UI.Collections):
// constant-time add, membership test and removal of script objects, compared by identity (boxed
// values of a class given an equality with SetValueEquality: by that equality). Removal
// moves the last element into the freed slot, so the order of the rest is not kept. Random
// insertion is refused; the set is walked by index and Count. Main thread only.
//
// The map is an open-addressing table on the script heap (keys and indices in two arrays), so the
// collector sees every element.

#include "scripting-api/UI/Support/GenericClasses.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ZemraEngine::UI::Collections
{
namespace IndexedSetDetail
{
zrt::Class* SetDefinition();
constexpr const char* kInsertRefused =
    "Random Insertion is semantically invalid, since this structure does not guarantee ordering.";
// Boxed values of `valueClass` are compared and hashed by these functions (over the values' data),
// as a dictionary compares value types by their own equality; every other key by identity. Set
// once per class by the scripted UI's start-up and kept in its running state; at most 8 classes.
using ValueHash = uint32_t (*)(const void* value);
using ValueEquals = bool (*)(const void* a, const void* b);
void SetValueEquality(zrt::Class* valueClass, ValueHash hash, ValueEquals equals);

// Map from script objects to int32 indices.
class IndexMap
{
public:
    zrt::Array<zrt::Object*>* keys = nullptr;
    zrt::Array<int32_t>* values = nullptr;
    int32_t count = 0;
    int32_t tombstones = 0;

    int32_t Find(const zrt::Object* key) const;
    void Set(zrt::Object* key, int32_t value);
    [[nodiscard]] bool Remove(const zrt::Object* key);
    void Clear();

private:
    int32_t Slot(const zrt::Object* key) const;
    void Grow();
};
} // namespace IndexedSetDetail

template <class T> class IndexedSet : public zrt::Object
{
    static_assert(std::is_pointer_v<T>, "set elements are script objects held by pointer");

public:
    using Super = zrt::Object;
    using ZrtSelf = IndexedSet;
    static zrt::Class* StaticClass()
    {
        return GenericClassOf<IndexedSet>(ScriptingUIGenericClasses(), IndexedSetDetail::SetDefinition(),
                                          zrt::ClassOf<std::remove_pointer_t<T>>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<IndexedSet>& builder)
    {
        builder.Field("m_List", &IndexedSet::m_List).Private();
        builder.template Method<&IndexedSet::Add>("Add");
        builder.template Method<&IndexedSet::Remove>("Remove");
        builder.template Method<&IndexedSet::RemoveAt>("RemoveAt");
        builder.template Method<&IndexedSet::Contains>("Contains");
        builder.template Method<&IndexedSet::IndexOf>("IndexOf");
        builder.template Method<&IndexedSet::get_Count>("get_Count");
        builder.template Method<&IndexedSet::Clear>("Clear");
    }

    zrt::List<T>* m_List = nullptr;
    IndexedSetDetail::IndexMap m_Dictionary;

    static IndexedSet* New()
    {
        IndexedSet* set = zrt::New<IndexedSet>();
        set->m_List = zrt::List<T>::New();
        return set;
    }

    void Add(T item)
    {
        if (m_Dictionary.Find(item) >= 0)
            return;
        m_List->Add(item);
        m_Dictionary.Set(item, m_List->Count() - 1);
    }
    [[nodiscard]] bool Remove(T item)
    {
        const int32_t index = m_Dictionary.Find(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        T item = (*m_List)[index];
        (void)m_Dictionary.Remove(item);
        const int32_t last = m_List->Count() - 1;
        if (index != last)
        {
            T moved = (*m_List)[last];
            (*m_List)[index] = moved;
            m_Dictionary.Set(moved, index);
        }
        m_List->RemoveAt(last);
    }
    [[nodiscard]] bool Contains(T item) { return m_Dictionary.Find(item) >= 0; }
    int32_t IndexOf(T item) { return m_Dictionary.Find(item); }
    T get_Item(int32_t index) { return (*m_List)[index]; }
    T operator[](int32_t index) { return get_Item(index); }
    void set_Item(int32_t index, T item)
    {
        T replaced = (*m_List)[index];
        (void)m_Dictionary.Remove(replaced);
        (*m_List)[index] = item;
        m_Dictionary.Set(item, index);
    }
    int32_t get_Count() { return m_List->Count(); }
    int32_t Count() { return m_List->Count(); }
    [[nodiscard]] bool IsReadOnly() { return false; }
    void Clear()
    {
        m_List->Clear();
        m_Dictionary.Clear();
    }
    void CopyTo(zrt::Array<T>* array, int32_t arrayIndex)
    {
        zrt::RaiseIfNull(array);
        if (arrayIndex < 0 || int64_t(arrayIndex) + Count() > array->Length())
            zrt::RaiseArgumentException("Destination array was not long enough.");
        for (int32_t i = 0; i < Count(); ++i)
            array->begin()[arrayIndex + i] = (*m_List)[i];
    }
    template <class Predicate> void RemoveAll(Predicate match)
    {
        int32_t i = 0;
        while (i < Count())
        {
            T item = (*m_List)[i];
            if (match(item))
                (void)Remove(item);
            else
                ++i;
        }
    }
    // Negative: lhs first. Not stable.
    void Sort(int32_t (*comparison)(T lhs, T rhs))
    {
        const int32_t count = Count();
        if (count > 1)
        {
            T* items = m_List->_items->begin();
            std::sort(items, items + count, [comparison](T a, T b) { return comparison(a, b) < 0; });
        }
        for (int32_t i = 0; i < count; ++i)
            m_Dictionary.Set((*m_List)[i], i);
    }
    [[noreturn]] void Insert(int32_t, T)
    {
        zrt::RaiseNotSupportedException("%s", IndexedSetDetail::kInsertRefused);
    }
};
} // namespace ZemraEngine::UI::Collections
