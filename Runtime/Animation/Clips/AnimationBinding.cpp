#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/Clips/AnimationClipsState.h"
#include "Runtime/Animation/Clips/RendererAnimationBindings.h"

#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Zemra
{
namespace
{
// A field the type tree marks as not animatable.
constexpr int32_t kNotAnimatableFlag = 0x00800000;
// A byte field that reads as a toggle.
constexpr int32_t kToggleByteFlag = 0x100;
// A float written to a bool or an active state is true beyond this.
constexpr float kBindingTrueThreshold = 0.001f;
// The scripting type code of a class-typed field.
constexpr int32_t kScriptingClassTypeCode = 18;
// The after-load mode a target is woken with once animation wrote it.
constexpr int32_t kAwakeFromAnimation = 16;
constexpr uint32_t kRunningHashNone = 0xFFFFFFFFu;

// The animation clean-up group's reset: script classes may be replaced, so their tables go
// (bound curves keep the addresses they hold; the next binding builds a table again).
void ClearScriptBindingTables()
{
    if (AnimationBindingCache* cache = GetAnimationBindingCache())
        cache->ClearScriptTables();
}

// A behaviour's enabled state, through the scripting area's binding of it.
class BehaviourEnabledBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
        return binding != nullptr ? binding->GetFloatValue(bound.targetObject) : 0.0f;
    }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        if (const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding())
            binding->SetFloatValue(bound.targetObject, value);
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override
    {
        const MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
        if (binding == nullptr || !binding->GenerateBinding(attribute, isPPtrCurve))
            return false;
        out.attribute = 0;
        return true;
    }
    int32_t BindValue(Object&, const GenericBinding&, BoundCurve&) const override
    {
        return MonoBehaviourPropertyBinding::kValueType;
    }
};

bool IsBindingTrue(float value)
{
    return value > kBindingTrueThreshold || value < -kBindingTrueThreshold;
}

int32_t FieldBindKind(const TypeTree& node)
{
    if ((node.m_MetaFlag & kNotAnimatableFlag) != 0)
        return kBoundNone;
    if (node.m_Type == "float")
        return kBoundFloat;
    if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kToggleByteFlag) != 0))
        return kBoundBool;
    return kBoundNone;
}

struct FieldCollector
{
    zrt::Object* instance = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
    std::vector<FieldBinding>* entries = nullptr;
};

void CollectFieldBindings(const TypeTree& node, const FieldCollector& collector, uint32_t parentRunning)
{
    uint32_t running =
        parentRunning == kRunningHashNone ? kRunningHashNone : kinemot::AppendCRC32(parentRunning, ".", 1);
    running = kinemot::AppendCRC32(running, node.m_Name.c_str(), node.m_Name.size());
    const uint32_t hash = ~running;
    const int32_t kind = FieldBindKind(node);
    if (collector.instance == nullptr)
    {
        if (node.m_ByteOffset != -1 && kind != kBoundNone)
            collector.entries->push_back({hash, node.m_ByteOffset, kind, -1});
    }
    else if (kind != kBoundNone)
    {
        const uint32_t offset = uint32_t(reinterpret_cast<uintptr_t>(node.m_DirectPtr) -
                                         reinterpret_cast<uintptr_t>(collector.instance));
        if (node.m_DirectPtr != nullptr && offset != 0xFFFFFFFFu &&
            offset < uint32_t(Scripting::ClassGetInstanceSize(collector.scriptClass)))
            collector.entries->push_back({hash, int32_t(offset), kind, -1});
    }
    else if (node.m_Father != nullptr && node.m_Father->m_Father == nullptr)
    {
        ScriptingFieldPtr field =
            Scripting::ClassGetFieldFromName(collector.scriptClass, node.m_Name.c_str());
        ScriptingTypePtr type = field != nullptr ? Scripting::FieldGetType(field) : nullptr;
        if (type != nullptr && Scripting::TypeGetType(type) == kScriptingClassTypeCode)
        {
            const int32_t classID = GetNativeClassIDFromScriptingClass(Scripting::ClassFromType(type));
            if (classID != -1 && classID != 0 && classID != ClassID(MonoBehaviour))
                collector.entries->push_back(
                    {hash, Scripting::FieldGetOffset(field), kBoundObjectReference, classID});
        }
    }
    for (const auto& child : node.m_Children)
        CollectFieldBindings(*child, collector, running);
}

FieldBindingTable* BuildFieldBindingTable(int32_t classID, MonoBehaviour* behaviour, Object& object)
{
    auto tree = std::make_unique<TypeTree>();
    BuildTypeTree(object, *tree, 0);
    auto* table = new FieldBindingTable();
    table->classID = classID;
    FieldCollector collector;
    collector.entries = &table->entries;
    if (behaviour != nullptr)
    {
        collector.instance = behaviour->GetInstance();
        collector.scriptClass = behaviour->GetClass();
        table->scriptClass = collector.scriptClass;
    }
    for (const auto& child : tree->m_Children)
        CollectFieldBindings(*child, collector, kRunningHashNone);
    std::sort(table->entries.begin(), table->entries.end(),
              [](const FieldBinding& a, const FieldBinding& b) { return a.hash < b.hash; });
    return table;
}

int32_t FindFieldBinding(const FieldBindingTable& table, const GenericBinding& binding, Object* targetObject,
                         void* base, BoundCurve& out)
{
    const auto entry = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
                                        [](const FieldBinding& e, uint32_t hash) { return e.hash < hash; });
    if (entry == table.entries.end() || entry->hash != binding.attribute)
    {
        out.kind = kBoundNone;
        return -1;
    }
    out.targetObject = targetObject;
    out.target = static_cast<char*>(base) + entry->offset;
    out.kind = entry->kind;
    if (binding.isPPtrCurve == 0)
    {
        if (entry->kind == kBoundBool)
            return kValueClassBool;
        if (entry->kind == kBoundFloat)
            return kValueClassFloat;
    }
    else if (entry->kind == kBoundObjectReference)
        return entry->classID;
    out.target = nullptr;
    out.targetObject = nullptr;
    out.kind = kBoundNone;
    return -1;
}

// The behaviour of the binding's script class (or a class derived from it), else the first
// component derived from the binding's class.
Component* FindBindingTarget(const GenericBinding& binding, GameObject& gameObject)
{
    if (binding.classID != ClassID(MonoBehaviour))
        return gameObject.QueryComponentDerivedFrom(binding.classID);
    Object* script = PPtrToObject(binding.script.GetInstanceID());
    if (script == nullptr || !script->IsDerivedFromClassID(ClassID(MonoScript)))
        return nullptr;
    return gameObject.GetComponentByClassOrScript(binding.classID, binding.script.GetInstanceID());
}
} // namespace

std::string IAnimationBinding::SerializedPropertyPathToCurveAttribute(Object*, const char*) const
{
    return std::string();
}

std::string IAnimationBinding::CurveAttributeToSerializedPath(const BoundCurve&) const
{
    return std::string();
}

AnimationBindingCache::AnimationBindingCache()
    : m_CustomBindings(kCustomBindingSlotCount, nullptr), m_ComponentTables(kFieldTableSlotCount, nullptr),
      m_IsActiveHash(kinemot::CRC32("m_IsActive"))
{
}

AnimationBindingCache::~AnimationBindingCache()
{
    ClearScriptTables();
    for (FieldBindingTable* table : m_ComponentTables)
        delete table;
}

void AnimationBindingCache::ClearScriptTables()
{
    for (FieldBindingTable* table : m_ScriptTables)
        delete table;
    m_ScriptTables.clear();
}

void AnimationBindingCache::RegisterBinding(int32_t classID, int32_t customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingSlotCount)
    {
        ErrorString("Animation binding type " + std::to_string(customType) + " is out of range");
        return;
    }
    m_Registrations.emplace_back(classID, customType);
    m_CustomBindings[size_t(customType)] = binding;
}

IAnimationBinding* AnimationBindingCache::GetCustomBinding(int32_t customType) const
{
    return customType >= 0 && customType < kCustomBindingSlotCount ? m_CustomBindings[size_t(customType)]
                                                                   : nullptr;
}

int32_t AnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform,
                                           BoundCurve& out)
{
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    if (binding.classID == ClassID(MonoBehaviour))
        return BindScriptField(binding, transform, out);
    // An animator's own values feed its controller's parameters; nothing is bound.
    if (binding.classID == ClassID(Animator))
        return kValueClassFloat;
    if (binding.classID != ClassID(GameObject))
        return BindComponentField(binding, transform, out);
    // The root's own active state is never animated.
    if (binding.attribute != m_IsActiveHash || binding.path == 0)
        return -1;
    out.target = nullptr;
    out.kind = kBoundGameObjectActive;
    out.targetObject = transform.GetGameObjectPtr();
    return out.targetObject != nullptr ? kValueClassBool : (out.kind = kBoundNone, -1);
}

int32_t AnimationBindingCache::BindPPtrGeneric(const GenericBinding& binding, Transform& transform,
                                               BoundCurve& out)
{
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    if (binding.classID == ClassID(MonoBehaviour))
        return BindScriptField(binding, transform, out);
    return -1;
}

int32_t AnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& transform,
                                          BoundCurve& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    Component* target = gameObject != nullptr ? FindBindingTarget(binding, *gameObject) : nullptr;
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (custom == nullptr || target == nullptr)
        return -1;
    BoundCurve candidate;
    candidate.kind = binding.customType;
    candidate.customBinding = custom;
    candidate.targetObject = target;
    const int32_t result = custom->BindValue(*target, binding, candidate);
    if (result == -1)
        return -1;
    out = candidate;
    return result;
}

int32_t AnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& transform,
                                               BoundCurve& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    Component* component = gameObject != nullptr ? FindBindingTarget(binding, *gameObject) : nullptr;
    auto* behaviour = component != nullptr && component->IsDerivedFromClassID(ClassID(MonoBehaviour))
                          ? static_cast<MonoBehaviour*>(component)
                          : nullptr;
    zrt::Object* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr || behaviour->GetClass() == nullptr)
    {
        out.kind = kBoundNone;
        return -1;
    }
    ScriptingClassPtr scriptClass = behaviour->GetClass();
    FieldBindingTable* table = nullptr;
    for (FieldBindingTable* candidate : m_ScriptTables)
        if (candidate->scriptClass == scriptClass)
        {
            table = candidate;
            break;
        }
    if (table == nullptr)
    {
        table = BuildFieldBindingTable(ClassID(MonoBehaviour), behaviour, *behaviour);
        m_ScriptTables.push_back(table);
    }
    return FindFieldBinding(*table, binding, behaviour, instance, out);
}

int32_t AnimationBindingCache::BindComponentField(const GenericBinding& binding, Transform& transform,
                                                  BoundCurve& out)
{
    // Classes beyond the table's slots are not animatable through fields.
    if (binding.classID >= kFieldTableSlotCount)
        return -1;
    GameObject* gameObject = transform.GetGameObjectPtr();
    Component* component =
        gameObject != nullptr ? gameObject->QueryComponentDerivedFrom(binding.classID) : nullptr;
    if (component == nullptr)
        return -1;
    FieldBindingTable*& table = m_ComponentTables[binding.classID];
    if (table == nullptr)
        table = BuildFieldBindingTable(binding.classID, nullptr, *component);
    return FindFieldBinding(*table, binding, component, component, out);
}

AnimationBindingCache* GetAnimationBindingCache()
{
    AnimationClipsState* state = GetAnimationClipsState();
    return state != nullptr ? state->bindingCache.get() : nullptr;
}

void CreateAnimationBindingCache()
{
    AnimationClipsState* state = EnsureAnimationClipsState();
    if (state == nullptr || state->bindingCache != nullptr)
        return;
    state->bindingCache = std::make_unique<AnimationBindingCache>();
    auto behaviourEnabled = std::make_unique<BehaviourEnabledBinding>();
    state->bindingCache->RegisterBinding(
        ClassID(MonoBehaviour), MonoBehaviourPropertyBinding::kBindingTypeIndex, behaviourEnabled.get());
    state->customBindings.push_back(std::move(behaviourEnabled));
    InitializeRendererAnimationBindings(*state->bindingCache, state->customBindings);
    GetGlobalCallbacks()[kAnimationCleanupCallbacks].Register(&ClearScriptBindingTables);
}

void DestroyAnimationBindingCache()
{
    GetGlobalCallbacks()[kAnimationCleanupCallbacks].Unregister(&ClearScriptBindingTables);
    if (AnimationClipsState* state = GetAnimationClipsState())
    {
        state->bindingCache.reset();
        state->customBindings.clear();
    }
}

bool IsTransformClassID(int32_t classID)
{
    return classID == ClassID(Transform) || classID == ClassID(RectTransform);
}

float GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.kind)
    {
    case kBoundBool:
        return *static_cast<const uint8_t*>(bound.target) != 0 ? 1.0f : 0.0f;
    case kBoundGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    case kBoundFloat:
        return *static_cast<const float*>(bound.target);
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive(IsBindingTrue(value));
        return false;
    case kBoundBool:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.target);
        const uint8_t stored = IsBindingTrue(value) ? 1 : 0;
        const bool changed = field != stored;
        field = stored;
        return changed;
    }
    case kBoundFloat:
    {
        float& field = *static_cast<float*>(bound.target);
        const bool changed = field != value;
        field = value;
        return changed;
    }
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(bound, value);
        return false;
    }
}

int32_t GetBoundCurveIntValue(const BoundCurve& bound)
{
    if (bound.kind == kBoundObjectReference)
        return GetInstanceIDFromScriptingWrapper(*static_cast<zrt::Object* const*>(bound.target));
    return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(bound) : 0;
}

bool SetBoundCurveIntValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.kind == kBoundObjectReference)
    {
        zrt::Object* wrapper = ScriptingObjectFromNative(PPtrToObject(instanceID));
        zrt::Object*& field = *static_cast<zrt::Object**>(bound.target);
        const bool changed = field != wrapper;
        field = wrapper;
        return changed;
    }
    if (bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
    return false;
}

void AwakeBoundCurveTarget(Object& object)
{
    object.AwakeAfterLoad(kAwakeFromAnimation);
}
} // namespace Zemra
