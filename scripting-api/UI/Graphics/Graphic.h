#pragma once
// The base of every drawable element of the scripted UI (abstract). A graphic keeps a colour and
// an optional material, finds its canvas and its canvas renderer, and marks itself dirty when its
// look changes; in the PreRender stage of the canvas update registry it rebuilds its vertices
// (OnFillVBO, then the vertex modifiers of its game object) and its material (materialForRendering
// through the material modifiers) into the canvas renderer, which batches them natively. It is
// registered with the graphic registry while enabled, so the graphic raycaster finds it, and
// answers hit tests together with the raycast filters on its object and its ancestors. Its
// cross-fades tween the canvas renderer's colour, not m_Color or the vertices.
//
// The dirty flags are set only while the graphic is active (IsActive); enabling it marks
// everything dirty. Without a canvas renderer a rebuild raises NullReferenceException, which the
// registry logs. Main thread only.
//
// Also here, the roles by which a graphic finds its collaborators on its own game object (a
// component lists the interface and registers the operation by name): IVertexModifier
// (ModifyVertices(List<UIVertex>)), IMaterialModifier (Material GetModifiedMaterial(Material)) and
// IGraphicEnabledDisabled (OnSiblingGraphicEnabledDisabled()).

#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Support/CoroutineTween.h"
#include "scripting-api/UI/Support/ObjectPool.h"
#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <cstdint>

namespace ZemraEngine::UI
{
using VertexList = zrt::List<UIVertex>;

struct IVertexModifier
{
    ZRT_INTERFACE(IVertexModifier)

    static void ModifyVertices(zrt::Object* modifier, VertexList* verts);
};

struct IMaterialModifier
{
    ZRT_INTERFACE(IMaterialModifier)

    static Material* GetModifiedMaterial(zrt::Object* modifier, Material* baseMaterial);
};

struct IGraphicEnabledDisabled
{
    ZRT_INTERFACE(IGraphicEnabledDisabled)

    static void OnSiblingGraphicEnabledDisabled(zrt::Object* listener);
};

class Graphic : public EventSystems::UIBehaviour
{
    ZRT_CLASS(Graphic, EventSystems::UIBehaviour)
public:
    using ColorTweenRunner = CoroutineTween::TweenRunner<CoroutineTween::ColorTween>;

    // Stored.
    Material* m_Material = nullptr;
    Color m_Color = Color::white();
    // Run time.
    RectTransform* m_RectTransform = nullptr;
    CanvasRenderer* m_CanvasRender = nullptr;
    Canvas* m_Canvas = nullptr;
    bool m_VertsDirty = false;
    bool m_MaterialDirty = false;
    Events::ZemraAction* m_OnDirtyLayoutCallback = nullptr;
    Events::ZemraAction* m_OnDirtyVertsCallback = nullptr;
    Events::ZemraAction* m_OnDirtyMaterialCallback = nullptr;
    // Made with the first cross-fade; its coroutines run on this graphic.
    ColorTweenRunner* m_ColorTweenRunner = nullptr;

    // The canvas's default material, fetched once (null while the engine has none).
    static Material* defaultGraphicMaterial();

    Color color() { return m_Color; }
    // A different colour queues a geometry rebuild.
    void set_color(Color value);
    // m_Material when it is alive, else defaultMaterial.
    virtual Material* material();
    virtual void set_material(Material* value);
    virtual Material* defaultMaterial() { return defaultGraphicMaterial(); }
    // `material` passed through the IMaterialModifier components of the game object in order.
    virtual Material* materialForRendering();
    // The engine's white texture.
    virtual Texture* mainTexture();

    RectTransform* rectTransform();
    Canvas* canvas();
    CanvasRenderer* canvasRenderer();
    // The canvas renderer's depth in its canvas's drawing order (-1 until drawn).
    int32_t depth();

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    // The canvas element's stage: PreRender rebuilds what is dirty; the others do nothing.
    virtual void Rebuild(CanvasUpdate update);
    virtual void SetNativeSize() {}
    // Whether the filters on the object and its ancestors let the screen point hit; a canvas group
    // above the first group (from the graphic up) that ignores its parent groups is not asked.
    [[nodiscard]] virtual bool Raycast(Vector2 sp, Camera* eventCamera);

    // The rect transform's rectangle, snapped to pixels on a pixel-perfect canvas.
    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);

    // Tweens the canvas renderer's colour (only its colour channels, or only alpha, as asked).
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    static Color CreateColorFromAlpha(float alpha) { return Color(0.0f, 0.0f, 0.0f, alpha); }

    void RegisterDirtyLayoutCallback(Events::ZemraAction* action);
    void UnregisterDirtyLayoutCallback(Events::ZemraAction* action);
    void RegisterDirtyVerticesCallback(Events::ZemraAction* action);
    void UnregisterDirtyVerticesCallback(Events::ZemraAction* action);
    void RegisterDirtyMaterialCallback(Events::ZemraAction* action);
    void UnregisterDirtyMaterialCallback(Events::ZemraAction* action);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasHierarchyChanged() override;

protected:
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    // Appends the graphic's vertices: here one quad over the pixel-adjusted rectangle in m_Color.
    virtual void OnFillVBO(VertexList* vbo);
    // The template vertex in m_Color.
    UIVertex TemplateVertex() const;
    // Appends one quad of `vert` (z 0): bottom-left, top-left, top-right, bottom-right.
    static void AddQuad(VertexList* vbo, UIVertex vert, const Vector2& posMin, const Vector2& posMax,
                        const Vector2& uvMin, const Vector2& uvMax);

private:
    void CacheCanvas();
    void SendGraphicEnabledDisabled();
    static ObjectPool<VertexList*>* vboPool();
};

// The class records of the graphics and their roles.
void RegisterGraphicClasses();
} // namespace ZemraEngine::UI
