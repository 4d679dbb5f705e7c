#pragma once
// The list of top-level canvases (without a parent canvas, or overriding sorting) in drawing
// order, the per-canvas sets of CanvasRenderers whose changes wait to be applied, and the
// frame hooks that lay out, batch and draw canvases. One exists while the Canvas class is
// initialised: it is the UI area's state (with the will-render call and the default materials),
// so nothing of it outlives the class's clean-up. Main thread only.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace zrt
{
class Method;
}

namespace Zemra::UI
{
class Canvas;
class CanvasRenderer;

// What the will-render hook calls: the scripts' static "SendWillRenderCanvases" of Canvas.
// Tests may replace it; null restores the script call.
using WillRenderCanvasesFunction = void (*)();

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
    [[nodiscard]] bool IsListed(const Canvas* canvas) const;

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    // Removes the renderer from every set (its destruction).
    void ForgetRenderer(CanvasRenderer* renderer);
    void ProcessDirtyRenderers(Canvas* canvas);
    [[nodiscard]] bool HasDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer) const;

    // The frame hooks.
    void UpdateCanvasRects();
    void UpdateCameraCanvases();
    void SendWillRenderCanvases();
    void RenderOverlays();
    void RenderCameraCanvases();
    void RenderWorldCanvases();

    // The area's state beside the canvases.
    WillRenderCanvasesFunction willRenderCanvases = nullptr;
    // The scripts' method, looked up once per canvas manager (the script images may change
    // between two starts of the engine).
    zrt::Method* willRenderMethod = nullptr;
    bool willRenderLookedUp = false;
    // The default canvas and text materials by instance ID (0: not made yet).
    int32_t defaultMaterial = 0;
    int32_t defaultTextMaterial = 0;

private:
    void AddRenderersOfMode(int mode);

    std::vector<Canvas*> m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// Null before the Canvas class is initialised and after its clean-up.
CanvasManager* GetCanvasManager();
void CreateCanvasManager();
void DestroyCanvasManager();

// Ignored while no canvas manager exists.
void SetWillRenderCanvasesFunction(WillRenderCanvasesFunction function);
} // namespace Zemra::UI
