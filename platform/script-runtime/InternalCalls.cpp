#include "platform/script-runtime/InternalCalls.h"

#include "platform/script-runtime/Exception.h"

#include <cstring>
#include <map>
#include <mutex>

namespace zrt
{
namespace
{
struct CallTable
{
    std::mutex mutex;
    std::map<std::string, InternalCallFunction> calls;
    size_t lookups = 0;
};

CallTable& Table()
{
    static CallTable* s_Table = new CallTable();
    return *s_Table;
}

InternalCallFunction Find(CallTable& table, const std::string& name)
{
    ++table.lookups;
    auto found = table.calls.find(name);
    return found == table.calls.end() ? nullptr : found->second;
}
} // namespace

void AddInternalCall(const char* name, InternalCallFunction function)
{
    if (!name)
        return;
    CallTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.calls[name] = function;
}

InternalCallFunction ResolveInternalCall(const char* name)
{
    if (!name)
        return nullptr;
    CallTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (InternalCallFunction function = Find(table, name))
        return function;
    if (const char* parenthesis = std::strchr(name, '('))
        return Find(table, std::string(name, size_t(parenthesis - name)));
    return nullptr;
}

size_t InternalCallCount()
{
    CallTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.calls.size();
}

size_t InternalCallLookupCount()
{
    CallTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.lookups;
}

void RaiseMissingInternalCall(const char* name)
{
    RaiseMissingMethodException("The internal call '%s' is not registered", name ? name : "(null)");
}

} // namespace zrt
