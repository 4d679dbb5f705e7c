#include "platform/script-runtime/InternalCalls.h"

#include "base/Threads/Mutex.h"
#include "platform/script-runtime/Exception.h"

#include <cstring>
#include <map>

namespace zrt
{
namespace
{
struct CallTable
{
    Mutex mutex;
    std::map<std::string, InternalCallEntry> calls GUARDED_BY(mutex);
    size_t lookups GUARDED_BY(mutex) = 0;
};

CallTable& Table()
{
    static CallTable* s_Table = new CallTable();
    return *s_Table;
}

const InternalCallEntry* Find(CallTable& table, const std::string& name) REQUIRES(table.mutex)
{
    ++table.lookups;
    auto found = table.calls.find(name);
    return found == table.calls.end() ? nullptr : &found->second;
}
} // namespace

void AddInternalCall(const char* name, InternalCallEntry call)
{
    if (!name || !call.function || !call.signature)
        return;
    CallTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    table.calls[name] = call;
}

InternalCallEntry FindInternalCall(const char* name)
{
    if (!name)
        return {};
    CallTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    if (const InternalCallEntry* entry = Find(table, name))
        return *entry;
    if (const char* parenthesis = std::strchr(name, '('))
        if (const InternalCallEntry* entry = Find(table, std::string(name, size_t(parenthesis - name))))
            return *entry;
    return {};
}

size_t InternalCallCount()
{
    CallTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    return table.calls.size();
}

size_t InternalCallLookupCount()
{
    CallTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    return table.lookups;
}

void RaiseMissingInternalCall(const char* name)
{
    RaiseMissingMethodException("The internal call '%s' is not registered", name ? name : "(null)");
}

void RaiseMistypedInternalCall(const char* name, const char* registered, const char* called)
{
    RaiseMissingMethodException("The internal call '%s' is registered as %s but called as %s",
                                name ? name : "(null)", registered ? registered : "(no signature)",
                                called ? called : "(no signature)");
}

} // namespace zrt
