#include "scripting-api/ZemraEngine/DataMembers.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <cstring>

namespace ZemraEngine
{
namespace
{
bool MarkedForData(const zrt::Method* method)
{
    return method->HasAttribute(zrt::ClassOf<CallableFromData>());
}

bool IsPublicMethod(const zrt::Method* method)
{
    return (method->GetFlags() & 0x7) == zrt::kMethodPublic;
}

// A marked public instance accessor `name` with `params` parameters, nearest class first.
zrt::Method* FindAccessor(const zrt::Class* klass, const std::string& name, int32_t params)
{
    for (; klass != nullptr; klass = klass->GetParent())
        for (zrt::Method* method : klass->GetMethods())
            if (method->IsInstance() && method->GetParamCount() == params && name == method->GetName() &&
                IsPublicMethod(method) && MarkedForData(method))
                return method;
    return nullptr;
}
} // namespace

zrt::Method* DataMembers::FindDeclaredMethod(const zrt::Class* klass, const std::string& name)
{
    if (klass == nullptr)
        return nullptr;
    for (zrt::Method* method : klass->GetMethods())
        if (method->IsInstance() && !method->m_IsGenericDefinition && name == method->GetName() &&
            MarkedForData(method))
            return method;
    return nullptr;
}

zrt::Method* DataMembers::FindGetter(const zrt::Class* klass, const std::string& name)
{
    return FindAccessor(klass, "get_" + name, 0);
}

zrt::Method* DataMembers::FindSetter(const zrt::Class* klass, const std::string& name)
{
    return FindAccessor(klass, "set_" + name, 1);
}

zrt::Field* DataMembers::FindField(const zrt::Class* klass, const std::string& name)
{
    for (; klass != nullptr; klass = klass->GetParent())
        for (zrt::Field* field : klass->GetFields())
            if (name == field->GetName() && zrt::Field::IsPublic(field->GetFlags()) &&
                (field->GetFlags() & zrt::kFieldLiteral) == 0 &&
                field->HasAttribute(zrt::ClassOf<CallableFromData>()))
                return field;
    return nullptr;
}

zrt::Object* DataMembers::GetField(const zrt::Field* field, zrt::Object* instance)
{
    if (!field->IsStatic())
        zrt::RaiseIfNull(instance);
    void* address = field->GetAddress(instance);
    zrt::Class* type = FieldType(field);
    if (type->IsValueType())
        return type->Box(address);
    return *static_cast<zrt::Object**>(address);
}

void DataMembers::SetField(zrt::Field* field, zrt::Object* instance, zrt::Object* value)
{
    if (!field->IsStatic())
        zrt::RaiseIfNull(instance);
    zrt::Class* type = FieldType(field);
    if (value != nullptr && (type->IsValueType() ? value->GetClass() != type : !value->IsInstanceOf(type)))
        zrt::RaiseArgumentException("Object of type '%s' cannot be converted to type '%s'.",
                                    value->GetClass()->GetFullName().c_str(), type->GetFullName().c_str());
    void* address = field->GetAddress(instance);
    if (!type->IsValueType())
    {
        *static_cast<zrt::Object**>(address) = value;
        return;
    }
    const size_t size = size_t(type->GetInstanceSize() - 16);
    if (value == nullptr)
        std::memset(address, 0, size);
    else
        std::memcpy(address, static_cast<zrt::Boxed*>(value)->Value(), size);
}

zrt::Class* DataMembers::GetterType(const zrt::Method* getter)
{
    return getter->GetReturnType()->GetClass();
}

zrt::Class* DataMembers::SetterType(const zrt::Method* setter)
{
    return setter->GetParamType(0)->GetClass();
}

zrt::Class* DataMembers::FieldType(const zrt::Field* field)
{
    return field->GetType()->GetClass();
}
} // namespace ZemraEngine
