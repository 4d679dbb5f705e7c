#pragma once
// From a script wrapper to the engine object it stands for, as every internal call does it.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingBackend.h"

// None for a null wrapper or instance ID 0; a set cached pointer is used as it is (no
// class check); otherwise the instance ID is dereferenced (loading the object from its
// file when needed) and used only when its class is T or derives from it.
template <class T> T* ScriptingWrapperToNative(zrt::Object* wrapper)
{
    if (!wrapper)
        return nullptr;
    const int32_t instanceId = GetInstanceIDFromScriptingWrapper(wrapper);
    if (instanceId == 0)
        return nullptr;
    if (void* cached = GetCachedPtrFromScriptingWrapper(wrapper))
        return static_cast<T*>(cached);
    Object* object = PPtrToObject(instanceId);
    if (!object || !object->IsDerivedFromClassID(T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}

// As ScriptingWrapperToNative; none raises NullReferenceException with an empty message.
template <class T> T* ScriptingWrapperToNativeOrThrow(zrt::Object* wrapper)
{
    T* object = ScriptingWrapperToNative<T>(wrapper);
    if (!object)
        RaiseNullExceptionObject(wrapper);
    return object;
}
