#pragma once
// The closed classes of generic script classes (ZemraEvent<T>, the scripted UI's IndexedSet<T>,
// ObjectPool<T>, TweenRunner<T>), kept per run by definition and argument in the running state
// of the area that owns the template: the first ask in a run finds or makes the runtime's
// instance, later asks are answered by the table. Outside the area's run (class registrations
// ask for them once per process, before or between runs) the runtime answers. Any thread (the
// table has its own lock).

#include "base/Threads/Mutex.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace ZemraEngine
{
// Inline entries, no heap: the table may sit in memory only the script collector scans.
class GenericClassTable
{
public:
    // Null when this run has not asked for it yet.
    zrt::Class* Find(zrt::Class* definition, zrt::Class* argument)
    {
        Mutex::AutoLock lock(m_Mutex);
        for (size_t i = 0; i < m_Count; ++i)
            if (m_Entries[i].definition == definition && m_Entries[i].argument == argument)
                return m_Entries[i].klass;
        return nullptr;
    }
    // Past the capacity a class is not kept: its later asks go to the runtime again.
    void Keep(zrt::Class* definition, zrt::Class* argument, zrt::Class* klass)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Count < m_Entries.size())
            m_Entries[m_Count++] = {definition, argument, klass};
    }

private:
    struct Entry
    {
        zrt::Class* definition = nullptr;
        zrt::Class* argument = nullptr;
        zrt::Class* klass = nullptr;
    };
    Mutex m_Mutex;
    std::array<Entry, 32> m_Entries GUARDED_BY(m_Mutex){};
    size_t m_Count GUARDED_BY(m_Mutex) = 0;
};

// The StaticClass of generic script class T, an instance of `definition` for `argument`; `table`
// is null outside the area's run.
template <class T>
zrt::Class* GenericClassOf(GenericClassTable* table, zrt::Class* definition, zrt::Class* argument)
{
    if (table != nullptr)
        if (zrt::Class* known = table->Find(definition, argument))
            return known;
    std::atomic<zrt::Class*> made{nullptr};
    zrt::Class* klass = zrt::detail::ObtainGenericClass<T>(made, definition, argument);
    if (table != nullptr)
        table->Keep(definition, argument, klass);
    return klass;
}

// The engine API's table (part of its running state, EngineApiState.h); null outside a run.
GenericClassTable* EngineApiGenericClasses();
} // namespace ZemraEngine
