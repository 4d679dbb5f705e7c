#pragma once
// Binding of legacy clip curves to what they animate. A curve names its target by strings: a
// slash-separated path below the animated root, a native class ID, an attribute (a field path
// such as "m_LocalPosition" or "m_Color.r", "m_IsActive", a material channel) and, for script
// fields, a script. Every distinct curve of a component's clips gets one slot; binding gives
// each slot a target (a transform channel, a field, a game object's active state or a
// renderer's material channel) and marks the transforms the curves move. Main thread only.

#include "base/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class Object;
class TypeTree;

namespace Zemra
{
class Transform;

// One distinct animated value; the strings belong to the clip curve it was made from.
struct LegacyCurveID
{
    const char* path = "";
    int32_t classID = -1;
    const char* attribute = "";
    // For class 114 the instance ID of the MonoScript whose behaviour is meant, else 0.
    int32_t script = 0;
    // Never 0 or 1 once computed.
    uint32_t hash = 0;
};

// ELF hashes of the path and the attribute, combined; below 2 it becomes 2.
void ComputeLegacyCurveIDHash(LegacyCurveID& id);

// Curve IDs in insertion order; an ID's index is its slot. Equal IDs (hash, class, script and
// both strings) share a slot.
class LegacyCurveIDTable
{
public:
    // The slot of an equal ID already present, else a new slot (the number of IDs before it).
    int32_t InsertLegacyCurveID(const LegacyCurveID& id);
    int32_t Find(const LegacyCurveID& id) const;
    int32_t GetCount() const { return int32_t(m_IDs.size()); }
    const LegacyCurveID& operator[](int32_t slot) const { return m_IDs[size_t(slot)]; }

private:
    struct Hasher
    {
        size_t operator()(const LegacyCurveID& id) const { return id.hash; }
    };
    struct Equal
    {
        bool operator()(const LegacyCurveID& a, const LegacyCurveID& b) const;
    };
    std::vector<LegacyCurveID> m_IDs;
    std::unordered_map<LegacyCurveID, int32_t, Hasher, Equal> m_Slots;
};

// What a slot writes: the low four bits; the others carry a parameter.
enum LegacyBindingKind : int32_t
{
    kUnbound = 0,
    kBindLocalPosition = 1,
    kBindLocalRotation = 2,
    kBindLocalScale = 3,
    kBindFloat = 5,
    kBindBool = 6,
    kBindBlendShape = 7, // bits 4-31: channel index
    kBindGameObjectActive = 8,
    kBindMaterialReference = 9,    // never written here
    kBindSpriteReference = 10,     // never written here
    kBindMaterialFloat = 11,       // bits 4-27: property ID
    kBindMaterialVector = 12,      // bits 4-27: property ID; bits 28-31: component
    kBindMaterialScaleOffset = 13, // bits 4-27: property ID; bits 28-31: 0 scale x ... 3 offset y
    kBindingKindMask = 0xF,
};

struct LegacyBoundCurve
{
    // Kept so that a destroyed or replaced target is noticed before anything is written.
    int32_t targetInstanceID = 0;
    // The field's address, the transform, or the material slot index (kinds 11 to 13).
    void* target = nullptr;
    int32_t kind = kUnbound;
    Object* targetObject = nullptr;
    // Which of the contributing states have a curve for this slot (the sampler's).
    uint32_t stateMask = 0;
};

// Class ID to the type tree of the first object a curve was bound to; script behaviours'
// trees are never kept. Made by the area's start-up and freed at its clean-up.
using LegacyTypeTreeCache = std::map<int32_t, std::unique_ptr<TypeTree>>;
// Null outside the area's start-up and clean-up (trees are then built for each binding).
LegacyTypeTreeCache* GetLegacyTypeTreeCache();
void CreateLegacyTypeTreeCache();
void DestroyLegacyTypeTreeCache();

// Binds every slot under the root (slots without a target stay with kind 0), collects the
// topmost transforms the transform curves move, and which of their channels they move
// (bits 1 position, 2 rotation, 8 scale).
void BindLegacyCurves(const LegacyCurveIDTable& table, Transform& root,
                      std::vector<LegacyBoundCurve>& boundCurves, std::vector<Transform*>& affectedTransforms,
                      uint32_t& transformChangeMask);
// The binding of one attribute on one object; false (target and kind cleared) when none.
[[nodiscard]] bool BindLegacyCurveToTarget(int32_t classID, Object& target, const char* attribute,
                                           void*& outTarget, int32_t& outKind);
// Writes a value of a kind other than 1 to 3; false when nothing was written.
[[nodiscard]] bool SetLegacyBoundCurveValue(const LegacyBoundCurve& boundCurve, float value);
} // namespace Zemra
