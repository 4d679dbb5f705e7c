#include "scripting-api/ZemraEngine/CoreTypes.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

#include <string>

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(ScriptableObject, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SerializeField, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SerializePrivateVariables, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(HideInInspector, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(CallableFromData, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(RequireComponent, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(DisallowMultipleComponent, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(ExecuteInEditMode, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_INTERFACE(ISerializationCallbackReceiver, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ABSTRACT_METHOD(OnBeforeSerialize, void());
    ZRT_ABSTRACT_METHOD(OnAfterDeserialize, void());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(RectOffset, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()

RectOffset* RectOffset::New()
{
    RectOffset* offset = zrt::New<RectOffset>();
    offset->Init();
    return offset;
}

void RectOffset::Init()
{
    EngineCall<"RectOffset::Init", void(RectOffset*)>(this);
}

void RectOffset::Finalize()
{
    EngineCall<"RectOffset::Cleanup", void(RectOffset*)>(this);
}

int32_t RectOffset::left()
{
    return EngineCall<"RectOffset::get_left", int32_t(RectOffset*)>(this);
}

void RectOffset::set_left(int32_t value)
{
    EngineCall<"RectOffset::set_left", void(RectOffset*, int32_t)>(this, value);
}

int32_t RectOffset::right()
{
    return EngineCall<"RectOffset::get_right", int32_t(RectOffset*)>(this);
}

void RectOffset::set_right(int32_t value)
{
    EngineCall<"RectOffset::set_right", void(RectOffset*, int32_t)>(this, value);
}

int32_t RectOffset::top()
{
    return EngineCall<"RectOffset::get_top", int32_t(RectOffset*)>(this);
}

void RectOffset::set_top(int32_t value)
{
    EngineCall<"RectOffset::set_top", void(RectOffset*, int32_t)>(this, value);
}

int32_t RectOffset::bottom()
{
    return EngineCall<"RectOffset::get_bottom", int32_t(RectOffset*)>(this);
}

void RectOffset::set_bottom(int32_t value)
{
    EngineCall<"RectOffset::set_bottom", void(RectOffset*, int32_t)>(this, value);
}

int32_t RectOffset::horizontal()
{
    return EngineCall<"RectOffset::get_horizontal", int32_t(RectOffset*)>(this);
}

int32_t RectOffset::vertical()
{
    return EngineCall<"RectOffset::get_vertical", int32_t(RectOffset*)>(this);
}

Rect RectOffset::Remove(const Rect& rect)
{
    return EngineCall<"RectOffset::INTERNAL_CALL_Remove", Rect(RectOffset*, const Rect*)>(this, &rect);
}

ZRT_BEGIN_STRUCT(Resolution, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Width).Private();
    ZRT_FIELD(m_Height).Private();
    ZRT_FIELD(m_RefreshRate).Private();
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Keyframe, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Time).Private();
    ZRT_FIELD(m_Value).Private();
    ZRT_FIELD(m_InTangent).Private();
    ZRT_FIELD(m_OutTangent).Private();
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(BoneWeight, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Weight0).Private();
    ZRT_FIELD(m_Weight1).Private();
    ZRT_FIELD(m_Weight2).Private();
    ZRT_FIELD(m_Weight3).Private();
    ZRT_FIELD(m_BoneIndex0).Private();
    ZRT_FIELD(m_BoneIndex1).Private();
    ZRT_FIELD(m_BoneIndex2).Private();
    ZRT_FIELD(m_BoneIndex3).Private();
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(AnimatorStateInfo, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Name).Private();
    ZRT_FIELD(m_Path).Private();
    ZRT_FIELD(m_NormalizedTime).Private();
    ZRT_FIELD(m_Length).Private();
    ZRT_FIELD(m_Tag).Private();
    ZRT_FIELD(m_Loop).Private();
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Particle, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(CacheIndex, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

// Native code copies these as blocks: their sizes are the native records' sizes.
static_assert(sizeof(Keyframe) == 16 && sizeof(AnimatorStateInfo) == 24);

ZRT_BEGIN_CLASS(AttributeHelperEngine, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(GetRequiredComponents);
    ZRT_METHOD(GetParentTypeDisallowingMultipleInclusion);
    ZRT_METHOD(CheckIsEditorScript);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SetupCoroutine, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(InvokeMember);
    ZRT_METHOD(InvokeStatic);
ZRT_END_CLASS()

namespace
{
zrt::Class* ClassOfType(zrt::Object* type)
{
    zrt::Class* klass = type ? zrt::Class::FromTypeObject(type) : nullptr;
    if (!klass)
        zrt::RaiseArgumentException("A type is required");
    return klass;
}

zrt::Object* InvokeByName(zrt::Class* klass, zrt::Object* target, zrt::String* name, zrt::Object* argument,
                          int32_t search)
{
    if (!name)
        zrt::RaiseArgumentException("A method name is required");
    const std::string methodName = zrt::String::ToUTF8(name);
    zrt::Method* method = klass->GetMethodFromName(methodName.c_str(), 1, search);
    if (!method)
        zrt::RaiseMissingMethodException("'%s' has no method %s with one parameter",
                                         klass->GetFullName().c_str(), methodName.c_str());
    zrt::Object* exception = nullptr;
    zrt::Object* arguments[] = {argument};
    zrt::Object* result = zrt::InvokeConvertArgs(method, target, arguments, 1, &exception, true);
    if (exception)
        zrt::Raise(static_cast<zrt::Exception*>(exception));
    return result;
}
} // namespace

std::vector<zrt::Class*> RequireComponent::ClassesOn(const zrt::Class* klass)
{
    return klass->GetAttributeTypeArguments(RequireComponent::StaticClass());
}

zrt::ArrayBase* AttributeHelperEngine::GetRequiredComponents(zrt::Object* type)
{
    std::vector<zrt::Class*> required;
    for (zrt::Class* klass = ClassOfType(type); klass; klass = klass->m_Parent)
    {
        if (!klass->HasAttribute(RequireComponent::StaticClass()))
            continue;
        const std::vector<zrt::Class*> own = RequireComponent::ClassesOn(klass);
        required.insert(required.end(), own.begin(), own.end());
    }
    if (required.empty())
        return nullptr;
    zrt::Object* firstType = required.front()->GetTypeObject();
    zrt::ArrayBase* types = zrt::ArrayBase::New(firstType->GetClass(), int32_t(required.size()));
    auto** elements = static_cast<zrt::Object**>(types->Data());
    for (size_t i = 0; i < required.size(); ++i)
        elements[i] = required[i]->GetTypeObject();
    return types;
}

zrt::Object* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(zrt::Object* type)
{
    const zrt::Class* attribute = DisallowMultipleComponent::StaticClass();
    for (zrt::Class* klass = ClassOfType(type); klass; klass = klass->m_Parent)
        if (klass->HasAttribute(attribute))
            return klass->GetTypeObject();
    return nullptr;
}

bool AttributeHelperEngine::CheckIsEditorScript(zrt::Object* type)
{
    return ClassOfType(type)->HasAttribute(ExecuteInEditMode::StaticClass());
}

zrt::Object* SetupCoroutine::InvokeMember(zrt::Object* target, zrt::String* name, zrt::Object* argument)
{
    if (!target)
        zrt::RaiseNullReferenceException("InvokeMember called on null");
    return InvokeByName(target->GetClass(), target, name, argument, zrt::kSearchInstanceOnly);
}

zrt::Object* SetupCoroutine::InvokeStatic(zrt::Object* type, zrt::String* name, zrt::Object* argument)
{
    return InvokeByName(ClassOfType(type), nullptr, name, argument, zrt::kSearchStaticOnly);
}

void RegisterCoreTypeClasses()
{
    zrt::RegisterClasses<ScriptableObject, SerializeField, SerializePrivateVariables, HideInInspector,
                         CallableFromData, DisallowMultipleComponent, ExecuteInEditMode, RequireComponent,
                         RectOffset, ISerializationCallbackReceiver, Resolution, Keyframe, BoneWeight,
                         AnimatorStateInfo, Particle, CacheIndex, AttributeHelperEngine, SetupCoroutine>();
}
} // namespace ZemraEngine
