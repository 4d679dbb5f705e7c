#pragma once
// Custom animation bindings of renderer values that are not plain fields: blend-shape weights
// of skinned mesh renderers ("blendShape." and a channel name; binding type 20), the materials
// of any renderer ("m_Materials.Array.data[" index "]", object-reference curves; binding type
// 21), material properties (type 22) and the sprite of sprite renderers ("m_Sprite",
// object-reference curves; binding type 23). The binding cache's start-up makes and registers
// them all (the renderers' own area sits below the animation area and cannot reach the cache).

#include "Runtime/Animation/Clips/AnimationBinding.h"

#include <memory>
#include <vector>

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
    [[nodiscard]] bool GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                       GenericBinding& out) const override;
    // The channel of the target's mesh with that name hash; its index is the payload.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
    std::string SerializedPropertyPathToCurveAttribute(Object* target, const char* path) const override;
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override;
};

// A binding of object-reference curves only: float values read 0 and are not written.
class ObjectReferenceAnimationBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
};

class RendererAnimationBinding : public ObjectReferenceAnimationBinding
{
public:
    static constexpr int32_t kBindingType = 21;

    // Sets the material at the bound index when the renderer has that many.
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    [[nodiscard]] bool GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                       GenericBinding& out) const override;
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
    [[nodiscard]] bool GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                       GenericBinding& out) const override;
    // Swaps the name hash in the word for the property's ID; -1 for a target that is no renderer.
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

// "m_Sprite" on object-reference curves (index 0): the sprite is swapped through the renderer,
// so its bounds and texture properties follow at once. Holds Sprite references (class 213).
class SpriteRendererAnimationBinding : public ObjectReferenceAnimationBinding
{
public:
    static constexpr int32_t kBindingType = 23;

    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    [[nodiscard]] bool GenerateBinding(const std::string& attribute, bool isPPtrCurve,
                                       GenericBinding& out) const override;
    // -1 for a target that is no sprite renderer (a clip may name any class with this type).
    int32_t BindValue(Object& target, const GenericBinding& binding, BoundCurve& out) const override;
};

// Made and registered with the binding cache (class 137 type 20, class 25 types 21 and 22,
// class 212 type 23); the caller keeps them in `owned` for as long as the cache lives.
void InitializeRendererAnimationBindings(AnimationBindingCache& cache,
                                         std::vector<std::unique_ptr<IAnimationBinding>>& owned);
} // namespace Zemra
