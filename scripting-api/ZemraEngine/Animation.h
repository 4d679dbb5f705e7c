#pragma once
// Animation as game and toolkit code use it: keyframed curves, clips built from curves, their
// events, and the legacy Animation component that plays clips by name with fades, layers and
// queues; the Animator playing state-machine controllers; plus the animator's value records the
// engine finds by name.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <limits>
#include <string>

namespace ZemraEngine
{
struct Keyframe;

// A keyframed curve. The engine keeps the native curve in m_Ptr (made by the constructor,
// freed when the wrapper is finalized); the script bridge copies stored curves into it.
class AnimationCurve : public zrt::Object
{
    ZRT_CLASS(AnimationCurve, zrt::Object)
public:
    // A new curve without keys.
    static AnimationCurve* New();
    // A new curve through the keys, taken in time order (a key at a time already taken is
    // dropped); null gives no keys.
    static AnimationCurve* New(zrt::Array<Keyframe>* keys);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd): two keys whose
    // tangents are the line's slope (0 when both times are equal, which leaves one key).
    static AnimationCurve* Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The script constructor: makes the native curve.
    void Init();
    void Finalize() override;

    // A new array of the keys in time order.
    zrt::Array<Keyframe>* keys();
    int32_t length();
    // The curve's value at the time.
    float Evaluate(float time);

    void* m_Ptr = nullptr; // the native curve
};

class AnimationState;

// An event of an animation clip: a script function called with no argument or with one taken
// from the event when playback passes its time. A wrapper made by script code owns its native
// record (m_OwnsData 1) and frees it when finalized; the wrapper an event function receives
// stands for the clip's event only while the function runs (then "Animation Event is out of
// scope").
class AnimationEvent : public zrt::Object
{
    ZRT_CLASS(AnimationEvent, zrt::Object)
public:
    // The script constructor: makes an owned native record.
    void Init();
    void Finalize() override;

    float time();
    void set_time(float value);
    std::string functionName();
    void set_functionName(const std::string& value);
    // data and stringParameter are one string.
    std::string stringParameter();
    void set_stringParameter(const std::string& value);
    std::string data();
    void set_data(const std::string& value);
    float floatParameter();
    void set_floatParameter(float value);
    int32_t intParameter();
    void set_intParameter(int32_t value);
    ZemraEngine::Object* objectReferenceParameter();
    void set_objectReferenceParameter(ZemraEngine::Object* value);
    int32_t messageOptions();
    void set_messageOptions(int32_t value);
    // The legacy state firing the event while its function runs; null otherwise.
    AnimationState* animationState();

    void* m_Ptr = nullptr; // the native event record
    int32_t m_OwnsData = 0;
};

class Motion : public Object
{
    ZRT_CLASS(Motion, Object)
};

// A clip of keyframed curves for the legacy Animation component.
class AnimationClip : public Motion
{
    ZRT_CLASS(AnimationClip, Motion)
public:
    // An empty legacy clip.
    static AnimationClip* New();

    // Seconds: the end of the clip's keys and events (1 for an empty clip).
    float length();
    // Sets the curve of one property below the animated object (null removes it): the path of
    // child names ("" for the object itself), the component type and the property name
    // ("localPosition.x", "m_LocalRotation.w", a float or bool field of a component).
    void SetCurve(const std::string& relativePath, zrt::Object* type, const std::string& propertyName,
                  AnimationCurve* curve);
    template <class T>
    void SetCurve(const std::string& relativePath, const std::string& propertyName, AnimationCurve* curve)
    {
        SetCurve(relativePath, TypeOf<T>(), propertyName, curve);
    }
};

// How a clip plays on by itself past its end.
enum WrapMode : int32_t
{
    WrapModeDefault = 0,
    WrapModeOnce = 1,
    WrapModeLoop = 2,
    WrapModePingPong = 4,
    WrapModeClampForever = 8,
};

// Which states a play or cross-fade stops; PlayQueued starts the clip once the others ended.
enum PlayMode : int32_t
{
    StopSameLayer = 0,
    PlayQueued = 1,
    StopAll = 4,
};

// The playback of one clip inside an Animation component. A destroyed state raises
// NullReferenceException ("GetRef").
class AnimationState : public zrt::Object
{
    ZRT_CLASS(AnimationState, zrt::Object)
public:
    // Seconds of clip time, unwrapped.
    float time();
    void set_time(float value);
    // Negative plays backwards.
    float speed();
    void set_speed(float value);
    // Seconds: the clip's length.
    float length();
    // Higher layers take weight first.
    void set_layer(int32_t value);
    AnimationClip* clip();
    std::string name();

    void* m_Ptr = nullptr; // the native state
};

// The legacy animation component: clips played by name on the game object's hierarchy.
class Animation : public Behaviour
{
    ZRT_CLASS(Animation, Behaviour)
public:
    // The default clip; false when it is not among the clips.
    [[nodiscard]] bool Play(int32_t mode = StopSameLayer);
    // Always true (a missing state is logged).
    [[nodiscard]] bool Play(const std::string& animation, int32_t mode = StopSameLayer);
    // Fades the named state in and the others on its layer (all layers with StopAll) out.
    void CrossFade(const std::string& animation, float fadeLength = 0.3f, int32_t mode = StopSameLayer);
    [[nodiscard]] bool IsPlaying(const std::string& name);
    [[nodiscard]] bool isPlaying();
    // Applies the states at their current times now.
    void Sample();
    // Adds the clip under the name (a copy when renamed), replacing a clip of that name; with
    // frames, a copy of that frame range (closed into a loop when asked).
    void AddClip(AnimationClip* clip, const std::string& newName);
    void AddClip(AnimationClip* clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame = false);
    int32_t GetStateCount();
    // Raises ZemraException "Animation State out of bounds!" outside 0 .. count - 1.
    AnimationState* GetStateAtIndex(int32_t index);
    // The state of that name, or null.
    AnimationState* operator[](const std::string& name);
};

// A state-machine controller asset an Animator plays.
class RuntimeAnimatorController : public Object
{
    ZRT_CLASS(RuntimeAnimatorController, Object)
};

// Another controller's state machines with some of its clips replaced.
class AnimatorOverrideController : public RuntimeAnimatorController
{
    ZRT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
};

// Plays a controller's state machines on the game object's hierarchy. Parameters and states
// are named by hashes (StringToHash); requests for names the controller does not have change
// nothing.
class Animator : public Behaviour
{
    ZRT_CLASS(Animator, Behaviour)
public:
    // The CRC-32 of the name's UTF-8 bytes; 0 for "".
    static int32_t StringToHash(const std::string& name);
    // Sets (clears) a bool or trigger parameter; a trigger stays set until a transition uses it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Jumps to the state without blending at the next update: layer -1 finds the layer that has
    // it; a normalized time of negative infinity leaves a state that is already playing alone
    // and starts another one at its beginning.
    void Play(const std::string& stateName, int32_t layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int32_t stateNameHash, int32_t layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // All zero for a layer that does not exist (logged) or an Animator that is not bound.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    RuntimeAnimatorController* runtimeAnimatorController();
    // Evaluates this Animator now, seconds forward.
    void Update(float deltaTime);
};

// Value records the animator fills; the engine looks them up by name.
struct AnimatorTransitionInfo
{
    ZRT_STRUCT(AnimatorTransitionInfo)
};
struct SkeletonBone
{
    ZRT_STRUCT(SkeletonBone)
};
struct HumanBone
{
    ZRT_STRUCT(HumanBone)
};

void RegisterAnimationClasses();
} // namespace ZemraEngine
