#include "Runtime/Animation/Clips/LegacyCurveBinding.h"

#include "Runtime/Animation/Clips/AnimationClipsState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Zemra
{
namespace
{
// A byte field counts as a bool when its type tree marks it not editable as a number.
constexpr int32_t kByteAsBoolFlag = 0x100;
// A float written to a bool or an active state is true beyond this.
constexpr float kBoolThreshold = 0.001f;
constexpr uint32_t kPropertyIDMask = 0xFFFFFF;

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(*c)));
        const uint32_t g = h & 0xF0000000u;
        h = h ^ g ^ (g >> 24);
    }
    return h;
}

bool StartsWithText(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void ClearMarks(Transform& transform)
{
    transform.SetScratchMark(false);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            ClearMarks(*child);
}

// Marked transforms in child order; below a marked one nothing more is collected.
void CollectMarked(Transform& transform, std::vector<Transform*>& affected)
{
    if (transform.GetScratchMark())
    {
        affected.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectMarked(*child, affected);
}

// A material channel on a renderer: "[slot]." before the name, then a property name and an
// optional component ("_Color.a", "[1]._Color.r", "_MainTex.offset.y", "_Glossiness").
bool BindMaterialChannel(const char* attribute, void*& outTarget, int32_t& outKind)
{
    int32_t slot = 0;
    const char* name = attribute;
    if (attribute[0] == '[')
    {
        // A slot past the int range is no slot (cut to 32 bits it would name another one).
        errno = 0;
        const long parsed = std::strtol(attribute + 1, nullptr, 10);
        if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
            return false;
        slot = int32_t(parsed);
        const char* dot = std::strchr(attribute, '.');
        if (dot == nullptr)
            return false;
        name = dot + 1;
    }
    const char* dot = std::strchr(name, '.');
    int32_t kind;
    int32_t component = 0;
    if (dot == nullptr)
        kind = kBindMaterialFloat;
    else
    {
        const char selector = dot[1];
        const size_t length = std::strlen(attribute);
        const char last = length > 0 ? attribute[length - 1] : '\0';
        kind = kBindMaterialVector;
        if ((selector == 'r' && dot + 2 == attribute + length) || selector == 'x')
            component = 0;
        else if (selector == 'g' || selector == 'y')
            component = 1;
        else if (selector == 'b' || selector == 'z')
            component = 2;
        else if (selector == 'a' || selector == 'w')
            component = 3;
        else if (selector == 's')
        {
            kind = kBindMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
        }
        else if (selector == 'o')
        {
            kind = kBindMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
        }
        else
            return false;
    }
    const std::string propertyName = dot == nullptr ? std::string(name) : std::string(name, dot);
    const uint32_t property = uint32_t(FastPropertyName::Init(propertyName.c_str()));
    outKind = int32_t(uint32_t(kind) | (uint32_t(component) << 28) | (property << 4));
    outTarget = reinterpret_cast<void*>(intptr_t(slot));
    return true;
}

// A field found through the class's type tree: floats, bools (and flagged bytes), and the two
// reference kinds.
bool BindThroughTypeTree(int32_t classID, Object& object, const char* attribute, void*& outTarget,
                         int32_t& outKind)
{
    std::unique_ptr<TypeTree> owned;
    const TypeTree* tree = nullptr;
    LegacyTypeTreeCache* cache = classID != ClassID(MonoBehaviour) ? GetLegacyTypeTreeCache() : nullptr;
    if (cache != nullptr)
        if (auto cached = cache->find(classID); cached != cache->end())
            tree = cached->second.get();
    if (tree == nullptr)
    {
        owned = std::make_unique<TypeTree>();
        BuildTypeTree(object, *owned, 0);
        tree = owned.get();
        if (cache != nullptr)
            tree = ((*cache)[classID] = std::move(owned)).get();
    }
    const TypeTree* node = FindChildByPath(*tree, attribute);
    if (node == nullptr)
        return false;
    char* base = reinterpret_cast<char*>(&object);
    void* address = nullptr;
    if (classID == ClassID(MonoBehaviour))
    {
        auto& behaviour = static_cast<MonoBehaviour&>(object);
        zrt::Object* instance = behaviour.GetInstance();
        ScriptingClassPtr klass = behaviour.GetClass();
        if (instance == nullptr || klass == nullptr)
            return false;
        const uint32_t offset =
            uint32_t(reinterpret_cast<uintptr_t>(node->m_DirectPtr) - reinterpret_cast<uintptr_t>(instance));
        if (node->m_DirectPtr != nullptr && offset < uint32_t(Scripting::ClassGetInstanceSize(klass)))
            address = const_cast<void*>(node->m_DirectPtr);
        else if (node->m_ByteOffset >= 0)
            address = base + node->m_ByteOffset;
    }
    else if (node->m_ByteOffset >= 0)
        address = base + node->m_ByteOffset;
    if (address == nullptr)
        return false;
    const std::string& type = node->m_Type;
    if (type == "float")
        outKind = kBindFloat;
    else if (type == "bool" || (type == "UInt8" && (node->m_MetaFlag & kByteAsBoolFlag) != 0))
        outKind = kBindBool;
    else if (type == "PPtr<Material>")
        outKind = kBindMaterialReference;
    else if (type == "PPtr<Sprite>")
        outKind = kBindSpriteReference;
    else
        return false;
    outTarget = address;
    return true;
}

bool IsTrueValue(float value)
{
    return value > kBoolThreshold || value < -kBoolThreshold;
}

// The renderer's own copy of the material in the slot (made the first time), or null.
Material* InstantiatedMaterial(Renderer& renderer, int32_t slot)
{
    if (slot < 0 || slot >= renderer.GetMaterialCount())
        return nullptr;
    Object* object = PPtrToObject(renderer.GetMaterial(slot).GetInstanceID());
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Material)))
        return nullptr;
    auto* shared = static_cast<Material*>(object);
    Material* instance = Material::GetInstantiatedMaterial(shared, renderer.GetInstanceID(), 0);
    if (instance != nullptr && instance != shared)
        renderer.SetMaterial(slot, MaterialPPtr(instance->GetInstanceID()));
    return instance;
}
} // namespace

void ComputeLegacyCurveIDHash(LegacyCurveID& id)
{
    const uint32_t hash = ElfHash(id.path) ^ 4u ^ ElfHash(id.attribute);
    id.hash = hash < 2 ? 2 : hash;
}

bool LegacyCurveIDTable::Equal::operator()(const LegacyCurveID& a, const LegacyCurveID& b) const
{
    return a.hash == b.hash && a.classID == b.classID && a.script == b.script &&
           std::strcmp(a.path, b.path) == 0 && std::strcmp(a.attribute, b.attribute) == 0;
}

int32_t LegacyCurveIDTable::InsertLegacyCurveID(const LegacyCurveID& id)
{
    const auto [entry, inserted] = m_Slots.emplace(id, int32_t(m_IDs.size()));
    if (inserted)
        m_IDs.push_back(id);
    return entry->second;
}

int32_t LegacyCurveIDTable::Find(const LegacyCurveID& id) const
{
    const auto entry = m_Slots.find(id);
    return entry != m_Slots.end() ? entry->second : -1;
}

LegacyTypeTreeCache* GetLegacyTypeTreeCache()
{
    AnimationClipsState* state = GetAnimationClipsState();
    return state != nullptr ? state->typeTreeCache.get() : nullptr;
}

void CreateLegacyTypeTreeCache()
{
    AnimationClipsState* state = EnsureAnimationClipsState();
    if (state != nullptr && state->typeTreeCache == nullptr)
        state->typeTreeCache = std::make_unique<LegacyTypeTreeCache>();
}

void DestroyLegacyTypeTreeCache()
{
    if (AnimationClipsState* state = GetAnimationClipsState())
        state->typeTreeCache.reset();
}

bool BindLegacyCurveToTarget(int32_t classID, Object& target, const char* attribute, void*& outTarget,
                             int32_t& outKind)
{
    outTarget = nullptr;
    outKind = kUnbound;
    if (classID == ClassID(Transform))
    {
        static const char* const kChannels[] = {"m_LocalPosition", "m_LocalRotation", "m_LocalScale"};
        for (int32_t channel = 0; channel < 3; ++channel)
            if (std::strcmp(attribute, kChannels[channel]) == 0)
            {
                outTarget = &target;
                outKind = kBindLocalPosition + channel;
                return true;
            }
    }
    else if (classID == ClassID(GameObject) && std::strcmp(attribute, "m_IsActive") == 0)
    {
        outTarget = &target;
        outKind = kBindGameObjectActive;
        return true;
    }
    else if (classID == ClassID(Material))
    {
        if (BindMaterialChannel(attribute, outTarget, outKind))
            return true;
        outTarget = nullptr;
        outKind = kUnbound;
        return false;
    }
    if (BindThroughTypeTree(classID, target, attribute, outTarget, outKind))
        return true;
    outTarget = nullptr;
    outKind = kUnbound;
    return false;
}

void BindLegacyCurves(const LegacyCurveIDTable& table, Transform& root,
                      std::vector<LegacyBoundCurve>& boundCurves, std::vector<Transform*>& affectedTransforms,
                      uint32_t& transformChangeMask)
{
    boundCurves.assign(size_t(table.GetCount()), LegacyBoundCurve());
    affectedTransforms.clear();
    transformChangeMask = 0;
    ClearMarks(root);
    for (int32_t slot = 0; slot < table.GetCount(); ++slot)
    {
        const LegacyCurveID& id = table[slot];
        Transform* transform = id.path[0] == '\0' ? &root : FindRelativeTransformWithPath(root, id.path);
        if (transform == nullptr)
            continue;
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        Object* object = nullptr;
        if (id.classID == ClassID(GameObject))
            object = gameObject;
        else if (id.classID == ClassID(Material))
            object = gameObject->QueryComponentDerivedFrom(ClassID(Renderer));
        else
            object = gameObject->GetComponentByClassOrScript(id.classID, id.script);
        if (object == nullptr)
            continue;
        void* target = nullptr;
        int32_t kind = kUnbound;
        if (!BindLegacyCurveToTarget(id.classID, *object, id.attribute, target, kind))
            continue;
        if (id.classID == ClassID(Transform))
        {
            transform->SetScratchMark(true);
            if (StartsWithText(id.attribute, "m_LocalRotation"))
                transformChangeMask |= kRotationChanged;
            else if (StartsWithText(id.attribute, "m_LocalPosition"))
                transformChangeMask |= kPositionChanged;
            else if (StartsWithText(id.attribute, "m_LocalScale"))
                transformChangeMask |= kScaleChanged;
        }
        LegacyBoundCurve& bound = boundCurves[size_t(slot)];
        bound.targetInstanceID = object->GetInstanceID();
        bound.target = target;
        bound.kind = kind;
        bound.targetObject = object;
    }
    CollectMarked(root, affectedTransforms);
}

bool SetLegacyBoundCurveValue(const LegacyBoundCurve& boundCurve, float value)
{
    const uint32_t code = uint32_t(boundCurve.kind);
    switch (code & kBindingKindMask)
    {
    case kBindFloat:
        *static_cast<float*>(boundCurve.target) = value;
        return true;
    case kBindBool:
        *static_cast<uint8_t*>(boundCurve.target) = IsTrueValue(value) ? 1 : 0;
        return true;
    case kBindGameObjectActive:
        static_cast<GameObject*>(boundCurve.targetObject)->SetActive(IsTrueValue(value));
        return true;
    case kBindMaterialFloat:
    case kBindMaterialVector:
    case kBindMaterialScaleOffset:
    {
        const int32_t slot = int32_t(reinterpret_cast<intptr_t>(boundCurve.target));
        Material* material = InstantiatedMaterial(*static_cast<Renderer*>(boundCurve.targetObject), slot);
        if (material == nullptr)
            return false;
        const int32_t property = int32_t((code >> 4) & kPropertyIDMask);
        const int32_t component = int32_t(code >> 28);
        if ((code & kBindingKindMask) == kBindMaterialFloat)
            material->SetFloat(property, value);
        else if ((code & kBindingKindMask) == kBindMaterialVector)
            material->SetColorComponent(property, component, value);
        else
            material->SetTextureScaleOffsetComponent(property, component, value);
        return true;
    }
    default:
        return false;
    }
}
} // namespace Zemra
