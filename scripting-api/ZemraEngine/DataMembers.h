#pragma once
// Members of script classes that stored data names: the methods, properties and public fields
// registered with the CallableFromData attribute (CoreTypes.h), found by name, read and
// written. Nothing else is reachable this way, so a scene file cannot call or change what its
// classes did not offer to data.
//
// A property is its accessor methods: "get_<name>" (public, instance, no parameters) and
// "set_<name>" (public, instance, one parameter), each marked on its own.

#include "platform/script-runtime/ScriptRuntime.h"

#include <string>

namespace ZemraEngine
{
class DataMembers
{
public:
    // The marked instance method `name` (any access, any parameters) that `klass` itself
    // declares, not its parents; the first in declaration order, or null.
    static zrt::Method* FindDeclaredMethod(const zrt::Class* klass, const std::string& name);
    // The marked accessors of the property `name`, on the class or its nearest parent; null
    // when there is none.
    static zrt::Method* FindGetter(const zrt::Class* klass, const std::string& name);
    static zrt::Method* FindSetter(const zrt::Class* klass, const std::string& name);
    // The marked public field `name` (instance or static, not a constant), on the class or its
    // nearest parent; null when there is none.
    static zrt::Field* FindField(const zrt::Class* klass, const std::string& name);

    // The field's value on `instance` (ignored for static fields): the reference, or a new box
    // for a value type.
    static zrt::Object* GetField(const zrt::Field* field, zrt::Object* instance);
    // Stores `value`, which must be of the field's type (a box of exactly its class for a value
    // type): null clears a reference and zeroes a value. Raises ArgumentException for a value of
    // another type.
    static void SetField(zrt::Field* field, zrt::Object* instance, zrt::Object* value);

    // The class a member holds or takes: a getter's result, a setter's parameter, a field's type.
    static zrt::Class* GetterType(const zrt::Method* getter);
    static zrt::Class* SetterType(const zrt::Method* setter);
    static zrt::Class* FieldType(const zrt::Field* field);
};
} // namespace ZemraEngine
