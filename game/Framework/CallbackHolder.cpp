#include "game/Framework/CallbackHolder.h"

#include "game/Framework/FrameworkState.h"

ZRT_BEGIN_CLASS(ArgCallbackHolder, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

ArgCallbackHolder* ArgCallbackHolder::New(ArgCallback callback)
{
    FrameworkState* state = GetFrameworkState();
    if (!callback || state == nullptr)
        return nullptr;
    ArgCallbackHolder* holder = zrt::New<ArgCallbackHolder>();
    holder->m_Key = ++state->m_LastCallbackKey;
    state->m_Callbacks.emplace(holder->m_Key, std::move(callback));
    return holder;
}

void ArgCallbackHolder::Invoke(ArgCallbackHolder* holder, zrt::Object* arg)
{
    FrameworkState* state = GetFrameworkState();
    if (holder == nullptr || state == nullptr)
        return;
    const auto found = state->m_Callbacks.find(holder->m_Key);
    if (found == state->m_Callbacks.end())
        return;
    // A copy: the callback may drop this holder (and so its entry) while it runs.
    ArgCallback callback = found->second;
    callback(arg);
}

void ArgCallbackHolder::Finalize()
{
    // Finalizers may run after the game stopped, when its table is gone already.
    if (FrameworkState* state = GetFrameworkState())
        state->m_Callbacks.erase(m_Key);
    m_Key = 0;
}
