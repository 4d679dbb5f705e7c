#pragma once
// A mask: next to a graphic (the mask graphic), it flags the graphic's canvas renderer as a mask so
// the canvas draws that graphic into the stencil buffer, and the maskable graphics below it draw
// only where it did. It can hide the mask graphic's colour and keep its stencil shape
// (showMaskGraphic false: "_ColorMask" 0 on the mask graphic's material copy). As a raycast filter
// it limits hits below it to its rectangle while it is active. Enabling or disabling the mask, or its
// graphic, re-flags the renderer and tells every maskable graphic below. Main thread only.
//
// IMask: what a maskable graphic asks of the masks above it (bool MaskEnabled()).

#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/Support/UIBehaviour.h"

namespace ZemraEngine::UI
{
struct IMask
{
    ZRT_INTERFACE(IMask)

    [[nodiscard]] static bool MaskEnabled(zrt::Object* mask);
};

class Mask : public EventSystems::UIBehaviour
{
    ZRT_CLASS(Mask, EventSystems::UIBehaviour)
public:
    // Stored.
    bool m_ShowMaskGraphic = true;
    // Run time.
    Material* m_RenderMaterial = nullptr;
    Graphic* m_Graphic = nullptr;
    RectTransform* m_RectTransform = nullptr;

    // The graphic of the mask's game object, cached.
    Graphic* graphic();
    RectTransform* rectTransform();
    [[nodiscard]] bool showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    // Active, with a graphic.
    [[nodiscard]] virtual bool MaskEnabled();
    virtual void OnSiblingGraphicEnabledDisabled();
    [[nodiscard]] virtual bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera);
    // A copy of the base material drawing colour as showMaskGraphic says ("Mask  (<name>)"); the
    // base material itself while the mask is not active (or without a base material).
    virtual Material* GetModifiedMaterial(Material* baseMaterial);

    void OnEnable() override;
    void OnDisable() override;

private:
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();
};

void RegisterMaskClasses();
} // namespace ZemraEngine::UI
