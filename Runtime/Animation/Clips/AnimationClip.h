#pragma once
// The animation clip asset: keyframed curves addressed by a transform path (rotation,
// position and scale curves) or by a path and a component property (float and
// object-reference curves), its events, sample rate, wrap mode and bounds, and its
// animation type. Legacy clips (type 1) play on the legacy Animation component; generic and
// humanoid clips carry a muscle clip (the runtime constant of the state-machine side, kept
// in the clip's chained allocator) and a binding constant.
//
// A clip keeps two kinds of back-references: the legacy states that play it (its state list,
// told through the process-wide clip-changed callback when the clip changes or dies) and the
// objects that depend on it (its user list, sent "OnDidModifyMotion"). Main thread only.

#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "base/Math/AABB.h"
#include "base/Math/AnimationCurve.h"
#include "base/Utilities/OwnedListNode.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MonoScript;

namespace Zemra
{
class AnimationState;
class Component;

// A record created empty has an empty path and a curve without keys, clamped on both sides.
struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuaternion curve;
    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Vector3Curve
{
    std::string path;
    AnimationCurveVector3 curve;
    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A curve of one float property: the component is found by its native class ID (and, for
// class 114, by its script).
struct FloatCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;
    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    std::vector<PPtrKeyframe> curve;
    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A curve's target as the state-machine side binds it: hashes of the transform path and of
// the property.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    // Transform bindings (class 4) first, by attribute then path; the others by class ID,
    // object-reference flag, custom type, path, script and attribute.
    bool operator<(const GenericBinding& other) const;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The states that play a clip.
using ClipStateNode = OwnedListNode<AnimationState>;

// The base of clips and blend trees: the objects that depend on it (controllers) are linked
// into its user list both ways.
class Motion : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Motion, Motion, NamedObject, true)
public:
    Motion(MemoryLabel label, ObjectCreationMode mode);
    ~Motion() override;
    // Links the user's list with this motion's both ways.
    virtual void AddObjectUser(UserList& user);

protected:
    UserList m_UserList;
};

class AnimationClip : public Motion
{
    ZEMRA_DECLARE_OBJECT(AnimationClip, AnimationClip, Motion, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum AnimationType : int32_t
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3,
    };
    // Called with the clip when it changed, and with no clip when it is being destroyed.
    using ClipChangedCallback = void (*)(AnimationClip* clip, ClipStateNode& stateList);

    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using PPtrCurves = std::vector<PPtrCurve>;
    using Events = std::vector<AnimationEvent>;

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;

    // The stored-field renames of older data ("m_UseCompression", "m_MuscleClipInfo").
    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    // An animation type other than 1, 2 or 3 becomes 1, and the runtime data is dropped.
    void CheckConsistency() override;
    [[nodiscard]] virtual bool IsAnimatorMotion() const;

    // Sets (curve given) or removes (null) one curve of a legacy clip. classID is the
    // component's native class ID (-1: not a component); script the instance ID of the
    // MonoScript for class 114, else 0. Refusals are logged; the clip then stays as it was.
    void SetCurve(const std::string& relativePath, int32_t classID, int32_t script,
                  const std::string& propertyName, const AnimationCurve* curve);
    // Empties the five curve lists (the events stay).
    void ClearCurves();
    // Drops the runtime data when asked, then tells the users, the range cache and the states.
    void ClipWasModified(bool dropRuntimeData);

    // The time span of the curves, object-reference keys and events; (0, 1) when empty.
    std::pair<float, float> GetRange();
    // The range's stop (not stop minus start), or the muscle clip's length for a clip of
    // another type that has one.
    float GetLength();

    [[nodiscard]] bool HasAnimationEvents() const { return !m_Events.empty(); }
    // Fires the events between two times of an evaluation (a window with from > to wrapped
    // around the clip's end), with no state sender, on the target's game object.
    void FireAnimationEvents(float from, float to, Component& target);

    // The muscle clip when it is set and sized, else null.
    kinemot::ClipMuscleConstant* GetRuntimeAsset();
    // Replaces the muscle clip by a copy of one made elsewhere (one blob in the clip's own
    // allocator) with the bindings of its curves, and tells the users. False (logged) when the
    // copy cannot be made; the clip then has no muscle clip.
    [[nodiscard]] bool SetMuscleClip(kinemot::ClipMuscleConstant& constant,
                                     const std::vector<GenericBinding>& bindings);
    void NotifyUsers(const MessageIdentifier& message);
    static void SetClipChangedCallback(ClipChangedCallback callback);

    // Fields.
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int32_t type) { m_AnimationType = type; }
    [[nodiscard]] bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    [[nodiscard]] bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    kinemot::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    kinemot::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    // In time order. Whoever changes them calls ClipWasModified(false) afterwards.
    Events& GetEvents() { return m_Events; }
    std::vector<GenericBinding>& GetGenericBindings() { return m_GenericBindings; }
    std::vector<PPtr<Object>>& GetPPtrCurveMapping() { return m_PPtrCurveMapping; }
    ClipStateNode& GetStateList() { return m_StateList; }

private:
    void DropRuntimeData();
    // The muscle clip, allocated from the clip allocator (after reserving its stored size)
    // and default-constructed when the clip has none.
    void EnsureMuscleClip();
    void InvalidateRange();
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);
    template <class TransferFunction> void TransferBindingConstant(TransferFunction& transfer);

    kinemot::memory::ChainedAllocator m_ClipAllocator;
    ClipStateNode m_StateList;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int32_t m_WrapMode;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    int32_t m_AnimationType;
    kinemot::ClipMuscleConstant* m_MuscleClip;
    uint32_t m_MuscleClipSize;
    std::vector<GenericBinding> m_GenericBindings;
    std::vector<PPtr<Object>> m_PPtrCurveMapping;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};
} // namespace Zemra
