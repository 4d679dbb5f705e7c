#include "toolkit/Core/Events/PropertyBinding.h"

#include "base/Utilities/StringUtilities.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/DataMembers.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Text/ScriptText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using ZemraEngine::Component;
using ZemraEngine::DataMembers;

ZRT_BEGIN_ENUM(PropertyBinding::UpdateCondition, zrt::kGameAssemblyName, "PropertyBinding")
    ZRT_ENUM_VALUE(OnStart);
    ZRT_ENUM_VALUE(OnUpdate);
    ZRT_ENUM_VALUE(OnLateUpdate);
    ZRT_ENUM_VALUE(OnFixedUpdate);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(PropertyBinding::Direction, zrt::kGameAssemblyName, "PropertyBinding")
    ZRT_ENUM_VALUE(SourceUpdatesTarget);
    ZRT_ENUM_VALUE(TargetUpdatesSource);
    ZRT_ENUM_VALUE(BiDirectional);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(PropertyReference, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(mTarget).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mName).Private().Attribute<ZemraEngine::SerializeField>();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PropertyBinding, zrt::kGameAssemblyName, "")
    ZRT_FIELD(source);
    ZRT_FIELD(target);
    ZRT_FIELD(direction);
    ZRT_FIELD(update);
    ZRT_FIELD(editMode);
    ZRT_FIELD(mLastValue).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(FixedUpdate);
    ZRT_METHOD(OnValidate);
    ZRT_METHOD(UpdateTarget);
ZRT_END_CLASS()

namespace
{
const zrt::CoreClasses& Core()
{
    return zrt::GetCoreClasses();
}

// The standard integer parser: white space around, an optional sign, decimal digits, no
// overflow.
bool ParseInteger(const std::string& text, int32_t& result)
{
    const std::string t = TrimWhiteSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return false;
    int64_t value = 0;
    for (; i < t.size(); ++i)
    {
        if (t[i] < '0' || t[i] > '9')
            return false;
        value = value * 10 + (t[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return false;
    result = int32_t(value);
    return true;
}

// The standard float parser: white space around, a sign, digits with group commas before the
// point, a fraction and an exponent, or the symbols "Infinity", "-Infinity" and "NaN"; a value
// beyond the float range fails.
bool ParseFloat(const std::string& text, float& result)
{
    std::string t = TrimWhiteSpace(text);
    if (t == "Infinity" || t == "-Infinity" || t == "NaN")
    {
        result = t == "NaN" ? NAN : (t[0] == '-' ? -INFINITY : INFINITY);
        return true;
    }
    const size_t point = t.find_first_of(".eE");
    std::string digits;
    for (size_t i = 0; i < t.size(); ++i)
    {
        const char c = t[i];
        if (c == ',' && i < point && i > 0)
            continue;
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
        digits += c;
    }
    if (digits.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || errno == ERANGE)
        return false;
    result = value;
    return true;
}

// A value's text form, as its ToString gives it.
std::string TextOf(zrt::Object* value)
{
    zrt::Class* klass = value->GetClass();
    if (klass == Core().string)
        return static_cast<zrt::String*>(value)->ToUTF8();
    if (value->IsInstanceOf(zrt::ClassOf<ZemraEngine::Object>()))
    {
        auto* object = static_cast<ZemraEngine::Object*>(value);
        const std::string name = ZemraEngine::Object::Alive(object) ? object->name() : std::string("null");
        return name + " (" + klass->GetFullName() + ")";
    }
    if (!klass->IsValueType())
        return klass->GetFullName();
    const void* data = static_cast<zrt::Boxed*>(value)->Value();
    if (klass->IsEnum())
    {
        const size_t size = size_t(klass->GetInstanceSize() - 16);
        for (const zrt::Field* field : klass->GetFields())
            if ((field->GetFlags() & zrt::kFieldLiteral) != 0 &&
                std::memcmp(field->GetStaticAddress(), data, size) == 0)
                return field->GetName();
    }
    switch (klass->IsEnum() ? klass->GetEnumBaseType()->GetCode() : klass->GetType()->GetCode())
    {
    case zrt::kTypeBoolean:
        return *static_cast<const uint8_t*>(data) != 0 ? "True" : "False";
    case zrt::kTypeI1:
        return std::to_string(*static_cast<const int8_t*>(data));
    case zrt::kTypeU1:
        return std::to_string(*static_cast<const uint8_t*>(data));
    case zrt::kTypeI2:
        return std::to_string(*static_cast<const int16_t*>(data));
    case zrt::kTypeU2:
        return std::to_string(*static_cast<const uint16_t*>(data));
    case zrt::kTypeI4:
        return std::to_string(*static_cast<const int32_t*>(data));
    case zrt::kTypeU4:
        return std::to_string(*static_cast<const uint32_t*>(data));
    case zrt::kTypeI8:
        return std::to_string(*static_cast<const int64_t*>(data));
    case zrt::kTypeU8:
        return std::to_string(*static_cast<const uint64_t*>(data));
    case zrt::kTypeR4:
        return ScriptText::FloatText(*static_cast<const float*>(data), 7);
    case zrt::kTypeR8:
        return ScriptText::FloatText(*static_cast<const double*>(data), 15);
    default:
        return klass->GetFullName();
    }
}

std::string TypeName(const zrt::Class* klass)
{
    return klass != nullptr ? klass->GetFullName() : Core().voidClass->GetFullName();
}

// a.Equals(b) with a present: values by value (NaN equal to itself, as the float type has it),
// texts by their characters, other objects by identity.
bool ValueEquals(zrt::Object* a, zrt::Object* b)
{
    if (b == nullptr || a->GetClass() != b->GetClass())
        return false;
    zrt::Class* klass = a->GetClass();
    if (klass == Core().string)
        return zrt::String::Equals(static_cast<zrt::String*>(a), static_cast<zrt::String*>(b));
    if (!klass->IsValueType())
        return a == b;
    const void* x = static_cast<zrt::Boxed*>(a)->Value();
    const void* y = static_cast<zrt::Boxed*>(b)->Value();
    if (klass == Core().single)
    {
        const float fx = *static_cast<const float*>(x), fy = *static_cast<const float*>(y);
        return fx == fy || (std::isnan(fx) && std::isnan(fy));
    }
    if (klass == Core().doubleClass)
    {
        const double dx = *static_cast<const double*>(x), dy = *static_cast<const double*>(y);
        return dx == dy || (std::isnan(dx) && std::isnan(dy));
    }
    return std::memcmp(x, y, size_t(klass->GetInstanceSize() - 16)) == 0;
}

} // namespace

// ---- PropertyReference ----

PropertyReference* PropertyReference::New()
{
    return zrt::New<PropertyReference>();
}

PropertyReference* PropertyReference::New(Component* target, const std::string& fieldName)
{
    PropertyReference* reference = New();
    reference->mTarget = target;
    reference->mName = zrt::String::New(fieldName);
    return reference;
}

void PropertyReference::set_target(Component* value)
{
    mTarget = value;
    Reset();
}

void PropertyReference::set_name(const std::string& value)
{
    mName = zrt::String::New(value);
    Reset();
}

bool PropertyReference::isValid() const
{
    return ZemraEngine::Object::Alive(mTarget) && mName != nullptr && mName->Length() > 0;
}

bool PropertyReference::isEnabled() const
{
    if (!ZemraEngine::Object::Alive(mTarget))
        return false;
    if (!mTarget->IsInstanceOf(zrt::ClassOf<ZemraEngine::MonoBehaviour>()))
        return true;
    return static_cast<ZemraEngine::MonoBehaviour*>(mTarget)->enabled();
}

void PropertyReference::Set(Component* target, const std::string& methodName)
{
    mTarget = target;
    mName = zrt::String::New(methodName);
}

void PropertyReference::Clear()
{
    mTarget = nullptr;
    mName = nullptr;
}

void PropertyReference::Reset()
{
    mField = nullptr;
    mGetter = nullptr;
    mSetter = nullptr;
}

bool PropertyReference::Cache()
{
    Reset();
    if (isValid())
    {
        const zrt::Class* klass = mTarget->GetClass();
        const std::string memberName = mName->ToUTF8();
        mField = DataMembers::FindField(klass, memberName);
        mGetter = DataMembers::FindGetter(klass, memberName);
        mSetter = DataMembers::FindSetter(klass, memberName);
    }
    return HasMember();
}

void PropertyReference::LookUpWhenNeeded()
{
    if (!HasMember() && isValid())
        (void)Cache();
}

zrt::Class* PropertyReference::GetPropertyType()
{
    LookUpWhenNeeded();
    if (mGetter != nullptr)
        return DataMembers::GetterType(mGetter);
    if (mSetter != nullptr)
        return DataMembers::SetterType(mSetter);
    if (mField != nullptr)
        return DataMembers::FieldType(mField);
    return nullptr;
}

zrt::Object* PropertyReference::Get()
{
    LookUpWhenNeeded();
    if (mGetter != nullptr || mSetter != nullptr)
        return mGetter != nullptr ? zrt::CallMethod(mGetter, mTarget, nullptr) : nullptr;
    if (mField != nullptr)
        return DataMembers::GetField(mField, mTarget);
    return nullptr;
}

bool PropertyReference::Set(zrt::Object* value)
{
    LookUpWhenNeeded();
    if (!HasMember())
        return false;
    if (value == nullptr)
    {
        if (mSetter != nullptr)
        {
            zrt::Object* exception = nullptr;
            zrt::InvokeConvertArgs(mSetter, mTarget, &value, 1, &exception, true);
            return exception == nullptr;
        }
        if (mGetter == nullptr)
        {
            try
            {
                DataMembers::SetField(mField, mTarget, nullptr);
                return true;
            }
            catch (const zrt::ManagedException&)
            {
                return false;
            }
        }
    }
    zrt::Object* converted = value;
    if (Convert(converted))
    {
        if (mField != nullptr)
        {
            DataMembers::SetField(mField, mTarget, converted);
            return true;
        }
        if (mSetter == nullptr)
            return false;
        zrt::ConvertedArguments arguments;
        zrt::ConvertArguments(mSetter, &converted, 1, arguments);
        zrt::CallMethod(mSetter, mTarget, arguments.pointers);
        return true;
    }
    if (ZemraEngine::Application::isPlaying())
        ZemraEngine::Debug::LogError("Unable to convert " +
                                     (value != nullptr ? TypeName(value->GetClass()) : std::string("null")) +
                                     " to " + TypeName(GetPropertyType()));
    return false;
}

bool PropertyReference::Convert(zrt::Object*& value)
{
    if (mTarget == nullptr)
        return false;
    zrt::Class* to = GetPropertyType();
    zrt::Class* from = nullptr;
    if (value != nullptr)
        from = value->GetClass();
    else if (to != nullptr && !to->IsValueType())
        from = to;
    else
        return false;
    return Convert(value, from, to);
}

bool PropertyReference::Convert(zrt::Object*& value, zrt::Class* from, zrt::Class* to)
{
    if (to == nullptr || from == nullptr)
        return false;
    if (from->IsSubclassOf(to))
        return true;
    if (to == Core().string)
    {
        value = zrt::String::New(value != nullptr ? TextOf(value) : std::string("null"));
        return true;
    }
    if (value == nullptr)
        return false;
    if (to == Core().int32)
    {
        if (from == Core().string)
        {
            int32_t parsed = 0;
            if (!ParseInteger(static_cast<zrt::String*>(value)->ToUTF8(), parsed))
                return false;
            value = zrt::Box(parsed);
            return true;
        }
        if (from == Core().single)
        {
            value = zrt::Box(ZemraEngine::Mathf::RoundToInt(zrt::Unbox<float>(value)));
            return true;
        }
        return false;
    }
    if (to == Core().single && from == Core().string)
    {
        float parsed = 0.0f;
        if (!ParseFloat(static_cast<zrt::String*>(value)->ToUTF8(), parsed))
            return false;
        value = zrt::Box(parsed);
        return true;
    }
    return false;
}

bool PropertyReference::Convert(zrt::Class* from, zrt::Class* to)
{
    zrt::Object* value = nullptr;
    return Convert(value, from, to);
}

bool PropertyReference::Convert(zrt::Object* value, zrt::Class* to)
{
    return Convert(value, value != nullptr ? value->GetClass() : to, to);
}

bool PropertyReference::Equals(zrt::Object* other)
{
    if (other == nullptr)
        return !isValid();
    if (!other->IsInstanceOf(zrt::ClassOf<PropertyReference>()))
        return false;
    auto* reference = static_cast<PropertyReference*>(other);
    return ZemraEngine::Object::Equals(mTarget, reference->mTarget) &&
           zrt::String::Equals(mName, reference->mName);
}

int32_t PropertyReference::GetHashCode() const
{
    static const int32_t s_Hash = ScriptText::TextHash("PropertyBinding");
    return s_Hash;
}

std::string PropertyReference::ToString() const
{
    return ToString(mTarget, zrt::String::ToUTF8(mName));
}

std::string PropertyReference::ToString(Component* comp, const std::string& property)
{
    if (!ZemraEngine::Object::Alive(comp))
        return std::string();
    return ScriptText::ShortClassName(comp->GetClass()) +
           (property.empty() ? std::string(".[property]") : "." + property);
}

// ---- PropertyBinding ----

void PropertyBinding::Start()
{
    UpdateTarget();
    if (update == UpdateCondition::OnStart)
        set_enabled(false);
}

void PropertyBinding::Update()
{
    if (update == UpdateCondition::OnUpdate)
        UpdateTarget();
}

void PropertyBinding::LateUpdate()
{
    if (update == UpdateCondition::OnLateUpdate)
        UpdateTarget();
}

void PropertyBinding::FixedUpdate()
{
    if (update == UpdateCondition::OnFixedUpdate)
        UpdateTarget();
}

void PropertyBinding::OnValidate()
{
    if (source != nullptr)
        source->Reset();
    if (target != nullptr)
        target->Reset();
}

void PropertyBinding::UpdateTarget()
{
    if (source == nullptr || target == nullptr || !source->isValid() || !target->isValid())
        return;
    if (direction == Direction::SourceUpdatesTarget)
    {
        (void)target->Set(source->Get());
        return;
    }
    if (direction == Direction::TargetUpdatesSource)
    {
        (void)source->Set(target->Get());
        return;
    }
    if (source->GetPropertyType() != target->GetPropertyType())
        return;
    zrt::Object* current = source->Get();
    if (mLastValue == nullptr || !ValueEquals(mLastValue, current))
    {
        mLastValue = current;
        (void)target->Set(current);
        return;
    }
    current = target->Get();
    if (!ValueEquals(mLastValue, current))
    {
        mLastValue = current;
        (void)source->Set(current);
    }
}
