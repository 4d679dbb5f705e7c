#include "platform/script-runtime/Invoke.h"

#include "platform/script-runtime/CoreLibrary.h"
#include "platform/script-runtime/Exception.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <cstring>
#include <cxxabi.h>

namespace zrt
{
namespace
{
void StoreException(Object** slot, Object* exception)
{
    if (slot)
        *slot = exception;
    else
        LogException(exception);
}

Object* NativeException(const char* text)
{
    try
    {
        return NewException(GetCoreClasses().exception, text);
    }
    catch (...)
    {
        return nullptr; // out of memory while reporting: the slot stays empty
    }
}

// Runs `body`; whatever it throws ends up in the slot, never with the caller.
template <class Body> Object* Guarded(Object** exception, Body&& body)
{
    if (exception)
        *exception = nullptr;
    try
    {
        return body();
    }
    catch (...)
    {
        detail::StoreCaughtException(exception);
    }
    return nullptr;
}

bool IsNumeric(ElementType code)
{
    return code >= kTypeBoolean && code <= kTypeR8;
}

ElementType ValueCode(const Class* klass)
{
    if (klass->IsEnum())
        return klass->GetEnumBaseType()->GetCode();
    return klass->m_Type.code;
}

// Converts one boxed primitive to another primitive as a cast would.
void ConvertPrimitive(const void* source, ElementType from, void* target, ElementType to)
{
    bool isFloat = false;
    double real = 0;
    int64_t integer = 0;
    switch (from)
    {
    case kTypeBoolean:
        integer = *static_cast<const uint8_t*>(source) != 0;
        break;
    case kTypeChar:
        integer = *static_cast<const uint16_t*>(source);
        break;
    case kTypeI1:
        integer = *static_cast<const int8_t*>(source);
        break;
    case kTypeU1:
        integer = *static_cast<const uint8_t*>(source);
        break;
    case kTypeI2:
        integer = *static_cast<const int16_t*>(source);
        break;
    case kTypeU2:
        integer = *static_cast<const uint16_t*>(source);
        break;
    case kTypeI4:
        integer = *static_cast<const int32_t*>(source);
        break;
    case kTypeU4:
        integer = *static_cast<const uint32_t*>(source);
        break;
    case kTypeI8:
        integer = *static_cast<const int64_t*>(source);
        break;
    case kTypeU8:
        integer = int64_t(*static_cast<const uint64_t*>(source));
        break;
    case kTypeR4:
        real = *static_cast<const float*>(source);
        isFloat = true;
        break;
    case kTypeR8:
        real = *static_cast<const double*>(source);
        isFloat = true;
        break;
    default:
        break;
    }
    if (isFloat && to != kTypeR4 && to != kTypeR8)
        integer = (real != real || real > 9.2e18 || real < -9.2e18) ? 0 : int64_t(real);
    if (!isFloat)
        real = double(integer);
    switch (to)
    {
    case kTypeBoolean:
        *static_cast<uint8_t*>(target) = isFloat ? real != 0 : integer != 0;
        break;
    case kTypeChar:
        *static_cast<uint16_t*>(target) = uint16_t(integer);
        break;
    case kTypeI1:
        *static_cast<int8_t*>(target) = int8_t(integer);
        break;
    case kTypeU1:
        *static_cast<uint8_t*>(target) = uint8_t(integer);
        break;
    case kTypeI2:
        *static_cast<int16_t*>(target) = int16_t(integer);
        break;
    case kTypeU2:
        *static_cast<uint16_t*>(target) = uint16_t(integer);
        break;
    case kTypeI4:
        *static_cast<int32_t*>(target) = int32_t(integer);
        break;
    case kTypeU4:
        *static_cast<uint32_t*>(target) = uint32_t(integer);
        break;
    case kTypeI8:
        *static_cast<int64_t*>(target) = integer;
        break;
    case kTypeU8:
        *static_cast<uint64_t*>(target) = uint64_t(integer);
        break;
    case kTypeR4:
        *static_cast<float*>(target) = float(real);
        break;
    case kTypeR8:
        *static_cast<double*>(target) = real;
        break;
    default:
        break;
    }
}

[[noreturn]] void RaiseConversion(const Object* argument, const Class* parameter)
{
    RaiseArgumentException("Object of type '%s' cannot be converted to type '%s'.",
                           argument->GetClass()->GetFullName().c_str(), parameter->GetFullName().c_str());
}
} // namespace

Method* detail::ResolveInvokedMethod(Method* method, Object* self)
{
    if (!method)
        RaiseNullReferenceException("(null)");
    Method* target = method;
    if (method->IsInstance())
    {
        if (!self)
            RaiseNullReferenceException("Object reference not set to an instance of an object");
        if (!method->m_Invoker)
            target = self->GetClass()->GetVirtualMethod(method);
    }
    if (!target->m_Invoker)
        RaiseMissingMethodException("Method '%s' has no implementation", method->GetFullName().c_str());
    return target;
}

void detail::RaiseUncallableTyped(const Method* method, const Object* self)
{
    if (!method)
        RaiseNullReferenceException("(null)");
    if (method->IsInstance() && !self)
        RaiseNullReferenceException("Object reference not set to an instance of an object");
    RaiseMissingMethodException("Method '%s' has no implementation of the signature it is called with",
                                method->GetFullName().c_str());
}

void detail::StoreCaughtException(Object** exception)
{
    try
    {
        throw;
    }
#if defined(__GLIBCXX__)
    // libstdc++ names the unwinding of a cancelled thread (other libraries have no such type).
    catch (abi::__forced_unwind&)
    {
        throw; // thread cancellation must unwind
    }
#endif
    catch (const ManagedException& managed)
    {
        StoreException(exception, managed.GetException());
    }
    catch (const std::exception& native)
    {
        StoreException(exception, NativeException(native.what()));
    }
    catch (...)
    {
        StoreException(exception, NativeException("A native exception of unknown type was thrown"));
    }
}

Object* CallMethod(Method* method, Object* self, void** args)
{
    Method* target = detail::InvokedMethod(method, self);
    detail::FrameScope frame(target);
    return target->m_Invoker(self, args);
}

Object* Invoke(Method* method, Object* self, void** args, Object** exception)
{
    return InvokeInline(method, self, args, exception);
}

bool InvokeBool(Method* method, Object* self, void** args, Object** exception)
{
    bool answer = false;
    Guarded(exception,
            [&]() -> Object*
            {
                Method* target = detail::InvokedMethod(method, self);
                detail::FrameScope frame(target);
                if (target->m_BoolInvoker)
                    answer = target->m_BoolInvoker(self, args);
                else if (Object* result = target->m_Invoker(self, args))
                    answer = Unbox<bool>(result);
                return nullptr;
            });
    return answer;
}

void ConvertArguments(Method* method, Object** args, int32_t count, ConvertedArguments& converted)
{
    if (!method)
        RaiseNullReferenceException("(null)");
    if (count != method->GetParamCount())
        RaiseArgumentException("Method '%s' takes %d arguments, %d given", method->GetFullName().c_str(),
                               method->GetParamCount(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        const Type* type = method->m_Params[size_t(i)];
        Class* parameter = type->GetClass();
        Object* argument = args[i];
        if (!parameter->IsValueType())
        {
            if (argument && !parameter->m_IsGenericParameter && !argument->IsInstanceOf(parameter))
                RaiseConversion(argument, parameter);
            converted.pointers[i] = type->byRef ? static_cast<void*>(&args[i]) : argument;
            continue;
        }
        if (!argument)
            argument = parameter->New(); // a zero value
        Class* argumentClass = argument->GetClass();
        if (argumentClass == parameter)
            converted.pointers[i] = static_cast<Boxed*>(argument)->Value();
        else if (argumentClass->IsValueType() && IsNumeric(ValueCode(argumentClass)) &&
                 IsNumeric(ValueCode(parameter)) && !type->byRef)
        {
            ConvertPrimitive(static_cast<Boxed*>(argument)->Value(), ValueCode(argumentClass),
                             &converted.storage[i], ValueCode(parameter));
            converted.pointers[i] = &converted.storage[i];
        }
        else
            RaiseConversion(argument, parameter);
    }
}

Object* InvokeConvertArgs(Method* method, Object* self, Object** args, int32_t count, Object** exception,
                          bool convert)
{
    if (!convert)
        return Invoke(method, self, reinterpret_cast<void**>(args), exception);
    return Guarded(exception,
                   [&]() -> Object*
                   {
                       ConvertedArguments converted;
                       ConvertArguments(method, args, count, converted);
                       return CallMethod(method, self, converted.pointers);
                   });
}

bool ObjectInit(Object* object, Object** exception)
{
    if (exception)
        *exception = nullptr;
    if (!object)
        return true;
    Method* constructor = object->GetClass()->GetMethodFromName(".ctor", 0, kSearchInstanceOnly);
    if (!constructor)
        return true;
    Object* thrown = nullptr;
    Invoke(constructor, object, nullptr, &thrown);
    if (exception)
        *exception = thrown;
    return thrown == nullptr;
}

void ObjectInitLogException(Object* object)
{
    Object* exception = nullptr;
    if (!ObjectInit(object, &exception))
        LogException(exception);
}

Method* ObjectGetVirtualMethod(Object* object, Method* method)
{
    return object ? object->GetClass()->GetVirtualMethod(method) : method;
}

} // namespace zrt
