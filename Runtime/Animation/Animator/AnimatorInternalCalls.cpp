#include "Runtime/Animation/Animator/AnimatorInternalCalls.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <iterator>

namespace
{
using Zemra::Animator;

Animator& AnimatorOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Animator>(self);
}

int32_t Animator_StringToHash(zrt::String* name)
{
    return name != nullptr ? Animator::StringToHash(Scripting::StringToUTF8(name).c_str()) : 0;
}

// A failed trigger is reported by name; the call itself returns normally.
void SetTriggerByName(zrt::Object* self, zrt::String* name, bool value)
{
    Animator& animator = AnimatorOf(self);
    const int32_t status = animator.SetTriggerValue(Animator_StringToHash(name), value);
    if (status != Animator::kTriggerDone)
        animator.ReportParameterError(status, name != nullptr ? Scripting::StringToUTF8(name).c_str() : "");
}

void Animator_SetTriggerString(zrt::Object* self, zrt::String* name)
{
    SetTriggerByName(self, name, true);
}

void Animator_ResetTriggerString(zrt::Object* self, zrt::String* name)
{
    SetTriggerByName(self, name, false);
}

void Animator_Play(zrt::Object* self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    AnimatorOf(self).GotoState(layer, stateNameHash, normalizedTime, 0.f, 0.f);
}

// All zero when the layer has no state to report.
Zemra::AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(zrt::Object* self, int32_t layerIndex)
{
    Zemra::AnimatorStateInfo info;
    if (!AnimatorOf(self).GetAnimatorStateInfo(layerIndex, info))
        info = Zemra::AnimatorStateInfo();
    return info;
}

zrt::Object* Animator_get_runtimeAnimatorController(zrt::Object* self)
{
    return ScriptingObjectFromNative(AnimatorOf(self).GetRuntimeAnimatorController());
}

void Animator_Update(zrt::Object* self, float deltaTime)
{
    AnimatorOf(self).UpdateWithDelta(deltaTime);
}

const EngineInternalCall kAnimatorInternalCalls[] = {
    ZEMRA_ENGINE_CALL(Animator, StringToHash),
    ZEMRA_ENGINE_CALL(Animator, SetTriggerString),
    ZEMRA_ENGINE_CALL(Animator, ResetTriggerString),
    ZEMRA_ENGINE_CALL(Animator, Play),
    ZEMRA_ENGINE_CALL(Animator, GetCurrentAnimatorStateInfo),
    ZEMRA_ENGINE_CALL(Animator, get_runtimeAnimatorController),
    ZEMRA_ENGINE_CALL(Animator, Update),
};
} // namespace

namespace Zemra
{
void AddAnimatorInternalCalls()
{
    AddEngineInternalCallList(kAnimatorInternalCalls, std::size(kAnimatorInternalCalls));
}
} // namespace Zemra
