#pragma once
// The one script wrapper of an engine object: found on the object, or made and bound on
// first request; tracked-reference wrappers of native records that are no engine objects;
// and the helpers internal-call bodies use for string arguments.

#include "Runtime/BaseClasses/Object.h"
// The engine object is named ::Object here: sources that use the engine API namespace
// (whose Object is its script wrapper) include this header too.
#include "Runtime/Mono/ScriptingBackend.h"

#include <string>

// Null for null; the bound wrapper; null for a script behaviour without its instance (only
// the behaviour creates it); otherwise a new wrapper of the class-ID table's class of the
// object's class or its nearest ancestor (no constructor), bound. Null without a class.
zrt::Object* ScriptingObjectFromNative(::Object* object);
// The same, for the component property getters.
zrt::Object* ScriptingObjectFromNativeComponent(::Object* object);
// Under the object lock: the object's wrapper when another thread bound one meanwhile
// (the candidate is then left to the collector), else the candidate, filled and bound.
zrt::Object* ConnectScriptingWrapper(zrt::Object* wrapper, ::Object* object);
// Null for 0; otherwise the object (read from its file when needed) and its wrapper.
zrt::Object* ScriptingObjectFromInstanceID(int32_t instanceId);
// The object from the table, else read from its serialized file.
::Object* InstanceIdToObjectOrLoad(int32_t instanceId);

// A native record whose first field is the int32 GC handle of its wrapper (0 for none);
// the wrapper's first field after the header holds the record's address.
struct TrackedReferenceRecord
{
    int32_t scriptingHandle;
};
zrt::Object* TrackedReferenceWrapperFromNative(TrackedReferenceRecord* record, ScriptingClassPtr klass);

// A managed string argument of an internal call.
struct ScriptingStringArg
{
    zrt::String* string;

    std::string ToUTF8() const { return Scripting::StringToUTF8(string); }
    std::string AsString() const { return ToUTF8(); }
    [[nodiscard]] bool IsNull() const { return string == nullptr; }
};
