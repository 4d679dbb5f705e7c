#include "toolkit/Core/Events/EventDelegate.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/DataMembers.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Text/ScriptText.h"

using ZemraEngine::DataMembers;
using ZemraEngine::MonoBehaviour;

ZRT_BEGIN_CLASS_NAMED(EventDelegate::Callback, zrt::kGameAssemblyName, "EventDelegate", "Callback")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(EventDelegate::Parameter, zrt::kGameAssemblyName, "EventDelegate", "Parameter")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(obj);
    ZRT_FIELD(field);
    ZRT_FIELD(mValue).NotSerialized();
    ZRT_FIELD(cached).NotSerialized();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EventDelegate, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(mTarget).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMethodName).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mParameters).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(oneShot);
    ZRT_FIELD(mCachedCallback).Private().NotSerialized();
    ZRT_FIELD(mRawDelegate).Private().NotSerialized();
    ZRT_FIELD(mCached).Private().NotSerialized();
    ZRT_FIELD(mArgs).Private().NotSerialized();
    ZRT_METHOD_OVERLOAD(Execute, bool());
    ZRT_METHOD(Clear);
ZRT_END_CLASS()

namespace
{
bool IsNullOrEmpty(const zrt::String* text)
{
    return text == nullptr || text->Length() == 0;
}

std::string TypeText(const zrt::Class* klass)
{
    return klass != nullptr ? klass->GetFullName() : zrt::GetCoreClasses().voidClass->GetFullName();
}

// The behaviour a callback's target is, or null.
MonoBehaviour* TargetBehaviour(const EventDelegate::Callback* callback)
{
    zrt::Object* target = callback->target();
    if (target == nullptr || !target->IsInstanceOf(zrt::ClassOf<MonoBehaviour>()))
        return nullptr;
    return static_cast<MonoBehaviour*>(target);
}

} // namespace

// ---- Callback ----

EventDelegate::Callback* EventDelegate::Callback::New(Function function, zrt::Object* target)
{
    Callback* callback = zrt::New<Callback>();
    callback->m_Function = function;
    callback->m_target = target;
    return callback;
}

EventDelegate::Callback* EventDelegate::Callback::New(zrt::Object* target, const std::string& methodName)
{
    zrt::RaiseIfNull(target);
    zrt::Method* found =
        target->GetClass()->GetMethodFromName(methodName.c_str(), 0, zrt::kSearchInstanceOnly);
    if (found == nullptr)
    {
        ZemraEngine::Debug::LogError("No method '" + methodName + "' without parameters on " +
                                     target->GetClass()->GetFullName());
        return nullptr;
    }
    return ForMethod(target, found);
}

EventDelegate::Callback* EventDelegate::Callback::ForMethod(zrt::Object* target, zrt::Method* record)
{
    Callback* callback = zrt::New<Callback>();
    callback->method = record;
    callback->m_target = target;
    return callback;
}

std::string EventDelegate::Callback::methodName() const
{
    return method != nullptr ? std::string(methodRecord()->GetName()) : std::string();
}

void EventDelegate::Callback::Invoke()
{
    if (m_Function != nullptr)
        m_Function(m_target);
    else if (method != nullptr)
        zrt::CallMethod(methodRecord(), m_target, nullptr);
}

bool EventDelegate::Callback::Equals(const Callback* a, const Callback* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->m_Function == b->m_Function && a->method == b->method && a->m_target == b->m_target;
}

// ---- Parameter ----

EventDelegate::Parameter* EventDelegate::Parameter::New()
{
    return zrt::New<Parameter>();
}

EventDelegate::Parameter* EventDelegate::Parameter::New(ZemraEngine::Object* obj, const std::string& field)
{
    Parameter* parameter = New();
    parameter->obj = obj;
    parameter->field = zrt::String::New(field);
    return parameter;
}

EventDelegate::Parameter* EventDelegate::Parameter::NewValue(zrt::Object* value)
{
    Parameter* parameter = New();
    parameter->mValue = value;
    return parameter;
}

zrt::Object* EventDelegate::Parameter::value()
{
    if (mValue != nullptr)
        return mValue;
    if (!cached)
    {
        cached = true;
        propInfo = nullptr;
        fieldInfo = nullptr;
        if (ZemraEngine::Object::Alive(obj) && !IsNullOrEmpty(field))
        {
            const std::string name = field->ToUTF8();
            propInfo = DataMembers::FindGetter(obj->GetClass(), name);
            if (propInfo == nullptr)
                fieldInfo = DataMembers::FindField(obj->GetClass(), name);
        }
    }
    if (propInfo != nullptr)
        return zrt::CallMethod(propInfo, obj, nullptr);
    if (fieldInfo != nullptr)
        return DataMembers::GetField(fieldInfo, obj);
    return ZemraEngine::Object::Alive(obj) ? obj : nullptr;
}

zrt::Class* EventDelegate::Parameter::type()
{
    if (mValue != nullptr)
        return mValue->GetClass();
    if (!ZemraEngine::Object::Alive(obj))
        return nullptr;
    return obj->GetClass();
}

// ---- Entry ----

EventDelegate* EventDelegate::New()
{
    return zrt::New<EventDelegate>();
}

EventDelegate* EventDelegate::New(Callback* call)
{
    EventDelegate* entry = New();
    entry->SetCallback(call);
    return entry;
}

EventDelegate* EventDelegate::New(MonoBehaviour* target, const std::string& methodName)
{
    EventDelegate* entry = New();
    entry->Set(target, methodName);
    return entry;
}

void EventDelegate::DropResolution()
{
    mCachedCallback = nullptr;
    mRawDelegate = false;
    mCached = false;
    mMethod = nullptr;
    mParameters = nullptr;
}

void EventDelegate::set_target(MonoBehaviour* value)
{
    mTarget = value;
    DropResolution();
}

void EventDelegate::set_methodName(const std::string& value)
{
    mMethodName = zrt::String::New(value);
    DropResolution();
}

zrt::Array<EventDelegate::Parameter*>* EventDelegate::parameters()
{
    if (!mCached)
        Cache();
    return mParameters;
}

bool EventDelegate::isValid()
{
    if (!mCached)
        Cache();
    if (mRawDelegate && mCachedCallback != nullptr)
        return true;
    return ZemraEngine::Object::Alive(mTarget) && !IsNullOrEmpty(mMethodName);
}

bool EventDelegate::isEnabled()
{
    if (!mCached)
        Cache();
    if (mRawDelegate && mCachedCallback != nullptr)
        return true;
    if (!ZemraEngine::Object::Alive(mTarget))
        return false;
    return mTarget->enabled();
}

void EventDelegate::Set(MonoBehaviour* target, const std::string& methodName)
{
    Clear();
    mTarget = target;
    mMethodName = zrt::String::New(methodName);
}

void EventDelegate::SetCallback(Callback* call)
{
    Clear();
    if (!IsValid(call))
        return;
    mTarget = TargetBehaviour(call);
    // A callable without a method record has no name to resolve: it can only run directly.
    if (!ZemraEngine::Object::Alive(mTarget) || call->methodRecord() == nullptr)
    {
        mRawDelegate = true;
        mCachedCallback = call;
        mMethodName = nullptr;
        return;
    }
    mMethodName = zrt::String::New(call->methodName());
    mRawDelegate = false;
    // Kept so that resolution stops at it: code may name any registered method, while an entry
    // read from data (which has no callable) reaches only the methods marked for data.
    mCachedCallback = call;
}

void EventDelegate::Clear()
{
    DropResolution();
    mTarget = nullptr;
    mMethodName = nullptr;
    mArgs = nullptr;
}

void EventDelegate::Cache()
{
    mCached = true;
    if (mRawDelegate)
        return;
    if (mCachedCallback != nullptr &&
        ZemraEngine::Object::Equals(TargetBehaviour(mCachedCallback), mTarget) &&
        mCachedCallback->method != nullptr && mMethodName != nullptr &&
        mMethodName->Equals(mCachedCallback->methodName().c_str()))
        return;
    if (!ZemraEngine::Object::Alive(mTarget) || IsNullOrEmpty(mMethodName))
        return;

    const std::string name = mMethodName->ToUTF8();
    const std::string typeName = mTarget->GetClass()->GetFullName();
    mMethod = nullptr;
    for (const zrt::Class* klass = mTarget->GetClass(); klass != nullptr && mMethod == nullptr;
         klass = klass->GetParent())
        mMethod = DataMembers::FindDeclaredMethod(klass, name);

    if (mMethod == nullptr)
    {
        ZemraEngine::Debug::LogError("Could not find method '" + name + "' on " + typeName, mTarget);
        return;
    }
    if (mMethod->GetReturnType()->GetCode() != zrt::kTypeVoid)
    {
        ZemraEngine::Debug::LogError(typeName + "." + name + " must have a 'void' return type.", mTarget);
        return;
    }
    const int32_t count = mMethod->GetParamCount();
    if (count == 0)
    {
        mCachedCallback = Callback::ForMethod(mTarget, mMethod);
        mArgs = nullptr;
        mParameters = nullptr;
        return;
    }
    mCachedCallback = nullptr;
    if (mParameters == nullptr || mParameters->Length() != count)
    {
        mParameters = zrt::Array<Parameter*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*mParameters)[i] = Parameter::New();
    }
    for (int32_t i = 0; i < count; ++i)
        if ((*mParameters)[i] != nullptr)
            (*mParameters)[i]->expectedType = mMethod->GetParamType(i)->GetClass();
}

bool EventDelegate::Execute()
{
    if (!mCached)
        Cache();
    if (mCachedCallback != nullptr)
    {
        mCachedCallback->Invoke();
        return true;
    }
    if (mMethod == nullptr)
        return false;

    const int32_t count = mParameters != nullptr ? mParameters->Length() : 0;
    if (mArgs == nullptr || mArgs->Length() != count)
        mArgs = zrt::Array<zrt::Object*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Parameter* binding = (*mParameters)[i];
        (*mArgs)[i] = binding != nullptr ? binding->value() : nullptr;
    }

    // Only an argument that does not fit is caught here; what the method raises goes on to
    // the caller.
    zrt::ConvertedArguments converted;
    bool fits = true;
    try
    {
        zrt::ConvertArguments(mMethod, count > 0 ? mArgs->begin() : nullptr, count, converted);
    }
    catch (const zrt::ManagedException& error)
    {
        if (!error.GetException()->IsInstanceOf(zrt::GetCoreClasses().argumentException))
            throw;
        LogCallError(error.GetException());
        fits = false;
    }
    if (fits)
        zrt::CallMethod(mMethod, mTarget, converted.pointers);
    for (int32_t i = 0; i < count; ++i)
        (*mArgs)[i] = nullptr;
    return true;
}

void EventDelegate::LogCallError(zrt::Exception* error)
{
    std::string text = "Error calling ";
    if (!ZemraEngine::Object::Alive(mTarget))
        text += mMethod->GetName();
    else
        text += mTarget->GetClass()->GetFullName() + "." + mMethod->GetName();
    text += ": " + error->GetMessage();
    text += "\n  Expected: ";
    const int32_t params = mMethod->GetParamCount();
    if (params == 0)
        text += "no arguments";
    for (int32_t i = 0; i < params; ++i)
        text += (i > 0 ? ", " : "") + mMethod->GetParamType(i)->GetName();
    text += "\n  Received: ";
    const int32_t bindings = mParameters != nullptr ? mParameters->Length() : 0;
    if (bindings == 0)
        text += "no arguments";
    for (int32_t i = 0; i < bindings; ++i)
    {
        Parameter* binding = (*mParameters)[i];
        text += (i > 0 ? ", " : "") + TypeText(binding != nullptr ? binding->type() : nullptr);
    }
    text += "\n";
    ZemraEngine::Debug::LogError(text);
}

bool EventDelegate::EqualsCallback(const Callback* callback) const
{
    if (Callback::Equals(callback, mCachedCallback))
        return true;
    // A function has no name, so it matches only as the same callable.
    if (callback->methodRecord() == nullptr || mMethodName == nullptr)
        return false;
    return ZemraEngine::Object::Equals(mTarget, TargetBehaviour(callback)) &&
           mMethodName->Equals(callback->methodName().c_str());
}

bool EventDelegate::EqualsEntry(const EventDelegate* other) const
{
    return ZemraEngine::Object::Equals(mTarget, other->mTarget) &&
           zrt::String::Equals(mMethodName, other->mMethodName);
}

bool EventDelegate::Equals(zrt::Object* other)
{
    if (other == nullptr)
        return !isValid();
    if (other->IsInstanceOf(zrt::ClassOf<Callback>()))
        return EqualsCallback(static_cast<Callback*>(other));
    if (other->IsInstanceOf(zrt::ClassOf<EventDelegate>()))
        return EqualsEntry(static_cast<EventDelegate*>(other));
    return false;
}

int32_t EventDelegate::GetHashCode() const
{
    static const int32_t s_Hash = ScriptText::TextHash("EventDelegate");
    return s_Hash;
}

std::string EventDelegate::ToString()
{
    if (!ZemraEngine::Object::Alive(mTarget))
        return mRawDelegate ? "[delegate]" : "";
    const std::string typeName = ScriptText::ShortClassName(mTarget->GetClass());
    if (IsNullOrEmpty(mMethodName))
        return typeName + "/[delegate]";
    return typeName + "/" + mMethodName->ToUTF8();
}

// ---- Lists ----

void EventDelegate::Execute(zrt::List<EventDelegate*>* list)
{
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->Count();)
    {
        EventDelegate* del = (*list)[i];
        if (del == nullptr)
        {
            ++i;
            continue;
        }
        try
        {
            (void)del->Execute();
        }
        catch (const zrt::ManagedException& error)
        {
            zrt::Exception* exception = error.GetException();
            if (exception->inner_exception != nullptr)
                exception = exception->inner_exception;
            ZemraEngine::Debug::LogError(exception->GetMessage());
        }
        catch (const std::exception& error)
        {
            ZemraEngine::Debug::LogError(error.what());
        }
        if (i >= list->Count())
            break;
        // The call changed the list: whatever moved into this place runs next.
        if ((*list)[i] != del)
            continue;
        if (del->oneShot)
            list->RemoveAt(i);
        else
            ++i;
    }
}

bool EventDelegate::IsValid(zrt::List<EventDelegate*>* list)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0, count = list->Count(); i < count; ++i)
    {
        EventDelegate* del = (*list)[i];
        if (del != nullptr && del->isValid())
            return true;
    }
    return false;
}

EventDelegate* EventDelegate::Set(zrt::List<EventDelegate*>* list, Callback* callback)
{
    if (list == nullptr)
        return nullptr;
    EventDelegate* del = New(callback);
    list->Clear();
    list->Add(del);
    return del;
}

void EventDelegate::Set(zrt::List<EventDelegate*>* list, EventDelegate* del)
{
    if (list == nullptr)
        return;
    list->Clear();
    list->Add(del);
}

EventDelegate* EventDelegate::Add(zrt::List<EventDelegate*>* list, Callback* callback, bool oneShot)
{
    if (list == nullptr)
    {
        ZemraEngine::Debug::LogWarning("Attempting to add a callback to a list that's null");
        return nullptr;
    }
    const int32_t index = IndexOfEqual(list, callback);
    if (index >= 0)
        return (*list)[index];
    EventDelegate* del = New(callback);
    del->oneShot = oneShot;
    list->Add(del);
    return del;
}

void EventDelegate::Add(zrt::List<EventDelegate*>* list, EventDelegate* ev)
{
    zrt::RaiseIfNull(ev);
    Add(list, ev, ev->oneShot);
}

void EventDelegate::Add(zrt::List<EventDelegate*>* list, EventDelegate* ev, bool oneShot)
{
    zrt::RaiseIfNull(ev);
    if (ev->mRawDelegate || !ZemraEngine::Object::Alive(ev->mTarget) || IsNullOrEmpty(ev->mMethodName))
    {
        Add(list, ev->mCachedCallback, oneShot);
        return;
    }
    if (list == nullptr)
    {
        ZemraEngine::Debug::LogWarning("Attempting to add a callback to a list that's null");
        return;
    }
    if (IndexOfEqual(list, ev) >= 0)
        return;
    EventDelegate* copy = New(ev->mTarget, ev->mMethodName->ToUTF8());
    copy->oneShot = oneShot;
    if (ev->mParameters != nullptr && ev->mParameters->Length() > 0)
    {
        copy->mParameters = zrt::Array<Parameter*>::New(ev->mParameters->Length());
        for (int32_t i = 0; i < ev->mParameters->Length(); ++i)
            (*copy->mParameters)[i] = (*ev->mParameters)[i];
    }
    list->Add(copy);
}

int32_t EventDelegate::IndexOfEqual(zrt::List<EventDelegate*>* list, zrt::Object* other)
{
    for (int32_t i = 0, count = list->Count(); i < count; ++i)
    {
        EventDelegate* del = (*list)[i];
        if (del != nullptr && del->Equals(other))
            return i;
    }
    return -1;
}

bool EventDelegate::RemoveEqual(zrt::List<EventDelegate*>* list, zrt::Object* other)
{
    if (list == nullptr)
        return false;
    const int32_t index = IndexOfEqual(list, other);
    if (index < 0)
        return false;
    list->RemoveAt(index);
    return true;
}
