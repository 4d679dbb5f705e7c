#pragma once
// The component that owns a tree of UI elements: every CanvasRenderer below it, down to the
// next canvas, is drawn as part of it. It chooses how its elements reach the screen (render
// mode), lays out the RectTransform of a root canvas to fit the screen or a camera, and
// carries the scale factor, reference pixels per unit, pixel-perfect setting and sorting of
// its tree. Canvases nest: a nested canvas draws at its place in its parent's order unless
// it overrides sorting, in which case the canvas manager lists it on its own. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <map>
#include <vector>

class Material;

namespace Zemra
{
class Camera;
class Transform;
} // namespace Zemra

namespace Zemra::UI
{
class RectTransform;

enum RenderMode : int32_t
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

class Canvas : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Canvas, Canvas, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;

    // Message handlers, then the canvas manager with its frame hooks.
    static void InitializeClass();
    // Removes the manager and its hooks.
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The root canvas's mode; camera mode without a live camera counts as overlay.
    RenderMode GetRenderMode() const;
    int32_t GetStoredRenderMode() const { return m_RenderMode; }
    void SetStoredRenderMode(int32_t mode) { m_RenderMode = mode; }
    [[nodiscard]] bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    Camera* GetWorldCamera() const;
    PPtr<Camera> GetCameraPPtr() const { return m_Camera; }
    void SetCameraPPtr(PPtr<Camera> camera) { m_Camera = camera; }
    float GetScaleFactor() const;
    float GetReferencePixelsPerUnit() const;
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    // This canvas's own stored scale factor (CheckConsistency raises it to 0.001).
    float GetOwnScaleFactor() const { return m_ScaleFactor; }
    void SetOwnScaleFactor(float value) { m_ScaleFactor = value; }
    [[nodiscard]] bool GetPixelPerfect() const;
    void SetPixelPerfectFlag(bool value) { m_PixelPerfect = value; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    [[nodiscard]] bool GetReceivesEvents() const { return m_ReceivesEvents; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float value) { m_PlaneDistance = value; }
    int32_t GetRenderOrder() const;
    int32_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(uint32_t id) { m_SortingLayerID = id; }
    int32_t GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    void RecomputeCachedSortingLayerValue();
    [[nodiscard]] bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetSlot() const { return m_Slot; }
    CanvasElementList& GetElementList() { return m_ElementList; }
    std::map<int, CanvasBatch>& GetBatches() { return m_Batches; }
    void SetElementsDirty() { m_ElementList.elementsDirty = true; }
    void SetBoundsDirtyUpChain();

    // The canvas tree's parent (see the handler of "OnCanvasHierarchyChanged").
    void UpdateParentCanvas();
    // Root layout: size, scale and place a root overlay or camera canvas; then its nested ones.
    void UpdateCanvasRectTransform(bool placeInFrontOfCamera);
    uint32_t PlaceInFrontOfCamera();
    void UpdateCameraPlacement();
    void OnTransformChanged(int32_t mask);
    void MarkRenderersCanvasMoved();
    void UpdateWorldToCanvasMatrix();

    // The product of the canvas groups from this canvas up to its parent canvas, times the
    // parent's own; for a root, up to the top.
    float GetCanvasAlpha();

    // Batching (CanvasBatching.cpp).
    [[nodiscard]] bool UpdateBatches();
    void RebuildElements();
    void AssignAbsoluteDepths();
    // Orders nested canvases: a comes before b.
    [[nodiscard]] static bool CompareNested(const Canvas* a, const Canvas* b);

    // Drawing (CanvasManager.cpp).
    void RenderOverlay();
    Matrix4x4f GetOverlayMatrix() const;
    void SetOverlayMatrices();
    void DrawSubBatch(CanvasBatch& batch, int subBatch);
    void AddRenderersForCamera(Camera* camera, uint16_t& counter);
    void AddSubBatchRenderer(CanvasBatch& batch, int subBatch, const Matrix4x4f& matrix, int layer,
                             Camera* camera, uint16_t order);
    // The union of the batch bounds of this canvas and its nested canvases, as centre and extents.
    AABB GetBounds();

    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

private:
    RectTransform* GetRectTransform() const;
    void FillNestedCanvasElement(Canvas& nested);
    void NumberDepths(int32_t& counter);
    Transform* GetTransformPtr() const;

    int32_t m_RenderMode = kRenderModeWorldSpace;
    PPtr<Camera> m_Camera;
    CanvasElementList m_ElementList;
    std::map<int, CanvasBatch> m_Batches;
    Canvas* m_ParentCanvas = nullptr;
    float m_Slot = 0.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    bool m_PixelPerfect = false;
    bool m_OverridePixelPerfect = false;
    bool m_ReceivesEvents = true;
    float m_PlaneDistance = 100.0f;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    MinMaxAABB m_Bounds;
    bool m_BoundsDirty = true;
    int16_t m_CachedSortingLayerValue = 0;
    std::vector<Canvas*> m_NestedCanvases;
};

// The nearest Canvas (exact class) on the transform's game object or above it, in any state.
Canvas* FindCanvasAbove(Transform* transform);
// The Canvas (exact class) on the transform's game object, or null.
Canvas* QueryCanvas(Transform& transform);

// The screen in pixels that an overlay canvas fits and is projected onto: the screen
// manager's, else the render manager's window, else none (0 x 0).
Vector2f CanvasScreenSize();
} // namespace Zemra::UI
