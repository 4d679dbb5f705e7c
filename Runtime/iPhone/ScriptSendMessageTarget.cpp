#include "Runtime/iPhone/ScriptSendMessageTarget.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/SendMessageScripts.h"

namespace
{
MonoBehaviour* BehaviourOf(Object* object)
{
    return object && object->GetClassID() == ClassID(MonoBehaviour) ? static_cast<MonoBehaviour*>(object)
                                                                    : nullptr;
}

class ScriptSendMessageTarget final : public SendMessageScripts
{
public:
    int32_t FindActiveGameObject(const std::string& nameOrPath) override
    {
        if (nameOrPath.empty())
            return 0;
        Zemra::Transform* transform = Zemra::FindActiveGameObjectByPath(nameOrPath.c_str());
        return transform ? transform->GetGameObjectInstanceID() : 0;
    }
    bool GameObjectExists(int32_t gameObject) override { return GameObjectOf(gameObject) != nullptr; }
    int GetComponentCount(int32_t gameObject) override
    {
        Zemra::GameObject* object = GameObjectOf(gameObject);
        return object ? object->GetComponentCount() : 0;
    }
    int32_t GetScriptBehaviourAt(int32_t gameObject, int index) override
    {
        Zemra::GameObject* object = GameObjectOf(gameObject);
        if (!object || index < 0 || index >= object->GetComponentCount() ||
            object->GetComponentClassIDAtIndex(index) != ClassID(MonoBehaviour))
            return 0;
        MonoBehaviour* behaviour = BehaviourOf(object->GetComponentAtIndex(index));
        return behaviour && behaviour->GetInstance() ? behaviour->GetInstanceID() : 0;
    }
    bool ClassHasMethod(int32_t behaviour, const std::string& method) override
    {
        MonoBehaviour* script = BehaviourOf(FindObjectNoLock(behaviour));
        return script && script->FindMethod(method.c_str()) != kScriptingMethodNone;
    }
    void InvokeWithString(int32_t behaviour, const std::string& method, const std::string& argument) override
    {
        MonoBehaviour* script = BehaviourOf(FindObjectNoLock(behaviour));
        ScriptingMethodPtr found = script ? script->FindMethod(method.c_str()) : kScriptingMethodNone;
        if (found)
            script->CallMethod(found, Scripting::StringNew(argument.c_str()));
    }

private:
    static Zemra::GameObject* GameObjectOf(int32_t instanceId)
    {
        Object* object = FindObjectNoLock(instanceId);
        return object && object->GetClassID() == ClassID(GameObject) ? static_cast<Zemra::GameObject*>(object)
                                                                     : nullptr;
    }
};
} // namespace

// Without the device area's state there is no slot to fill, so no target is made.
void InstallScriptSendMessageTarget()
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return;
    if (area->scriptSendMessageTarget == nullptr)
        area->scriptSendMessageTarget = std::make_unique<ScriptSendMessageTarget>();
    SetSendMessageScripts(area->scriptSendMessageTarget.get());
}

void RemoveScriptSendMessageTarget()
{
    SetSendMessageScripts(nullptr);
    if (DeviceState* area = GetDeviceState())
        area->scriptSendMessageTarget.reset();
}
