#include "scripting-api/ZemraEngine/Animation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(AnimationCurve, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AnimationEvent, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_FIELD(m_OwnsData).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Motion, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AnimationClip, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AnimationState, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Animation, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(RuntimeAnimatorController, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AnimatorOverrideController, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Animator, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(AnimatorTransitionInfo, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(SkeletonBone, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(HumanBone, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

namespace
{
zrt::String* AnimationText(const std::string& text)
{
    return zrt::String::New(text);
}

std::string AnimationString(zrt::String* text)
{
    return text ? zrt::String::ToUTF8(text) : std::string();
}
} // namespace

// ---- AnimationCurve -----------------------------------------------------------------------------

AnimationCurve* AnimationCurve::New()
{
    AnimationCurve* curve = zrt::New<AnimationCurve>();
    curve->Init();
    return curve;
}

AnimationCurve* AnimationCurve::New(zrt::Array<Keyframe>* keys)
{
    AnimationCurve* curve = zrt::New<AnimationCurve>();
    EngineCall<"AnimationCurve::Init", void(AnimationCurve*, zrt::ArrayBase*)>(curve, keys);
    return curve;
}

AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    const float span = timeEnd - timeStart;
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    zrt::Array<Keyframe>* keys = zrt::Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe{timeStart, valueStart, slope, slope};
    (*keys)[1] = Keyframe{timeEnd, valueEnd, slope, slope};
    return New(keys);
}

void AnimationCurve::Init()
{
    EngineCall<"AnimationCurve::Init", void(AnimationCurve*, zrt::ArrayBase*)>(this, nullptr);
}

zrt::Array<Keyframe>* AnimationCurve::keys()
{
    return static_cast<zrt::Array<Keyframe>*>(
        EngineCall<"AnimationCurve::get_keys", zrt::ArrayBase*(AnimationCurve*)>(this));
}

int32_t AnimationCurve::length()
{
    return EngineCall<"AnimationCurve::get_length", int32_t(AnimationCurve*)>(this);
}

float AnimationCurve::Evaluate(float time)
{
    return EngineCall<"AnimationCurve::Evaluate", float(AnimationCurve*, float)>(this, time);
}

void AnimationCurve::Finalize()
{
    EngineCall<"AnimationCurve::Cleanup", void(AnimationCurve*)>(this);
}

// ---- AnimationEvent -----------------------------------------------------------------------------

void AnimationEvent::Init()
{
    m_OwnsData = 1;
    EngineCall<"AnimationEvent::Create", void(AnimationEvent*)>(this);
}

void AnimationEvent::Finalize()
{
    if (m_OwnsData != 0 && m_Ptr != nullptr)
        EngineCall<"AnimationEvent::Destroy", void(AnimationEvent*)>(this);
}

float AnimationEvent::time()
{
    return EngineCall<"AnimationEvent::get_time", float(AnimationEvent*)>(this);
}

void AnimationEvent::set_time(float value)
{
    EngineCall<"AnimationEvent::set_time", void(AnimationEvent*, float)>(this, value);
}

std::string AnimationEvent::functionName()
{
    return AnimationString(
        EngineCall<"AnimationEvent::get_functionName", zrt::String*(AnimationEvent*)>(this));
}

void AnimationEvent::set_functionName(const std::string& value)
{
    EngineCall<"AnimationEvent::set_functionName", void(AnimationEvent*, zrt::String*)>(this,
                                                                                        AnimationText(value));
}

std::string AnimationEvent::stringParameter()
{
    return AnimationString(
        EngineCall<"AnimationEvent::get_stringParameter", zrt::String*(AnimationEvent*)>(this));
}

void AnimationEvent::set_stringParameter(const std::string& value)
{
    EngineCall<"AnimationEvent::set_stringParameter", void(AnimationEvent*, zrt::String*)>(
        this, AnimationText(value));
}

std::string AnimationEvent::data()
{
    return AnimationString(EngineCall<"AnimationEvent::get_data", zrt::String*(AnimationEvent*)>(this));
}

void AnimationEvent::set_data(const std::string& value)
{
    EngineCall<"AnimationEvent::set_data", void(AnimationEvent*, zrt::String*)>(this, AnimationText(value));
}

float AnimationEvent::floatParameter()
{
    return EngineCall<"AnimationEvent::get_floatParameter", float(AnimationEvent*)>(this);
}

void AnimationEvent::set_floatParameter(float value)
{
    EngineCall<"AnimationEvent::set_floatParameter", void(AnimationEvent*, float)>(this, value);
}

int32_t AnimationEvent::intParameter()
{
    return EngineCall<"AnimationEvent::get_intParameter", int32_t(AnimationEvent*)>(this);
}

void AnimationEvent::set_intParameter(int32_t value)
{
    EngineCall<"AnimationEvent::set_intParameter", void(AnimationEvent*, int32_t)>(this, value);
}

ZemraEngine::Object* AnimationEvent::objectReferenceParameter()
{
    return static_cast<ZemraEngine::Object*>(
        EngineCall<"AnimationEvent::get_objectReferenceParameter", zrt::Object*(AnimationEvent*)>(this));
}

void AnimationEvent::set_objectReferenceParameter(ZemraEngine::Object* value)
{
    EngineCall<"AnimationEvent::set_objectReferenceParameter", void(AnimationEvent*, zrt::Object*)>(this,
                                                                                                    value);
}

int32_t AnimationEvent::messageOptions()
{
    return EngineCall<"AnimationEvent::get_messageOptions", int32_t(AnimationEvent*)>(this);
}

void AnimationEvent::set_messageOptions(int32_t value)
{
    EngineCall<"AnimationEvent::set_messageOptions", void(AnimationEvent*, int32_t)>(this, value);
}

AnimationState* AnimationEvent::animationState()
{
    return static_cast<AnimationState*>(
        EngineCall<"AnimationEvent::get_animationState", zrt::Object*(AnimationEvent*)>(this));
}

// ---- AnimationClip ------------------------------------------------------------------------------

AnimationClip* AnimationClip::New()
{
    AnimationClip* clip = zrt::New<AnimationClip>();
    EngineCall<"AnimationClip::Internal_CreateAnimationClip", void(AnimationClip*)>(clip);
    return clip;
}

float AnimationClip::length()
{
    return EngineCall<"AnimationClip::get_length", float(AnimationClip*)>(this);
}

void AnimationClip::SetCurve(const std::string& relativePath, zrt::Object* type,
                             const std::string& propertyName, AnimationCurve* curve)
{
    EngineCall<"AnimationClip::SetCurve",
               void(AnimationClip*, zrt::String*, zrt::Object*, zrt::String*, AnimationCurve*)>(
        this, AnimationText(relativePath), type, AnimationText(propertyName), curve);
}

// ---- AnimationState -----------------------------------------------------------------------------

float AnimationState::time()
{
    return EngineCall<"AnimationState::get_time", float(AnimationState*)>(this);
}

void AnimationState::set_time(float value)
{
    EngineCall<"AnimationState::set_time", void(AnimationState*, float)>(this, value);
}

float AnimationState::speed()
{
    return EngineCall<"AnimationState::get_speed", float(AnimationState*)>(this);
}

void AnimationState::set_speed(float value)
{
    EngineCall<"AnimationState::set_speed", void(AnimationState*, float)>(this, value);
}

float AnimationState::length()
{
    return EngineCall<"AnimationState::get_length", float(AnimationState*)>(this);
}

void AnimationState::set_layer(int32_t value)
{
    EngineCall<"AnimationState::set_layer", void(AnimationState*, int32_t)>(this, value);
}

AnimationClip* AnimationState::clip()
{
    return static_cast<AnimationClip*>(
        EngineCall<"AnimationState::get_clip", zrt::Object*(AnimationState*)>(this));
}

std::string AnimationState::name()
{
    return AnimationString(EngineCall<"AnimationState::get_name", zrt::String*(AnimationState*)>(this));
}

// ---- Animation ----------------------------------------------------------------------------------

bool Animation::Play(int32_t mode)
{
    return EngineCall<"Animation::PlayDefaultAnimation", int32_t(Animation*, int32_t)>(this, mode) != 0;
}

bool Animation::Play(const std::string& animation, int32_t mode)
{
    return EngineCall<"Animation::Play", int32_t(Animation*, zrt::String*, int32_t)>(
               this, AnimationText(animation), mode) != 0;
}

void Animation::CrossFade(const std::string& animation, float fadeLength, int32_t mode)
{
    EngineCall<"Animation::CrossFade", void(Animation*, zrt::String*, float, int32_t)>(
        this, AnimationText(animation), fadeLength, mode);
}

bool Animation::IsPlaying(const std::string& name)
{
    return EngineCall<"Animation::IsPlaying", int32_t(Animation*, zrt::String*)>(this, AnimationText(name)) !=
           0;
}

bool Animation::isPlaying()
{
    return EngineCall<"Animation::get_isPlaying", int32_t(Animation*)>(this) != 0;
}

void Animation::Sample()
{
    EngineCall<"Animation::INTERNAL_CALL_Sample", void(Animation*)>(this);
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName)
{
    AddClip(clip, newName, INT32_MIN, INT32_MAX, false);
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName, int32_t firstFrame,
                        int32_t lastFrame, bool addLoopFrame)
{
    EngineCall<"Animation::AddClip",
               void(Animation*, AnimationClip*, zrt::String*, int32_t, int32_t, int32_t)>(
        this, clip, AnimationText(newName), firstFrame, lastFrame, addLoopFrame ? 1 : 0);
}

int32_t Animation::GetStateCount()
{
    return EngineCall<"Animation::GetStateCount", int32_t(Animation*)>(this);
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    return static_cast<AnimationState*>(
        EngineCall<"Animation::GetStateAtIndex", zrt::Object*(Animation*, int32_t)>(this, index));
}

AnimationState* Animation::operator[](const std::string& name)
{
    const int32_t count = GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationState* state = GetStateAtIndex(i);
        if (state->name() == name)
            return state;
    }
    return nullptr;
}

// ---- Animator -----------------------------------------------------------------------------------

int32_t Animator::StringToHash(const std::string& name)
{
    return EngineCall<"Animator::StringToHash", int32_t(zrt::String*)>(AnimationText(name));
}

void Animator::SetTrigger(const std::string& name)
{
    EngineCall<"Animator::SetTriggerString", void(Animator*, zrt::String*)>(this, AnimationText(name));
}

void Animator::ResetTrigger(const std::string& name)
{
    EngineCall<"Animator::ResetTriggerString", void(Animator*, zrt::String*)>(this, AnimationText(name));
}

void Animator::Play(const std::string& stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    EngineCall<"Animator::Play", void(Animator*, int32_t, int32_t, float)>(this, stateNameHash, layer,
                                                                           normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    return EngineCall<"Animator::GetCurrentAnimatorStateInfo", AnimatorStateInfo(Animator*, int32_t)>(
        this, layerIndex);
}

RuntimeAnimatorController* Animator::runtimeAnimatorController()
{
    return static_cast<RuntimeAnimatorController*>(
        EngineCall<"Animator::get_runtimeAnimatorController", zrt::Object*(Animator*)>(this));
}

void Animator::Update(float deltaTime)
{
    EngineCall<"Animator::Update", void(Animator*, float)>(this, deltaTime);
}

void RegisterAnimationClasses()
{
    zrt::RegisterClasses<AnimationCurve, AnimationEvent, Motion, AnimationClip, AnimationState, Animation,
                         RuntimeAnimatorController, AnimatorOverrideController, Animator,
                         AnimatorTransitionInfo, SkeletonBone, HumanBone>();
    // The engine makes key arrays by element class: this makes them arrays of the typed view.
    zrt::ClassOf<zrt::Array<Keyframe>>();
}
} // namespace ZemraEngine
