#include "Runtime/Animation/Clips/RendererAnimationBindings.h"

#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"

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

BlendshapePropertyBinding* gBlendshapeBinding = nullptr;
RendererAnimationBinding* gRendererBinding = nullptr;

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

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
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
    if (isPPtrCurve || !StartsWith(attribute, kBlendShapePrefix))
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
        attribute.find(']') == std::string::npos || !StartsWith(attribute, kMaterialsPath))
        return false;
    const long index = std::strtol(attribute.c_str() + std::strlen(kMaterialsPath), nullptr, 10);
    // Only indices a material array can have; -1 marks "none" in the path.
    if (index < 0 || index > INT32_MAX || !isPPtrCurve)
        return false;
    out.attribute = uint32_t(index);
    return true;
}

int32_t RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& out) const
{
    out.target = reinterpret_cast<void*>(uintptr_t(binding.attribute));
    return kMaterialClassID;
}

void InitializeRendererAnimationBindings(AnimationBindingCache& cache)
{
    if (gBlendshapeBinding == nullptr)
        gBlendshapeBinding = new BlendshapePropertyBinding();
    if (gRendererBinding == nullptr)
        gRendererBinding = new RendererAnimationBinding();
    cache.RegisterBinding(ClassID(SkinnedMeshRenderer), BlendshapePropertyBinding::kBindingType,
                          gBlendshapeBinding);
    cache.RegisterBinding(ClassID(Renderer), RendererAnimationBinding::kBindingType, gRendererBinding);
}

void CleanupRendererAnimationBindings()
{
    delete gBlendshapeBinding;
    gBlendshapeBinding = nullptr;
    delete gRendererBinding;
    gRendererBinding = nullptr;
}
} // namespace Zemra
