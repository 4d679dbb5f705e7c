#pragma once
// Screen-space GUI elements (texts and textures placed by their transform's position in
// viewport units) and the camera's GUI layer, which draws them after the camera's scene, in
// the order of their transforms' local z, and answers which element is under a screen point.
// Elements join one process-wide set while enabled and active; the changes are queued and take
// effect at the next layer render. Main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Zemra
{
class GUIElement : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(GUIElement, GUIElement, Behaviour, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode);

    // Draws the element within a camera's pixel rectangle (0, 0, width, height).
    virtual void Render(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels (x, y, width, height).
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Whether the point lies in the screen rectangle (left and bottom edges inclusive).
    [[nodiscard]] bool HitTest(const Vector2f& point, const Rectf& cameraRect);

    void AddToManager() override;
    void RemoveFromManager() override;
};

class GUILayer : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(GUILayer, GUILayer, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode);

    // Class start-up and clean-up: the element set.
    static void InitializeClass();
    static void CleanupClass();

    // Applies the queued set changes and draws every element of the camera's culling mask, by
    // ascending local z. Called by the camera after its scene.
    void Render();
    // The element under a screen point (pixels), or null; sees the set as the last render left it.
    GUIElement* HitTest(const Vector2f& screenPoint);
};

// The process-wide element set: instance IDs in ascending order and the changes queued since
// the last layer render, in the order they were queued.
struct GUIElementSet
{
    struct Change
    {
        bool add;
        int32_t instanceID;
    };
    std::set<int32_t> elements;
    std::vector<Change> pending;

    void ApplyPending();
};
// Null outside the GUILayer class's lifetime.
GUIElementSet* GetGUIElementSet();

// A pixel projection over the rectangle (orthographic, y up, near -1, far 100) with identity
// world and view matrices.
void LoadPixelMatrix(const Rectf& rect);
} // namespace Zemra
