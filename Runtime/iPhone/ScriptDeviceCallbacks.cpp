#include "Runtime/iPhone/ScriptDeviceCallbacks.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/GameCenter.h"

#include <cstdint>

namespace
{
class ScriptGameCenterTarget final : public GameCenterScripts
{
public:
    void InvokeStatic(const char* methodName) override
    {
        ScriptingMethodPtr method = Find(methodName, 0);
        if (method == kScriptingMethodNone)
            return;
        ScriptingInvocation(method).Invoke();
    }

    // The answer is a success flag or a count: a method taking a bool gets it as a bool.
    void InvokeStaticWithInt(const char* methodName, int32_t value) override
    {
        ScriptingMethodPtr method = Find(methodName, 1);
        if (method == kScriptingMethodNone)
            return;
        ScriptingInvocation invocation(method);
        const zrt::Type* parameter = method->GetParamType(0);
        if (parameter != nullptr && parameter->GetCode() == zrt::kTypeBoolean)
            invocation.Arguments().AddBoolean(value != 0);
        else
            invocation.Arguments().AddInt(value);
        invocation.Invoke();
    }

private:
    static ScriptingMethodPtr Find(const char* methodName, int32_t parameterCount)
    {
        ScriptingClassPtr klass = GetCoreScriptingClasses().gameCenterPlatform;
        if (klass == nullptr || methodName == nullptr)
            return kScriptingMethodNone;
        return Scripting::ClassGetMethodFromName(klass, methodName, parameterCount, zrt::kSearchStaticOnly);
    }
};
} // namespace

void InvokeApplicationEventScript(const char* className, const char* methodName)
{
    ScriptingMethodPtr method = Scripting::FindMethodByName(ZEMRA_ENGINE_DLL, ZEMRA_ENGINE_NS, className,
                                                            methodName, zrt::kSearchStaticOnly);
    if (method != kScriptingMethodNone)
        ScriptingInvocation(method).Invoke();
}

void InstallScriptDeviceCallbacks()
{
    // Without the device area's state there is no slot to fill, so no target is made.
    if (DeviceState* area = GetDeviceState())
    {
        if (area->scriptGameCenterTarget == nullptr)
            area->scriptGameCenterTarget = std::make_unique<ScriptGameCenterTarget>();
        SetGameCenterScripts(area->scriptGameCenterTarget.get());
    }
    SetApplicationEventInvoker(&InvokeApplicationEventScript);
}

void RemoveScriptDeviceCallbacks()
{
    SetGameCenterScripts(nullptr);
    SetApplicationEventInvoker(nullptr);
    if (DeviceState* area = GetDeviceState())
        area->scriptGameCenterTarget.reset();
}
