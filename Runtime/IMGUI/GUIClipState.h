#pragma once
// The stack of nested GUI clip rects ("GUIClip" in its messages) and the GUI matrix. GUI code
// draws in the innermost clip's coordinates: a push of a window's rect makes the window's
// top-left corner the origin. The state rewrites the current event's mouse position into
// those coordinates, tells whether the mouse lies inside the clip and, on a repaint, points
// the device's clip-texture matrix at the visible rect. Main thread only.

#include "base/Math/Matrix4x4.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <vector>

struct InputEvent;

struct GUIClipEntry
{
    Rectf physicalRect;          // visible part in absolute screen GUI coordinates, cut by the parent
    Rectf rect;                  // as pushed, in the parent's coordinates
    Vector2f scrollOffset;       // origin relative to the physical corner (negative when cut)
    Vector2f renderOffset;       // accumulated render offset
    Vector2f globalScrollOffset; // accumulated scroll offset, for the device's pixel snapping
};
static_assert(sizeof(GUIClipEntry) == 14 * sizeof(float), "a clip entry is fourteen floats");

class GUIClipState
{
public:
    // At the start of a GUI call: the event's position becomes the absolute one, the matrix
    // the identity, the stack just the screen-wide root.
    void BeginOnGUI(InputEvent& event);
    // Reports unbalanced pushes (not for Ignore or Used events), drops the root and gives the
    // event back its absolute mouse position and delta.
    void EndOnGUI(InputEvent& event);
    // After a GUI call ended by an exception: empties the stack.
    void Reset() { m_Stack.clear(); }
    void Push(InputEvent& event, const Rectf& rect, const Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
    // Refuses (with an error) to pop the root.
    void Pop(InputEvent& event);
    // An absolute point in the innermost clip's coordinates; (0, 0) with an empty stack.
    Vector2f Unclip(const Vector2f& absolute) const;
    // Refuses (with an error) a matrix that cannot be inverted.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    int32_t GetCount() const { return static_cast<int32_t>(m_Stack.size()); }
    const GUIClipEntry* GetTop() const { return m_Stack.empty() ? nullptr : &m_Stack.back(); }

    std::vector<GUIClipEntry> m_Stack; // the last entry is the innermost clip
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;      // the visible part of the innermost clip, in its own coordinates
    int32_t m_InsideClip = 0; // -1 while the mouse lies in the innermost clip's physical rect

private:
    void Apply(InputEvent& event, const GUIClipEntry& entry);
    void SetUpDevice(const GUIClipEntry& entry) const;
    Vector2f ToGUISpace(const Vector2f& absolute) const;
};

// The texture matrix that maps `rect` onto the opaque 14x14 interior of the 16x16 clip
// texture (edges at 1/16 and 15/16); a rect without width or height maps everything out.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);
// Remembers the rect and sets the device's "_GUIClipTextureMatrix" for it (when a device
// is present).
void SetGUIClipRect(const Rectf& rect);
// The rect last given to SetGUIClipRect; (0, 0, 1, 1) before the first.
const Rectf& GetGUIClipRect();

class Material;
class Texture2D;
// The hidden 16x16 alpha texture the clip shaders sample: opaque inside a one-texel transparent
// border. Made on first use; null without a device.
Texture2D* GetGUIClipTexture();
// The materials of the clip shaders for textures and style backgrounds, and for text; made on
// first use with "_GUIClipTexture" set to the clip texture. Null when the shader is missing.
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
// Lets the built-in resources make the two clip shaders from their shader texts; the clean-up
// forgets the texture and materials (the object clean-up destroys them).
void InitializeGUIClipResources();
void CleanupGUIClipResources();
