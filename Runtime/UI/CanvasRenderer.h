#pragma once
// The component through which a UI element hands its geometry to its canvas: a vertex array,
// a colour, a material and a texture, and a mask flag. It draws nothing itself: every change
// is kept as dirty bits and the renderer is recorded with the canvas manager; the canvas
// applies the bits to the renderer's one or two entries of its element list just before it
// refills its batches. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/RectTransform.h"
#include "base/Math/AABB.h"
#include "base/Math/Color.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class Transform;
}

namespace Zemra::UI
{
class Canvas;
class CanvasElementList;

// One vertex as scripts hand it in; four consecutive vertices are one quad.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "vertices are copied from script arrays as a block");

// A renderer's place in an element list; detached: no list and -1 everywhere.
struct CanvasElementHandle
{
    CanvasElementList* list = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    [[nodiscard]] bool IsAttached() const { return list != nullptr; }
    void Detach()
    {
        list = nullptr;
        elementIndex = -1;
        slotIndex = -1;
        absoluteDepth = -1;
    }
};

// Mask modes of an element.
enum CanvasMaskMode : int32_t
{
    kMaskModeNormal = 0,
    kMaskModePush = 1,
    kMaskModePop = 2,
};

// One draw of a canvas as its renderer last described it.
struct CanvasElement
{
    int32_t material = 0;
    int32_t texture = 0;
    int32_t order = 0;
    Matrix4x4f matrix;
    MinMaxAABB bounds;
    Rectf rect;
    ColorRGBAf colour{1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    // The renderer's own array, not a copy.
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t maskMode = kMaskModeNormal;
    bool nestedCanvas = false;
};

// The elements of one canvas and the handles that point into them.
class CanvasElementList
{
public:
    CanvasElementList() { worldToCanvas.SetIdentity(); }
    CanvasElementList(const CanvasElementList&) = delete;
    CanvasElementList& operator=(const CanvasElementList&) = delete;
    ~CanvasElementList() { Release(); }

    // Appends a new element for the handle; both flags are set.
    void AddElement(CanvasElementHandle& handle);
    // Empties the handle's entry and detaches it (when attached); both flags are set.
    void RemoveElement(CanvasElementHandle& handle);
    // Detaches every attached handle and empties both arrays, keeping their storage.
    void Clear();
    // Clear, and frees the storage.
    void Release();
    void SetAllDirty()
    {
        batchesDirty = true;
        elementsDirty = true;
    }

    Matrix4x4f worldToCanvas;
    std::vector<CanvasElementHandle*> handles;
    std::vector<CanvasElement> elements;
    bool batchesDirty = false;
    bool elementsDirty = false;
};

// The bounds' box carried through `matrix` (all eight corners), as a rectangle of its x and y.
Rectf CarryBoundsToRect(const MinMaxAABB& bounds, const Matrix4x4f& matrix);

// Dirty bits of a renderer.
enum CanvasRendererDirtyBits : uint16_t
{
    kDirtyRect = 0x001,
    kDirtyMatrix = 0x002,
    kDirtyBounds = 0x004,
    kDirtyMaterial = 0x008,
    kDirtyMaskMode = 0x010,
    kDirtyVertices = 0x020,
    kDirtyColour = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyOrder = 0x100,
    kDirtyApplyWhileInactive = 0x200,
    kDirtyOwnChange = 0x400,
};

class CanvasRenderer : public Component
{
    ZEMRA_DECLARE_OBJECT(CanvasRenderer, CanvasRenderer, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    CanvasRenderer(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    // Leaves the element list and the manager's record, then clears.
    void WillDestroyComponent() override;

    // A count below 0 counts as 0; the array is copied.
    void SetVertices(const UIVertex* vertices, int32_t count);
    void SetColor(const ColorRGBAf& colour);
    ColorRGBAf GetColor() const { return m_Colour; }
    void SetMaterial(Object* material, Object* texture);
    void SetIsMask(bool isMask);
    [[nodiscard]] bool GetIsMask() const { return m_IsMask; }
    void Clear();
    // The primary element's depth in its canvas's draw order; -1 without one.
    int32_t GetAbsoluteDepth() const;

    int32_t GetMaterialID() const { return m_Material; }
    int32_t GetTextureID() const { return m_Texture; }
    int32_t GetStencilPushMaterialID() const { return m_StencilPushMaterial; }
    int32_t GetStencilPopMaterialID() const { return m_StencilPopMaterial; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    Canvas* GetCanvas() const;
    const CanvasElementHandle& GetPrimaryHandle() const { return m_PrimaryHandle; }
    const CanvasElementHandle& GetPopHandle() const { return m_PopHandle; }

    // Handler of OnTransformChanged.
    void OnTransformChanged(int32_t mask);
    // Handler of "OnCanvasGroupChanged".
    void OnCanvasGroupChanged();
    // Set by the canvas when its own transform moved: the next ancestor notice is a move
    // together with the canvas.
    void SetCanvasMoved() { m_CanvasMoved = true; }
    // Applies the dirty bits to the renderer's elements (the canvas update calls it).
    void ApplyDirtyFlags();
    // Called by the element-list rebuild of `rebuilding`: attaches the primary (or pop)
    // element when the renderer belongs to that canvas. Answers the renderer's canvas.
    Canvas* RegisterWithCanvas(Canvas* rebuilding, bool popElement);

    // The nearest Canvas on the game object or above it, in any state.
    Canvas* FindCanvas() const;

    ~CanvasRenderer() override;

private:
    void Record();
    void CreateStencilMaterials();
    void ReleaseStencilMaterials();
    void ApplyToElement(CanvasElement& element, CanvasElementList& list, bool pop, uint16_t bits);
    // Resizes the owned array when the count changes (its elements follow at once).
    void SetVerticesStorage(int32_t count);
    CanvasElementList* PrimaryList() const { return m_PrimaryHandle.list; }

    ColorRGBAf m_Colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<UIVertex> m_Vertices;
    int32_t m_VertexCount = 0;
    int32_t m_Material = 0;
    int32_t m_StencilPushMaterial = 0;
    int32_t m_StencilPopMaterial = 0;
    int32_t m_Texture = 0;
    uint16_t m_DirtyBits = 0;
    bool m_IsMask = false;
    // The canvas by instance ID: a canvas destroyed before the renderer leaves nothing dangling.
    int32_t m_Canvas = 0;
    bool m_CanvasMoved = false;
    CanvasElementHandle m_PrimaryHandle;
    CanvasElementHandle m_PopHandle;
};

// The CanvasRenderer (exact class) on the game object of `transform`, or null.
CanvasRenderer* QueryCanvasRenderer(Transform& transform);
} // namespace Zemra::UI
