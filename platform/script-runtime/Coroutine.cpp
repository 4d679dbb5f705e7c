#include "platform/script-runtime/Coroutine.h"

#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/Invoke.h"
#include "platform/script-runtime/RuntimeInternal.h"

namespace zrt
{
namespace
{
using FrameHandle = std::coroutine_handle<detail::EnumeratorPromise>;

Method* FindMember(Object* object, const char* name)
{
    Method* method = object->GetClass()->GetMethodFromName(name, 0, kSearchInstanceOnly);
    if (!method)
        RaiseMissingMethodException("'%s' has no method %s", object->GetClass()->GetFullName().c_str(), name);
    return method;
}
} // namespace

ZRT_BEGIN_CLASS(CoroutineIterator, kCorlibName, "System.Runtime.CompilerServices")
    ZRT_CLASS_FLAGS(kTypeSealed);
    ZRT_IMPLEMENTS(IEnumerator);
    ZRT_IMPLEMENTS(IDisposable);
    ZRT_FIELD(m_Frame).Private();
    ZRT_FIELD(m_Current).Private();
    ZRT_FIELD(m_Running).Private();
    ZRT_METHOD(MoveNext);
    ZRT_METHOD(get_Current);
    ZRT_METHOD(Reset);
    ZRT_METHOD(Dispose);
ZRT_END_CLASS()

bool CoroutineIterator::MoveNext()
{
    if (!m_Frame)
        return false;
    if (m_Running)
        RaiseInvalidOperationException("A coroutine cannot resume itself");
    FrameHandle handle = FrameHandle::from_address(m_Frame);
    m_Running = true;
    handle.resume();
    m_Running = false;
    if (!handle.done())
        return true;
    std::exception_ptr exception = std::move(handle.promise().m_Exception);
    handle.promise().m_Exception = nullptr;
    m_Frame = nullptr;
    m_Current = nullptr;
    handle.destroy();
    if (exception)
        std::rethrow_exception(exception);
    return false;
}

void CoroutineIterator::Reset()
{
    RaiseNotSupportedException("Specified method is not supported.");
}

void CoroutineIterator::Dispose()
{
    if (!m_Frame || m_Running)
        return;
    FrameHandle handle = FrameHandle::from_address(m_Frame);
    m_Frame = nullptr;
    m_Current = nullptr;
    handle.destroy();
}

void CoroutineIterator::Finalize()
{
    Dispose();
}

void* detail::EnumeratorPromise::operator new(size_t size)
{
    return AllocateObjectMemory(size, true);
}

Enumerator detail::EnumeratorPromise::get_return_object()
{
    CoroutineIterator* iterator = New<CoroutineIterator>();
    iterator->m_Frame = FrameHandle::from_promise(*this).address();
    m_Iterator = iterator;
    return Enumerator(iterator);
}

// ---- Enumerator -------------------------------------------------------------------------

bool Enumerator::MoveNext() const
{
    RaiseIfNull(m_Object);
    if (m_Object->GetClass() == GetCoreClasses().coroutineIterator)
        return static_cast<CoroutineIterator*>(m_Object)->MoveNext();
    Method* moveNext = FindMember(m_Object, "MoveNext");
    if (const TypedMethod<bool()> typed(moveNext); typed)
        return typed.Call(m_Object);
    Object* result = CallMethod(moveNext, m_Object, nullptr);
    return result && Unbox<bool>(result);
}

Object* Enumerator::Current() const
{
    RaiseIfNull(m_Object);
    if (m_Object->GetClass() == GetCoreClasses().coroutineIterator)
        return static_cast<CoroutineIterator*>(m_Object)->get_Current();
    return CallMethod(FindMember(m_Object, "get_Current"), m_Object, nullptr);
}

void Enumerator::Dispose() const
{
    if (!m_Object)
        return;
    if (m_Object->GetClass() == GetCoreClasses().coroutineIterator)
        return static_cast<CoroutineIterator*>(m_Object)->Dispose();
    if (Method* dispose = m_Object->GetClass()->GetMethodFromName("Dispose", 0, kSearchInstanceOnly))
        CallMethod(dispose, m_Object, nullptr);
}

} // namespace zrt
