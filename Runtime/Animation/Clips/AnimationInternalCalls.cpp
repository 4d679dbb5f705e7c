#include "Runtime/Animation/Clips/AnimationInternalCalls.h"

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Utilities/Log.h"

#include <iterator>

namespace
{
using Zemra::Animation;
using Zemra::AnimationClip;
using Zemra::AnimationState;
using NativeAnimationEvent = Zemra::AnimationEvent;

// The native record a script object keeps in its first field.
template <class T> T*& NativeRecordSlot(zrt::Object* self)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + sizeof(zrt::Object));
}

template <class T> T& NativeRecordOrThrow(zrt::Object* self, const char* message)
{
    T* record = self != nullptr ? NativeRecordSlot<T>(self) : nullptr;
    if (record == nullptr)
        RaiseNullException("%s", message);
    return *record;
}

NativeAnimationEvent& EventOf(zrt::Object* self)
{
    return NativeRecordOrThrow<NativeAnimationEvent>(self, "Animation Event is out of scope");
}

AnimationState& StateOf(zrt::Object* self)
{
    return NativeRecordOrThrow<AnimationState>(self, "GetRef");
}

// The state's one script object, made (without its constructor) on first request.
zrt::Object* StateWrapper(AnimationState* state)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().animationState;
    if (state == nullptr || klass == nullptr)
        return nullptr;
    return TrackedReferenceWrapperFromNative(state, klass);
}

Animation& AnimationOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Animation>(self);
}

std::string UTF8(zrt::String* text)
{
    return Scripting::StringToUTF8(text);
}

// ---- AnimationEvent -----------------------------------------------------------------------------

void AnimationEvent_Create(zrt::Object* self)
{
    NativeRecordSlot<NativeAnimationEvent>(self) = new NativeAnimationEvent();
}

// The slot is cleared, so a second release frees nothing twice.
void AnimationEvent_Destroy(zrt::Object* self)
{
    if (self == nullptr)
        return;
    NativeAnimationEvent*& slot = NativeRecordSlot<NativeAnimationEvent>(self);
    delete slot;
    slot = nullptr;
}

zrt::String* AnimationEvent_get_data(zrt::Object* self)
{
    return Scripting::StringNew(EventOf(self).data.c_str());
}

void AnimationEvent_set_data(zrt::Object* self, zrt::String* value)
{
    EventOf(self).data = UTF8(value);
}

zrt::String* AnimationEvent_get_stringParameter(zrt::Object* self)
{
    return AnimationEvent_get_data(self);
}

void AnimationEvent_set_stringParameter(zrt::Object* self, zrt::String* value)
{
    AnimationEvent_set_data(self, value);
}

zrt::String* AnimationEvent_get_functionName(zrt::Object* self)
{
    return Scripting::StringNew(EventOf(self).functionName.c_str());
}

void AnimationEvent_set_functionName(zrt::Object* self, zrt::String* value)
{
    EventOf(self).functionName = UTF8(value);
}

float AnimationEvent_get_floatParameter(zrt::Object* self)
{
    return EventOf(self).floatParameter;
}

void AnimationEvent_set_floatParameter(zrt::Object* self, float value)
{
    EventOf(self).floatParameter = value;
}

int32_t AnimationEvent_get_intParameter(zrt::Object* self)
{
    return EventOf(self).intParameter;
}

void AnimationEvent_set_intParameter(zrt::Object* self, int32_t value)
{
    EventOf(self).intParameter = value;
}

float AnimationEvent_get_time(zrt::Object* self)
{
    return EventOf(self).time;
}

void AnimationEvent_set_time(zrt::Object* self, float value)
{
    EventOf(self).time = value;
}

int32_t AnimationEvent_get_messageOptions(zrt::Object* self)
{
    return EventOf(self).messageOptions;
}

void AnimationEvent_set_messageOptions(zrt::Object* self, int32_t value)
{
    EventOf(self).messageOptions = value;
}

zrt::Object* AnimationEvent_get_objectReferenceParameter(zrt::Object* self)
{
    return ScriptingObjectFromInstanceID(EventOf(self).objectReferenceParameter.GetInstanceID());
}

void AnimationEvent_set_objectReferenceParameter(zrt::Object* self, zrt::Object* value)
{
    NativeAnimationEvent& event = EventOf(self);
    Object* object = ScriptingWrapperToNative<Object>(value);
    event.objectReferenceParameter.SetInstanceID(object != nullptr ? object->GetInstanceID() : 0);
}

zrt::Object* AnimationEvent_get_animationState(zrt::Object* self)
{
    return StateWrapper(EventOf(self).stateSender);
}

// ---- AnimationClip ------------------------------------------------------------------------------

void AnimationClip_Internal_CreateAnimationClip(zrt::Object* self)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->Reset();
    if (self != nullptr)
        ConnectScriptingWrapper(self, clip);
    clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

float AnimationClip_get_length(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<AnimationClip>(self)->GetLength();
}

void AnimationClip_SetCurve(zrt::Object* self, zrt::String* relativePath, zrt::Object* type,
                            zrt::String* propertyName, zrt::Object* curve)
{
    AnimationClip& clip = *ScriptingWrapperToNativeOrThrow<AnimationClip>(self);
    if (type == nullptr)
        RaiseNullException("(null)");
    ScriptingClassPtr klass = Scripting::ClassFromSystemType(type);
    const int32_t classID = GetNativeClassIDFromScriptingClass(klass);
    int32_t script = 0;
    if (classID == ClassID(MonoBehaviour))
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoScript* found = manager != nullptr ? manager->FindScriptByClass(klass) : nullptr;
        if (found == nullptr)
        {
            ErrorStringObject("The script class couldn't be found", clip.GetInstanceID());
            return;
        }
        script = found->GetInstanceID();
    }
    const AnimationCurve* native =
        curve != nullptr ? &NativeRecordOrThrow<AnimationCurve>(curve, "GetRef") : nullptr;
    clip.SetCurve(UTF8(relativePath), classID, script, UTF8(propertyName), native);
}

// ---- Animation ----------------------------------------------------------------------------------

void Animation_INTERNAL_CALL_Sample(zrt::Object* self)
{
    AnimationOf(self).Sample();
}

int32_t Animation_get_isPlaying(zrt::Object* self)
{
    return AnimationOf(self).IsPlayingAny() ? 1 : 0;
}

int32_t Animation_IsPlaying(zrt::Object* self, zrt::String* name)
{
    return AnimationOf(self).IsPlaying(UTF8(name)) ? 1 : 0;
}

int32_t Animation_Play(zrt::Object* self, zrt::String* animation, int32_t mode)
{
    return AnimationOf(self).Play(UTF8(animation), mode) ? 1 : 0;
}

void Animation_CrossFade(zrt::Object* self, zrt::String* animation, float fadeLength, int32_t mode)
{
    AnimationOf(self).CrossFade(UTF8(animation), fadeLength, mode);
}

void Animation_AddClip(zrt::Object* self, zrt::Object* clip, zrt::String* newName, int32_t firstFrame,
                       int32_t lastFrame, int32_t addLoopFrame)
{
    Animation& animation = AnimationOf(self);
    AnimationClip* native = ScriptingWrapperToNativeOrThrow<AnimationClip>(clip);
    animation.AddClip(native, UTF8(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

int32_t Animation_PlayDefaultAnimation(zrt::Object* self, int32_t mode)
{
    return AnimationOf(self).PlayDefaultAnimation(mode) ? 1 : 0;
}

zrt::Object* Animation_GetStateAtIndex(zrt::Object* self, int32_t index)
{
    Animation& animation = AnimationOf(self);
    AnimationState* state = animation.GetStateAtIndex(index);
    if (state == nullptr)
        RaiseZemraException("Animation State out of bounds!");
    return StateWrapper(state);
}

int32_t Animation_GetStateCount(zrt::Object* self)
{
    return AnimationOf(self).GetStateCount();
}

// ---- AnimationState -----------------------------------------------------------------------------

float AnimationState_get_time(zrt::Object* self)
{
    return StateOf(self).GetTime();
}

void AnimationState_set_time(zrt::Object* self, float value)
{
    StateOf(self).SetTime(value);
}

float AnimationState_get_speed(zrt::Object* self)
{
    return StateOf(self).GetSpeed();
}

void AnimationState_set_speed(zrt::Object* self, float value)
{
    StateOf(self).SetSpeed(value);
}

float AnimationState_get_length(zrt::Object* self)
{
    return StateOf(self).GetLength();
}

void AnimationState_set_layer(zrt::Object* self, int32_t value)
{
    StateOf(self).SetLayer(value);
}

zrt::Object* AnimationState_get_clip(zrt::Object* self)
{
    return ScriptingObjectFromNative(StateOf(self).GetClip());
}

zrt::String* AnimationState_get_name(zrt::Object* self)
{
    return Scripting::StringNew(StateOf(self).GetName().c_str());
}

const EngineInternalCall kAnimationInternalCalls[] = {
    ZEMRA_ENGINE_CALL(AnimationEvent, Create),
    ZEMRA_ENGINE_CALL(AnimationEvent, Destroy),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_data),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_data),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_stringParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_stringParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_functionName),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_functionName),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_floatParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_floatParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_intParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_intParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_time),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_time),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_messageOptions),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_messageOptions),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_objectReferenceParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, set_objectReferenceParameter),
    ZEMRA_ENGINE_CALL(AnimationEvent, get_animationState),
    ZEMRA_ENGINE_CALL(AnimationClip, Internal_CreateAnimationClip),
    ZEMRA_ENGINE_CALL(AnimationClip, get_length),
    ZEMRA_ENGINE_CALL(AnimationClip, SetCurve),
    ZEMRA_ENGINE_CALL(Animation, INTERNAL_CALL_Sample),
    ZEMRA_ENGINE_CALL(Animation, get_isPlaying),
    ZEMRA_ENGINE_CALL(Animation, IsPlaying),
    ZEMRA_ENGINE_CALL(Animation, Play),
    ZEMRA_ENGINE_CALL(Animation, CrossFade),
    ZEMRA_ENGINE_CALL(Animation, AddClip),
    ZEMRA_ENGINE_CALL(Animation, PlayDefaultAnimation),
    ZEMRA_ENGINE_CALL(Animation, GetStateAtIndex),
    ZEMRA_ENGINE_CALL(Animation, GetStateCount),
    ZEMRA_ENGINE_CALL(AnimationState, get_time),
    ZEMRA_ENGINE_CALL(AnimationState, set_time),
    ZEMRA_ENGINE_CALL(AnimationState, get_speed),
    ZEMRA_ENGINE_CALL(AnimationState, set_speed),
    ZEMRA_ENGINE_CALL(AnimationState, get_length),
    ZEMRA_ENGINE_CALL(AnimationState, set_layer),
    ZEMRA_ENGINE_CALL(AnimationState, get_clip),
    ZEMRA_ENGINE_CALL(AnimationState, get_name),
};
} // namespace

namespace Zemra
{
void AddAnimationInternalCalls()
{
    AddEngineInternalCallList(kAnimationInternalCalls, std::size(kAnimationInternalCalls));
}
} // namespace Zemra
