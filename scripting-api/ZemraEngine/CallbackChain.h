#pragma once
// Callbacks combined into one value as script delegates are: each link is a function with the
// object it was made for, followed by the links combined after it. Chains are never changed in
// place: Combine and Remove answer new chains (or one of their arguments), so a chain being
// invoked stays as it was. Derived is the script class (a MulticastDelegate) of one callback
// type; A the arguments its functions take after the target.

#include "platform/script-runtime/CoreLibrary.h"

namespace ZemraEngine
{
template <class Derived, class... A> class CallbackChain : public zrt::MulticastDelegate
{
public:
    using Function = void (*)(zrt::Object* target, A... arguments);

    static Derived* New(Function function, zrt::Object* target = nullptr)
    {
        Derived* link = zrt::New<Derived>();
        link->m_Function = function;
        link->m_target = target;
        return link;
    }

    // a's callbacks, then b's; either may be null (null when both are).
    static Derived* Combine(Derived* a, Derived* b)
    {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        return CopyBefore(a, nullptr, b);
    }

    // The chain without the last run of links equal (function and target) to `value`'s, as
    // subtracting a delegate does: null when nothing remains, the chain itself without a match.
    static Derived* Remove(Derived* chain, Derived* value)
    {
        if (value == nullptr)
            return chain;
        Derived* last = nullptr;
        Derived* afterLast = nullptr;
        for (Derived* start = chain; start != nullptr; start = start->m_Next)
        {
            Derived* link = start;
            Derived* wanted = value;
            while (link != nullptr && wanted != nullptr && link->m_Function == wanted->m_Function &&
                   link->m_target == wanted->m_target)
            {
                link = link->m_Next;
                wanted = wanted->m_Next;
            }
            if (wanted == nullptr)
            {
                last = start;
                afterLast = link;
            }
        }
        return last == nullptr ? chain : CopyBefore(chain, last, afterLast);
    }

    // Every callback, in order.
    void Invoke(A... arguments)
    {
        for (Derived* link = static_cast<Derived*>(this); link != nullptr; link = link->m_Next)
            if (link->m_Function != nullptr)
                link->m_Function(link->m_target, arguments...);
    }

    Function m_Function = nullptr;
    Derived* m_Next = nullptr;

private:
    // Copies of the links of `chain` up to (not including) `end`, followed by `tail`.
    static Derived* CopyBefore(Derived* chain, Derived* end, Derived* tail)
    {
        Derived* head = nullptr;
        Derived** next = &head;
        for (Derived* link = chain; link != end; link = link->m_Next)
        {
            *next = New(link->m_Function, link->m_target);
            next = &(*next)->m_Next;
        }
        *next = tail;
        return head;
    }
};
} // namespace ZemraEngine
