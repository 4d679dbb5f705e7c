#pragma once
// From a script wrapper to the engine object it stands for, as every internal call does it.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <type_traits>

// Whether the engine object is a T: its class is T or derives from it, T is a class some area
// implements (an object of a class no area implements is made as its nearest implemented base,
// which is no T, though it reports T's class ID), and, in debug builds (ZEMRA_DEBUG_CHECKS), its
// C++ type is one too. The class test is one load and compare for an object of T itself.
template <class T> [[nodiscard]] bool IsNativeObjectOfClass(Object& object)
{
    if constexpr (!std::is_same_v<T, Object>)
    {
        if (object.GetCachedClassID() != T::kClassID && !object.IsDerivedFromClassID(T::kClassID))
            return false;
        if (IsPlaceholderClass(T::kClassID))
            return false;
#if ZEMRA_DEBUG_CHECKS
        if (dynamic_cast<T*>(&object) == nullptr)
            return false;
#endif
    }
    return true;
}

// None for a null wrapper or instance ID 0; otherwise the wrapper's cached pointer when it is
// set, else the instance ID dereferenced (loading the object from its file when needed), used
// only when that object is a T (IsNativeObjectOfClass): a wrapper whose object is of another
// class answers none either way.
template <class T> T* ScriptingWrapperToNative(zrt::Object* wrapper)
{
    if (!wrapper)
        return nullptr;
    const int32_t instanceId = GetInstanceIDFromScriptingWrapper(wrapper);
    if (instanceId == 0)
        return nullptr;
    Object* object = static_cast<Object*>(GetCachedPtrFromScriptingWrapper(wrapper));
    if (!object)
        object = PPtrToObject(instanceId);
    if (!object || !IsNativeObjectOfClass<T>(*object))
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
