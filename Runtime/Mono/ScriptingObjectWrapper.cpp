#include "Runtime/Mono/ScriptingObjectWrapper.h"

zrt::Object* ScriptingObjectFromNative(Object* object)
{
    if (!object)
        return nullptr;
    if (auto* bound = static_cast<zrt::Object*>(object->GetScriptingObject()))
        return bound;
    // A behaviour's managed instance is created by the behaviour itself, never here.
    if (object->GetClassID() == ClassID(MonoBehaviour))
        return nullptr;
    zrt::Object* wrapper = Scripting::InstantiateForClassID(object->GetClassID());
    if (!wrapper)
        return nullptr;
    return ConnectScriptingWrapper(wrapper, object);
}

zrt::Object* ScriptingObjectFromNativeComponent(Object* object)
{
    return ScriptingObjectFromNative(object);
}

zrt::Object* ConnectScriptingWrapper(zrt::Object* wrapper, Object* object)
{
    // The test and the bind are one step, so that two threads asking at once end with one
    // wrapper; the candidate was made outside the lock.
    ObjectTableLock lock;
    if (auto* bound = static_cast<zrt::Object*>(object->GetScriptingObject()))
        return bound;
    SetCachedPtrOfScriptingWrapper(wrapper, object);
    SetInstanceIDOfScriptingWrapper(wrapper, object->GetInstanceID());
    object->BindScriptingObject(wrapper);
    return wrapper;
}

Object* InstanceIdToObjectOrLoad(int32_t instanceId)
{
    return PPtrToObject(instanceId);
}

zrt::Object* ScriptingObjectFromInstanceID(int32_t instanceId)
{
    if (instanceId == 0)
        return nullptr;
    return ScriptingObjectFromNative(PPtrToObject(instanceId));
}

zrt::Object* TrackedReferenceWrapperFromNative(TrackedReferenceRecord* record, ScriptingClassPtr klass)
{
    if (!record)
        return nullptr;
    if (record->scriptingHandle != 0)
    {
        const auto handle = zrt::GCHandle(uint32_t(record->scriptingHandle));
        if (zrt::Object* target = Scripting::GCHandleGetTarget(handle))
            return target;
        Scripting::GCHandleFree(handle);
        record->scriptingHandle = 0;
    }
    zrt::Object* wrapper = Scripting::ObjectNew(klass);
    record->scriptingHandle = int32_t(Scripting::GCHandleNew(wrapper));
    *reinterpret_cast<TrackedReferenceRecord**>(reinterpret_cast<char*>(wrapper) + sizeof(zrt::Object)) =
        record;
    return wrapper;
}
