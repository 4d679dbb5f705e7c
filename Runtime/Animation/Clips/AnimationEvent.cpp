#include "Runtime/Animation/Clips/AnimationEvent.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

namespace Zemra
{
namespace
{

// The native event a script AnimationEvent object stands for (its first field).
AnimationEvent*& EventSlotOf(zrt::Object* wrapper)
{
    return *reinterpret_cast<AnimationEvent**>(reinterpret_cast<char*>(wrapper) + sizeof(zrt::Object));
}

// The one argument of an event function, chosen by its parameter's class; false when the
// class is none the events can pass.
bool ChooseArgument(AnimationEvent& event, ScriptingClassPtr parameter, void*& argument,
                    zrt::Object*& eventWrapper)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (parameter == nullptr)
        return false;
    if (parameter == core.floatSingle)
        argument = &event.floatParameter;
    else if (parameter == core.int_32)
        argument = &event.intParameter;
    else if (parameter == core.systemString)
        argument = Scripting::StringNew(event.data.c_str());
    else if (parameter == core.animationEvent)
    {
        // A new script object without its constructor: it does not own the clip's event.
        eventWrapper = Scripting::ObjectNew(parameter);
        EventSlotOf(eventWrapper) = &event;
        argument = eventWrapper;
    }
    else if (core.engineObject != nullptr && Scripting::ClassIsSubclassOf(parameter, core.engineObject))
        argument = ScriptingObjectFromInstanceID(event.objectReferenceParameter.GetInstanceID());
    else if (Scripting::ClassIsEnum(parameter))
        argument = &event.intParameter;
    else
        return false;
    return true;
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState* stateSender, Component& target)
{
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // By index: a function may add components to the game object.
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        if (gameObject->GetComponentClassIDAtIndex(index) != ClassID(MonoBehaviour))
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject->GetComponentAtIndex(index));
        zrt::Object* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour->FindMethod(event.functionName.c_str());
        if (method == kScriptingMethodNone)
            continue;
        void* argument = nullptr;
        zrt::Object* eventWrapper = nullptr;
        const int32_t parameters = Scripting::MethodGetParamCount(method);
        if (parameters > 1 ||
            (parameters == 1 &&
             !ChooseArgument(event, Scripting::ClassFromType(Scripting::MethodGetParamType(method, 0)),
                             argument, eventWrapper)))
        {
            ErrorStringObject(
                FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have "
                             "either 0 or 1 parameters and the parameter can only be: string, float, "
                             "int, enum, Object and AnimationEvent.",
                             Scripting::MethodGetName(method), behaviour->GetScriptClassName().c_str()),
                behaviour->GetInstanceID());
            continue;
        }
        const int32_t instanceID = behaviour->GetInstanceID();
        const int32_t disallowImmediateDestroy = GetDisallowImmediateDestroy();
        SetDisallowImmediateDestroy(1);
        event.stateSender = stateSender;
        void* arguments[] = {argument};
        zrt::Object* exception = nullptr;
        zrt::Object* result =
            Scripting::InvokeMethod(method, instance, parameters == 1 ? arguments : nullptr, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, instanceID, "");
        SetDisallowImmediateDestroy(disallowImmediateDestroy);
        if (result != nullptr && GetCachedPtrFromScriptingWrapper(instance) != nullptr)
            behaviour->StartCoroutineManaged(method, result);
        event.stateSender = nullptr;
        if (eventWrapper != nullptr)
            EventSlotOf(eventWrapper) = nullptr;
    }
    return true;
}

void AnimationClip::FireAnimationEvents(float from, float to, Component& target)
{
    if (from == to || m_Events.empty())
        return;
    // By index against the live list: a function may change the clip.
    const auto fireWhere = [&](auto test)
    {
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (test(m_Events[i].time))
                (void)FireAnimationEvent(m_Events[i], nullptr, target);
    };
    if (from < to)
    {
        if (from == 0.0f && m_Events.front().time == 0.0f)
            (void)FireAnimationEvent(m_Events.front(), nullptr, target);
        fireWhere([&](float time) { return from < time && time <= to; });
    }
    else
    {
        fireWhere([&](float time) { return time > from; });
        // An event at the window's end fires here, as a forward window's would: the next window
        // starts after it. At 0 the next window's start fires it instead.
        fireWhere([&](float time) { return to > 0.0f ? time <= to : time < to; });
    }
}
} // namespace Zemra
