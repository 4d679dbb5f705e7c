#pragma once
// One operation of a script interface, called on objects that implement it: the override in the
// object's class runs (found by the operation's name and parameter count). Arguments follow
// Invoke's pointer-array convention (a value type by its address, a script reference as itself);
// the operation's exceptions propagate as ManagedException. Keep one per call site as a
// function-local static, so the interface's method is looked up once:
//
//   static const InterfaceOperation s_Modify(zrt::ClassOf<IVertexModifier>(), "ModifyVertices", 1);
//   void* args[] = {vertices};
//   s_Modify.Call(component, args);

#include "platform/script-runtime/Invoke.h"

#include <cstdint>

namespace ZemraEngine
{
class InterfaceOperation
{
public:
    InterfaceOperation(zrt::Class* interfaceClass, const char* name, int32_t parameterCount)
        : m_Method(interfaceClass->GetMethodFromName(name, parameterCount))
    {
    }

    // The returned reference or box (null for void).
    zrt::Object* Call(zrt::Object* target, void** args = nullptr) const
    {
        return zrt::CallMethod(zrt::ObjectGetVirtualMethod(target, m_Method), target, args);
    }
    // The value of a value-type answer (its zero value for none).
    template <class R> R CallFor(zrt::Object* target, void** args = nullptr) const
    {
        zrt::Object* answer = Call(target, args);
        return answer != nullptr ? zrt::Unbox<R>(answer) : R{};
    }

private:
    zrt::Method* m_Method;
};
} // namespace ZemraEngine
