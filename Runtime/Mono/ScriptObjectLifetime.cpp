#include "Runtime/Mono/ScriptObjectLifetime.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>

namespace
{
MonoBehaviour* NewScriptableBehaviour()
{
    return static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
}

zrt::Object* Finish(MonoBehaviour* behaviour)
{
    behaviour->ResetAndAwake();
    return behaviour->GetInstance();
}
} // namespace

void DisableBehavioursOfGameObject(Zemra::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), ClassID(Behaviour)))
            if (auto* behaviour = static_cast<Zemra::Behaviour*>(gameObject.GetComponentAtIndex(i)))
                behaviour->SetEnabled(false);
}

Zemra::Behaviour* GetBehaviourFromReference(Object* object)
{
    return object && object->IsDerivedFromClassID(ClassID(Behaviour)) ? static_cast<Zemra::Behaviour*>(object)
                                                                      : nullptr;
}

void DestroyObjectFromScript(int32_t instanceId, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString(
            "Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if "
            "you really want to destroy something in edit mode. Since this will destroy objects "
            "permanently.");
        return;
    }
    Object* object = instanceId != 0 ? PPtrToObject(instanceId) : nullptr;
    if (!object)
        return;
    if (delay <= 0.0f)
    {
        if (Zemra::Behaviour* behaviour = GetBehaviourFromReference(object))
            behaviour->SetEnabled(false);
        else if (object->IsDerivedFromClassID(ClassID(GameObject)))
        {
            // Switching behaviours off may destroy things: the children are listed first and
            // looked up again by instance ID.
            auto* gameObject = static_cast<Zemra::GameObject*>(object);
            std::vector<int32_t> children;
            if (Zemra::Transform* transform = gameObject->QueryTransform())
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Zemra::Transform* child = transform->GetChild(i))
                        children.push_back(child->GetGameObjectInstanceID());
            DisableBehavioursOfGameObject(*gameObject);
            for (int32_t child : children)
                if (Object* childObject = PPtrToObject(child))
                    DisableBehavioursOfGameObject(*static_cast<Zemra::GameObject*>(childObject));
        }
        object = PPtrToObject(instanceId);
        if (!object)
            return;
    }
    Zemra::DestroyObjectDelayed(object, delay);
}

void DestroyObjectFromScriptImmediate(Object* object)
{
    Zemra::DestroyObjectHighLevel(object, false);
}

zrt::Object* CreateScriptableObjectFromType(zrt::Object* systemType)
{
    ScriptingClassPtr klass = Scripting::ClassFromSystemType(systemType);
    if (!klass)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    behaviour->SetScriptFromClass(klass);
    return Finish(behaviour);
}

zrt::Object* CreateScriptableObjectFromName(const char* className)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoScript* script = manager ? manager->FindScriptByClassName(className) : nullptr;
    if (!script)
    {
        ErrorString(FormatString(
            "Instance of %s couldn't be created because there is no script with that name.", className));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                         "ScriptableObject.",
                         className));
        return nullptr;
    }
    if (!script->GetClass())
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created. All script needs to successfully compile "
                         "first!",
                         className));
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    behaviour->SetScript(script->GetInstanceID());
    return Finish(behaviour);
}

void CreateScriptableObjectForManagedInstance(zrt::Object* managed)
{
    if (!managed || GetInstanceIDFromScriptingWrapper(managed) != 0)
        return;
    ScriptingClassPtr klass = Scripting::ObjectGetClass(managed);
    const char* nameSpace = Scripting::ClassGetNamespace(klass);
    const char* name = Scripting::ClassGetName(klass);
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method "
                               "instead of new %s.",
                               nameSpace, *nameSpace ? "." : "", name, name));
    MonoBehaviour* behaviour = NewScriptableBehaviour();
    behaviour->SetScriptFromClass(klass, managed);
    behaviour->ResetAndAwake();
}
