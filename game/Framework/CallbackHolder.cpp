#include "game/Framework/CallbackHolder.h"

#include <unordered_map>

ZRT_BEGIN_CLASS(ArgCallbackHolder, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

namespace
{
std::unordered_map<int64_t, ArgCallback>& HeldCallbacks()
{
    static std::unordered_map<int64_t, ArgCallback> callbacks;
    return callbacks;
}
int64_t s_LastCallbackKey = 0;
} // namespace

ArgCallbackHolder* ArgCallbackHolder::New(ArgCallback callback)
{
    if (!callback)
        return nullptr;
    ArgCallbackHolder* holder = zrt::New<ArgCallbackHolder>();
    holder->m_Key = ++s_LastCallbackKey;
    HeldCallbacks().emplace(holder->m_Key, std::move(callback));
    return holder;
}

void ArgCallbackHolder::Invoke(ArgCallbackHolder* holder, zrt::Object* arg)
{
    if (holder == nullptr)
        return;
    const auto found = HeldCallbacks().find(holder->m_Key);
    if (found == HeldCallbacks().end())
        return;
    // A copy: the callback may drop this holder (and so its entry) while it runs.
    ArgCallback callback = found->second;
    callback(arg);
}

void ArgCallbackHolder::Finalize()
{
    HeldCallbacks().erase(m_Key);
    m_Key = 0;
}

void ArgCallbackHolder::Reset()
{
    HeldCallbacks().clear();
}
