#pragma once
// The list of top-level canvases (without a parent canvas, or overriding sorting) in drawing
// order, the per-canvas sets of CanvasRenderers whose changes wait to be applied, and the
// frame hooks that lay out, batch and draw canvases. One exists while the Canvas class is
// initialised. Main thread only.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Zemra::UI
{
class Canvas;
class CanvasRenderer;

class CanvasManager
{
public:
    // Overlay canvases go before the first listed canvas of a greater sorting order; others
    // go to the end.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Position in the list, or the list length when absent.
    int32_t GetCanvasIndex(const Canvas* canvas) const;
    // Overlay canvases by ascending sorting order, camera canvases farthest first.
    void SortCanvases();
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }
    bool IsListed(const Canvas* canvas) const;

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Removes the renderer from every set (its destruction).
    void ForgetRenderer(CanvasRenderer* renderer);
    void ProcessDirtyRenderers(Canvas* canvas);
    bool HasDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer) const;

    // The frame hooks.
    void UpdateCanvasRects();
    void UpdateCameraCanvases();
    void SendWillRenderCanvases();
    void RenderOverlays();
    void RenderCameraCanvases();
    void RenderWorldCanvases();

private:
    void AddRenderersOfMode(int mode);

    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// Null before the Canvas class is initialised and after its clean-up.
CanvasManager* GetCanvasManager();
void CreateCanvasManager();
void DestroyCanvasManager();

// What the will-render hook calls: the scripts' static "SendWillRenderCanvases" of Canvas.
// Tests may replace it; null restores the script call.
using WillRenderCanvasesFunction = void (*)();
void SetWillRenderCanvasesFunction(WillRenderCanvasesFunction function);
} // namespace Zemra::UI
