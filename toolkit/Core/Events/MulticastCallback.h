#pragma once
// The toolkit's callback types (as SpringPanel.OnFinished): script delegates that hold
// handlers and run them in the order they were combined. A handler is a function with an
// optional target object, which the callback keeps alive:
//
//   class OnFinished : public MulticastCallback<OnFinished>
//   {
//       ZRT_CLASS(OnFinished, zrt::MulticastDelegate)
//   };
//   spring->onFinished = OnFinished::Combine(spring->onFinished, OnFinished::Bind<&Menu::Close>(menu));
//   if (spring->onFinished != nullptr) spring->onFinished->Invoke();
//
// Combining and removing never change a callback: they make a new one (null counts as none).
// Main thread only.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>

template <class Self, class... Args> class MulticastCallback : public zrt::MulticastDelegate
{
public:
    using Function = void (*)(zrt::Object* target, Args... args);

    // One handler (a single callback) or none (a combined one).
    Function m_Function = nullptr;
    // A combined callback's single callbacks, in order.
    zrt::Array<Self*>* m_Handlers = nullptr;

    static Self* New(Function function, zrt::Object* target = nullptr)
    {
        Self* callback = zrt::New<Self>();
        callback->m_Function = function;
        callback->m_target = target;
        return callback;
    }
    // A member function of a script object: Bind<&Menu::Close>(menu).
    template <auto Method, class T> static Self* Bind(T* target)
    {
        return New([](zrt::Object* self, Args... args) { (static_cast<T*>(self)->*Method)(args...); },
                   target);
    }

    // a's handlers, then b's.
    static Self* Combine(Self* a, Self* b)
    {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        const int32_t countA = a->HandlerCount(), countB = b->HandlerCount();
        Self* combined = zrt::New<Self>();
        combined->m_Handlers = zrt::Array<Self*>::New(countA + countB);
        for (int32_t i = 0; i < countA; ++i)
            (*combined->m_Handlers)[i] = a->Handler(i);
        for (int32_t i = 0; i < countB; ++i)
            (*combined->m_Handlers)[countA + i] = b->Handler(i);
        return combined;
    }

    // a without the last run of b's handlers in it (a handler matching by function and
    // target); a itself when b's handlers do not occur in it, none when nothing is left.
    static Self* Remove(Self* a, Self* b)
    {
        if (a == nullptr || b == nullptr)
            return a;
        const int32_t countA = a->HandlerCount(), countB = b->HandlerCount();
        for (int32_t start = countA - countB; start >= 0; --start)
        {
            bool same = true;
            for (int32_t i = 0; i < countB && same; ++i)
                same = SameHandler(a->Handler(start + i), b->Handler(i));
            if (!same)
                continue;
            const int32_t left = countA - countB;
            if (left == 0)
                return nullptr;
            if (left == 1)
                return a->Handler(start == 0 ? countB : 0);
            Self* rest = zrt::New<Self>();
            rest->m_Handlers = zrt::Array<Self*>::New(left);
            for (int32_t i = 0, j = 0; i < countA; ++i)
                if (i < start || i >= start + countB)
                    (*rest->m_Handlers)[j++] = a->Handler(i);
            return rest;
        }
        return a;
    }

    void Invoke(Args... args)
    {
        for (int32_t i = 0, count = HandlerCount(); i < count; ++i)
        {
            Self* handler = Handler(i);
            handler->m_Function(handler->m_target, args...);
        }
    }

    int32_t HandlerCount() const { return m_Handlers != nullptr ? m_Handlers->Length() : 1; }

private:
    [[nodiscard]] static bool SameHandler(Self* a, Self* b)
    {
        return a->m_Function == b->m_Function && a->m_target == b->m_target;
    }
    Self* Handler(int32_t i) { return m_Handlers != nullptr ? (*m_Handlers)[i] : static_cast<Self*>(this); }
};
