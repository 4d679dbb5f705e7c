#pragma once
// The base of the graphics that masks clip (images, raw images, texts; abstract). It counts the
// enabled masks among its ancestors and, under at least one, draws with the stencil copy of its
// material that passes only where all of them have drawn (stencil value 2^depth - 1, depth at most
// 8). It takes part only when some ancestor carries a mask component and `maskable` is set. The
// count is made again lazily, at the next material query after an enable, a re-parenting or a
// change of a mask above. Every material change gives the stencil copy back (StencilMaterial); the
// next material rebuild takes one again.
//
// IMaskable: what a mask tells the graphics below it when its state changes
// (ParentMaskStateChanged()).

#include "scripting-api/UI/Graphics/Graphic.h"

#include <cstdint>

namespace ZemraEngine::UI
{
struct IMaskable
{
    ZRT_INTERFACE(IMaskable)

    static void ParentMaskStateChanged(zrt::Object* maskable);
};

class MaskableGraphic : public Graphic
{
    ZRT_CLASS(MaskableGraphic, Graphic)
public:
    bool m_Maskable = true;
    Material* m_MaskMaterial = nullptr;
    bool m_IncludeForMasking = false;
    int32_t m_StencilValue = 0;
    bool m_ShouldRecalculate = true;

    [[nodiscard]] bool maskable() { return m_Maskable; }
    void set_maskable(bool value);
    // The stencil copy under enabled masks, else Graphic's material.
    Material* material() override;
    void set_material(Material* value) override { Graphic::set_material(value); }

    virtual void ParentMaskStateChanged();
    void SetMaterialDirty() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    void ClearMaskMaterial();
    void UpdateInternalState();
    int32_t GetStencilForGraphic();
};

void RegisterMaskableGraphicClasses();
} // namespace ZemraEngine::UI
