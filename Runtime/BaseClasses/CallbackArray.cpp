#include "Runtime/BaseClasses/CallbackArray.h"

#include "Runtime/BaseClasses/ObjectModelState.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

void CallbackArray::Register(Function function)
{
    for (Function& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
    }
    ErrorString(FormatString("CallbackArray: all %d slots are taken; callback refused", kSlotCount));
}

void CallbackArray::Unregister(Function function)
{
    for (Function& slot : m_Slots)
    {
        if (slot == function)
            slot = nullptr;
    }
}

void CallbackArray::Invoke()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (Function function = m_Slots[i])
            function();
    }
}

void CallbackArray::Clear()
{
    for (Function& slot : m_Slots)
        slot = nullptr;
}

CallbackArray* GetGlobalCallbacks()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->globalCallbacks : nullptr;
}
