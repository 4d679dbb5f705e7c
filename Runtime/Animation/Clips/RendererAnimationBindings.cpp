#include "Runtime/Animation/Clips/RendererAnimationBindings.h"

#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Utilities/StringUtilities.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Zemra
{
namespace
{
constexpr const char* kBlendShapePrefix = "blendShape.";
constexpr const char* kBlendShapeWeightsPath = "m_BlendShapeWeights.Array.data[";
constexpr const char* kMaterialsPath = "m_Materials.Array.data[";
// What a material curve binds to: objects of the Material class.
constexpr int32_t kMaterialClassID = 21;

uint32_t BoundIndex(const BoundCurve& bound)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.target));
}

SkinnedMeshRenderer* AsSkinnedMeshRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(ClassID(SkinnedMeshRenderer))
               ? static_cast<SkinnedMeshRenderer*>(object)
               : nullptr;
}

Renderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Renderer))
               ? static_cast<Renderer*>(object)
               : nullptr;
}

SpriteRenderer* AsSpriteRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(ClassID(SpriteRenderer))
               ? static_cast<SpriteRenderer*>(object)
               : nullptr;
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(BoundIndex(bound)) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(bound.targetObject))
        renderer->SetBlendShapeWeight(BoundIndex(bound), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                GenericBinding& out) const
{
    if (isPPtrCurve || !BeginsWith(attribute.c_str(), kBlendShapePrefix))
        return false;
    out.attribute = kinemot::CRC32(attribute.c_str() + std::strlen(kBlendShapePrefix));
    return true;
}

int32_t BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding,
                                             BoundCurve& out) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return -1;
    const int channel = mesh->GetBlendShapeData().FindChannelByNameHash(binding.attribute);
    if (channel == -1)
        return -1;
    out.target = reinterpret_cast<void*>(uintptr_t(channel));
    return kValueClassFloat;
}

std::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object* target,
                                                                              const char* path) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || path == nullptr ||
        std::strncmp(path, kBlendShapeWeightsPath, std::strlen(kBlendShapeWeightsPath)) != 0)
        return std::string();
    const long index = std::strtol(path + std::strlen(kBlendShapeWeightsPath), nullptr, 10);
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    if (index < 0 || size_t(index) >= shapes.channels.size())
        return std::string();
    return std::string(kBlendShapePrefix) + shapes.GetChannelName(int(index));
}

std::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    return std::string(kBlendShapeWeightsPath) + std::to_string(int32_t(BoundIndex(bound))) + "]";
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    const uint32_t index = BoundIndex(bound);
    if (renderer != nullptr && index < uint32_t(renderer->GetMaterialCount()))
        renderer->SetMaterial(int(index), MaterialPPtr(instanceID));
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    const uint32_t index = BoundIndex(bound);
    if (renderer == nullptr || index >= uint32_t(renderer->GetMaterialCount()))
        return 0;
    return renderer->GetMaterial(int(index)).GetInstanceID();
}

bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                               GenericBinding& out) const
{
    if (attribute.empty() || attribute.find('[') == std::string::npos ||
        attribute.find(']') == std::string::npos || !BeginsWith(attribute.c_str(), kMaterialsPath))
        return false;
    const long index = std::strtol(attribute.c_str() + std::strlen(kMaterialsPath), nullptr, 10);
    // Only indices a material array can have; -1 marks "none" in the path.
    if (index < 0 || index > INT32_MAX || !isPPtrCurve)
        return false;
    out.attribute = uint32_t(index);
    return true;
}

int32_t RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding,
                                            BoundCurve& out) const
{
    if (AsRenderer(&target) == nullptr)
        return -1;
    out.target = reinterpret_cast<void*>(uintptr_t(binding.attribute));
    return kMaterialClassID;
}

namespace
{
constexpr const char* kMaterialPrefix = "material.";
constexpr uint32_t kPropertyBits = 0x0FFFFFFFu;

uint32_t WordKind(uint32_t word)
{
    return word >> 30;
}
int WordComponent(uint32_t word)
{
    return int((word >> 28) & 3u);
}
int WordProperty(uint32_t word)
{
    return int(word & kPropertyBits);
}
} // namespace

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                       GenericBinding& out) const
{
    if (isPPtrCurve || !BeginsWith(attribute.c_str(), kMaterialPrefix))
        return false;
    const std::string rest = attribute.substr(std::strlen(kMaterialPrefix));
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        out.attribute = (uint32_t(kFloat) << 30) | (HashPropertyName(rest.c_str()) & kPropertyBits);
        return true;
    }
    if (rest.size() != dot + 2)
        return false;
    static const char kColorLetters[] = "rgba";
    static const char kVectorLetters[] = "xyzw";
    const char letter = rest[dot + 1];
    uint32_t kind = 0;
    const char* found = std::strchr(kColorLetters, letter);
    if (found != nullptr && letter != '\0')
        kind = kColor;
    else if ((found = std::strchr(kVectorLetters, letter)) != nullptr && letter != '\0')
        kind = kVector;
    else
        return false;
    const uint32_t component = uint32_t(found - (kind == kColor ? kColorLetters : kVectorLetters));
    const std::string name = rest.substr(0, dot);
    out.attribute = (kind << 30) | (component << 28) | (HashPropertyName(name.c_str()) & kPropertyBits);
    return true;
}

int32_t RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding,
                                                    BoundCurve& out) const
{
    if (AsRenderer(&target) == nullptr)
        return -1;
    const uint32_t id = uint32_t(FindPropertyIDByNameHash(binding.attribute & kPropertyBits));
    const uint32_t word = (binding.attribute & ~kPropertyBits) | (id & kPropertyBits);
    out.target = reinterpret_cast<void*>(uintptr_t(word));
    return kValueClassFloat;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr)
        return;
    const uint32_t word = BoundIndex(bound);
    RendererPropertyBlock& block = renderer->GetOrCreateCustomProperties();
    switch (WordKind(word))
    {
    case kVector:
        block.SetVectorComponent(WordProperty(word), 4, WordComponent(word), value);
        break;
    case kColor:
        block.SetColorComponent(WordProperty(word), 4, WordComponent(word), value);
        break;
    default:
        block.SetFloat(WordProperty(word), value);
        break;
    }
    renderer->ComputeCustomPropertiesHash();
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer* renderer = AsRenderer(bound.targetObject);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t word = BoundIndex(bound);
    const int property = WordProperty(word);
    const int component = WordComponent(word);
    if (const RendererPropertyBlock* block = renderer->GetCustomProperties())
    {
        float color[4];
        switch (WordKind(word))
        {
        case kVector:
            if (const float* vector = block->FindVector(property))
                return vector[component];
            break;
        case kColor:
            if (block->GetColor(property, color))
                return color[component];
            break;
        default:
            if (const float* single = block->FindFloat(property))
                return *single;
            break;
        }
    }
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        Object* object = PPtrToObject(renderer->GetMaterial(i).GetInstanceID());
        if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Material)))
            continue;
        auto* material = static_cast<Material*>(object);
        if (!material->HasProperty(property))
            continue;
        if (WordKind(word) == kFloat)
            return material->GetFloat(property);
        float color[4];
        material->GetColor(property, color);
        return color[component];
    }
    return 0.0f;
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    if (SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject))
        renderer->SetSprite(PPtr<Sprite>(instanceID));
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    SpriteRenderer* renderer = AsSpriteRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                                     GenericBinding& out) const
{
    if (attribute != "m_Sprite" || !isPPtrCurve)
        return false;
    out.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object& target, const GenericBinding&, BoundCurve&) const
{
    return AsSpriteRenderer(&target) != nullptr ? ClassID(Sprite) : -1;
}

void InitializeRendererAnimationBindings(AnimationBindingCache& cache,
                                         std::vector<std::unique_ptr<IAnimationBinding>>& owned)
{
    auto add = [&](int32_t classID, int32_t bindingType, std::unique_ptr<IAnimationBinding> binding)
    {
        cache.RegisterBinding(classID, bindingType, binding.get());
        owned.push_back(std::move(binding));
    };
    add(ClassID(SkinnedMeshRenderer), BlendshapePropertyBinding::kBindingType,
        std::make_unique<BlendshapePropertyBinding>());
    add(ClassID(Renderer), RendererAnimationBinding::kBindingType,
        std::make_unique<RendererAnimationBinding>());
    add(ClassID(Renderer), RendererMaterialAnimationBinding::kBindingType,
        std::make_unique<RendererMaterialAnimationBinding>());
    add(ClassID(SpriteRenderer), SpriteRendererAnimationBinding::kBindingType,
        std::make_unique<SpriteRendererAnimationBinding>());
}
} // namespace Zemra
