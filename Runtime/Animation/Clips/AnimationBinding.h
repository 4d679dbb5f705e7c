#pragma once
// Binding of the state-machine clips' curves (GenericBinding: path and attribute hashes, class,
// script, custom type) to the values they animate. A bound curve is a direct handle: a field's
// address, a game object's active state, or a payload of a custom binding through which other
// areas make values of their own components animatable. Field lookups go through per-class
// tables of a component's animatable fields (hash, byte offset, kind), built once from its type
// tree. Main thread only.

#include "Runtime/Animation/Clips/AnimationClip.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;

namespace Zemra
{
class Transform;
class IAnimationBinding;

// Kinds of bound values.
enum BoundCurveKind : int32_t
{
    kBoundNone = 0,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundGameObjectActive = 7,
    kBoundObjectReference = 9,
    // 20 to 24: the custom binding of that type.
};

// What binding answers: -1 unbound, these two for bool and float values, or for an
// object-reference curve the class ID of the objects it may hold.
constexpr int32_t kValueClassBool = 100001;
constexpr int32_t kValueClassFloat = 100002;

constexpr int32_t kCustomBindingSlotCount = 25;
constexpr int32_t kFieldTableSlotCount = 236;

struct BoundCurve
{
    // The field's address, or a custom binding's payload.
    void* target = nullptr;
    int32_t kind = kBoundNone;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};

// How another area makes a value of its components animatable. Value operations of a binding
// that has no such value answer 0 or do nothing.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // Attribute name to the binding's attribute field; false when the name or curve kind is
    // not this binding's.
    [[nodiscard]] virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                               GenericBinding& out) const = 0;
    // Writes the payload into out.target; a value class code, -1 when the target has no such value.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const = 0;
    virtual std::string SerializedPropertyPathToCurveAttribute(Object* target, const char* path) const;
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const;
};

struct FieldBinding
{
    uint32_t hash = 0;
    int32_t offset = 0;
    int32_t kind = kBoundNone;
    // For object references the class ID of the objects held, else -1.
    int32_t classID = -1;
};

// A class's animatable fields sorted by hash (unsigned ascending).
struct FieldBindingTable
{
    void* scriptClass = nullptr;
    int32_t classID = 0;
    std::vector<FieldBinding> entries;
};

class AnimationBindingCache
{
public:
    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

    // A second registration of the same type replaces the slot; the cache does not own the
    // binding. Types of 25 or more are refused with an error.
    void RegisterBinding(int32_t classID, int32_t customType, IAnimationBinding* binding);
    IAnimationBinding* GetCustomBinding(int32_t customType) const;

    // The caller clears out first. transform: the one the binding's path leads to.
    int32_t BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& out);
    int32_t BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& out);

    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }
    // Frees the script classes' tables (registered as the animation clean-up callback).
    void ClearScriptTables();

private:
    int32_t BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out);
    int32_t BindScriptField(const GenericBinding& binding, Transform& transform, BoundCurve& out);
    int32_t BindComponentField(const GenericBinding& binding, Transform& transform, BoundCurve& out);

    std::vector<std::pair<int32_t, int32_t>> m_Registrations;
    std::vector<IAnimationBinding*> m_CustomBindings;
    std::vector<FieldBindingTable*> m_ComponentTables;
    std::vector<FieldBindingTable*> m_ScriptTables;
    uint32_t m_IsActiveHash = 0;
};

// Null outside the animation clips area's start-up and clean-up.
AnimationBindingCache* GetAnimationBindingCache();
void CreateAnimationBindingCache();
void DestroyAnimationBindingCache();

[[nodiscard]] bool IsTransformClassID(int32_t classID);

float GetBoundCurveFloatValue(const BoundCurve& bound);
// True when the stored value changed (custom bindings and active states answer false).
[[nodiscard]] bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
int32_t GetBoundCurveIntValue(const BoundCurve& bound);
[[nodiscard]] bool SetBoundCurveIntValue(const BoundCurve& bound, int32_t instanceID);
// Tells a target whose values were written (after-load hook, mode 16).
void AwakeBoundCurveTarget(Object& object);
} // namespace Zemra
