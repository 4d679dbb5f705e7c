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
    // -1 for a target that is no renderer.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

// Float curves on "material." and a property name, optionally "." and one component letter
// (r g b a for a colour, x y z w for a vector); binding type 22. Values go to the renderer's own
// property block; reads fall back to the first of its materials that has the property.
// Attribute word: bits 0-27 the property, 28-29 the component, 30-31 the kind.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    static constexpr int32_t kBindingType = 22;
    enum Kind : uint32_t
    {
        kVector = 0,
        kColor = 1,
        kFloat = 2,
    };

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& out) const override;
    // Swaps the name hash in the word for the property's ID; -1 for a target that is no renderer.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

// Made and registered with the binding cache (class 137 type 20, class 25 types 21 and 22);
// freed with it.
void InitializeRendererAnimationBindings(AnimationBindingCache& cache);
void CleanupRendererAnimationBindings();
} // namespace Zemra
