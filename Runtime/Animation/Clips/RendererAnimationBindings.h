#pragma once
// Custom animation bindings of renderer values that are not plain fields: blend-shape weights
// of skinned mesh renderers ("blendShape." and a channel name; binding type 20) and the
// materials of any renderer ("m_Materials.Array.data[" index "]", object-reference curves;
// binding type 21). The binding cache's start-up makes and registers both.

#include "Runtime/Animation/Clips/AnimationBinding.h"

namespace Zemra
{
class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingType = 20;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // The attribute becomes the CRC-32 of the channel name.
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    // The channel of the target's mesh with that name hash; its index is the payload.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
    std::string SerializedPropertyPathToCurveAttribute(Object* target, const char* path) const override;
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

class RendererAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingType = 21;

    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // Sets the material at the bound index when the renderer has that many.
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

// Made and registered with the binding cache (class 137 type 20, class 25 type 21); freed with it.
void InitializeRendererAnimationBindings(AnimationBindingCache& cache);
void CleanupRendererAnimationBindings();
} // namespace Zemra
