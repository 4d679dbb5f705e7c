#include "Runtime/Mono/ScriptLayerSlots.h"

#include "Runtime/GameCode/GameCodeStartup.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingState.h"

#include <memory>

namespace
{
ScriptingClassPtr ToClass(Zemra::ScriptingClassPtr klass)
{
    return static_cast<ScriptingClassPtr>(const_cast<void*>(klass));
}

MonoScript* ScriptOf(int32_t instanceId)
{
    Object* object = instanceId != 0 ? PPtrToObject(instanceId) : nullptr;
    return object && object->GetClassID() == ClassID(MonoScript) ? static_cast<MonoScript*>(object) : nullptr;
}

MonoBehaviour* BehaviourOf(Object* object)
{
    return object && object->GetClassID() == ClassID(MonoBehaviour) ? static_cast<MonoBehaviour*>(object)
                                                                    : nullptr;
}

// A core method of one System.Type argument answering a System.Type or a Type[]; null when
// the method is missing or raised (logged).
zrt::Object* CallTypeHelper(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    if (!method || !klass)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.Arguments().AddObject(Scripting::ClassGetTypeObject(klass));
    return invocation.Invoke();
}

class MonoScriptComponentQueries final : public Zemra::ScriptComponentQueries
{
public:
    int32_t FindMonoScriptForClass(Zemra::ScriptingClassPtr klass) override
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        MonoScript* script = manager && klass ? manager->FindScriptByClass(ToClass(klass)) : nullptr;
        return script ? script->GetInstanceID() : 0;
    }
    int32_t FindMonoScriptByClassName(const char* className) override
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        MonoScript* script = manager && className ? manager->FindScriptByClassName(className) : nullptr;
        return script ? script->GetInstanceID() : 0;
    }
    int32_t GetScriptType(int32_t monoScript) override
    {
        MonoScript* script = ScriptOf(monoScript);
        return script ? script->GetScriptType() : kScriptTypeScriptMissing;
    }
    bool IsEditorScript(int32_t monoScript) override
    {
        MonoScript* script = ScriptOf(monoScript);
        return script && script->IsEditorScript();
    }
    std::string GetMonoScriptName(int32_t monoScript) override
    {
        MonoScript* script = ScriptOf(monoScript);
        return script ? script->GetScriptClassName() : std::string();
    }
    Zemra::ScriptingClassPtr GetMonoScriptClass(int32_t monoScript) override
    {
        MonoScript* script = ScriptOf(monoScript);
        return script ? script->GetClass() : nullptr;
    }
    bool IsSubclassOf(Zemra::ScriptingClassPtr klass, Zemra::ScriptingClassPtr base) override
    {
        return klass && base && Scripting::ClassIsSubclassOf(ToClass(klass), ToClass(base));
    }
    std::string GetClassName(Zemra::ScriptingClassPtr klass) override
    {
        return klass ? Scripting::ClassGetName(ToClass(klass)) : "";
    }
    std::string GetClassNamespace(Zemra::ScriptingClassPtr klass) override
    {
        return klass ? Scripting::ClassGetNamespace(ToClass(klass)) : "";
    }
    Zemra::ScriptingClassPtr GetClassForNativeClass(int32_t classId) override
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (!manager || classId < 0 || size_t(classId) >= manager->GetClassIDTableSize())
            return nullptr;
        return manager->GetScriptingClassForClassID(classId);
    }
    Zemra::ScriptingClassPtr
    GetParentTypeDisallowingMultipleInclusion(Zemra::ScriptingClassPtr klass) override
    {
        zrt::Object* type = CallTypeHelper(
            GetCoreScriptingClasses().getParentTypeDisallowingMultipleInclusion, ToClass(klass));
        return Scripting::ClassFromSystemType(type);
    }
    bool GetScriptRequiredComponents(Zemra::ScriptingClassPtr klass,
                                     std::vector<Zemra::ScriptingClassPtr>* out) override
    {
        auto* types = static_cast<zrt::ArrayBase*>(
            CallTypeHelper(GetCoreScriptingClasses().getRequiredComponents, ToClass(klass)));
        if (!types)
            return false;
        for (int32_t i = 0; i < Scripting::ArrayLength(types); ++i)
            out->push_back(Scripting::ClassFromSystemType(Scripting::ArrayGetObject(types, i)));
        return true;
    }
    Zemra::ScriptingClassPtr GetBehaviourScriptClass(Zemra::Component& behaviour) override
    {
        MonoBehaviour* script = BehaviourOf(&behaviour);
        return script ? script->GetClass() : nullptr;
    }
    Zemra::ScriptingClassPtr GetBehaviourInstanceClass(Zemra::Component& behaviour) override
    {
        MonoBehaviour* script = BehaviourOf(&behaviour);
        zrt::Object* instance = script ? script->GetInstance() : nullptr;
        return instance ? Scripting::ObjectGetClass(instance) : nullptr;
    }
    void SetBehaviourScript(Zemra::Component& behaviour, int32_t monoScript) override
    {
        if (MonoBehaviour* script = BehaviourOf(&behaviour))
            script->SetScript(monoScript);
    }
    void SetBehaviourScriptFromClass(Zemra::Component& behaviour, Zemra::ScriptingClassPtr klass) override
    {
        if (MonoBehaviour* script = BehaviourOf(&behaviour))
            script->SetScriptFromClass(ToClass(klass));
    }
    bool WasToldWillDestroy(Zemra::Component& behaviour) override
    {
        MonoBehaviour* script = BehaviourOf(&behaviour);
        return script && script->IsDestroying();
    }
};

} // namespace

namespace
{
void SendReapplyDrivenPropertiesToScripts(Zemra::UI::RectTransform& rect)
{
    // Only once a scripting manager has opened the script images.
    if (GetMonoManagerPtr() == nullptr)
        return;
    ScriptingMethodPtr method =
        Scripting::FindMethodByName(ZEMRA_ENGINE_DLL, ZEMRA_ENGINE_NS, "RectTransform",
                                    "SendReapplyDrivenProperties", zrt::kSearchStaticOnly);
    if (method == kScriptingMethodNone)
        return;
    ScriptingInvocation invocation(method);
    invocation.logInstanceID = rect.GetInstanceID();
    invocation.Arguments().AddObject(ScriptingObjectFromNative(&rect));
    invocation.Invoke();
}
} // namespace

void InstallScriptLayerSlots()
{
    // The slots belong to the game code's running state: a run without that area has none to fill.
    if (!Zemra::IsGameCodeStateRunning())
        return;
    // The queries belong to the bridge's running state; its stop hands the slot back first.
    if (ScriptingState* state = EnsureScriptingState())
    {
        state->componentQueries = std::make_unique<MonoScriptComponentQueries>();
        Zemra::SetScriptComponentQueries(state->componentQueries.get());
    }
    Zemra::UI::SetReapplyDrivenPropertiesHook(&SendReapplyDrivenPropertiesToScripts);
}

void RemoveScriptLayerSlots()
{
    Zemra::UI::SetReapplyDrivenPropertiesHook(nullptr);
    Zemra::SetScriptComponentQueries(nullptr);
    if (ScriptingState* state = GetScriptingState())
        state->componentQueries.reset();
}
