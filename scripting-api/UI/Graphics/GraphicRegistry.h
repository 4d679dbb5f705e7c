#pragma once
// Per canvas, the graphics the graphic raycaster tests: graphics register themselves while enabled
// (Graphic). A canvas's set is made with its first graphic and kept for the rest of the run, empty
// or not. The registry itself is made on first use. Main thread only.

#include "scripting-api/UI/Support/IndexedSet.h"
#include "scripting-api/ZemraEngine/Canvas.h"

namespace ZemraEngine::UI
{
class Graphic;

class GraphicRegistry : public zrt::Object
{
    ZRT_CLASS(GraphicRegistry, zrt::Object)
public:
    using GraphicSet = Collections::IndexedSet<Graphic*>;

    // The canvases with a set, and the sets at the same indices.
    Collections::IndexedSet<Canvas*>* m_Canvases = nullptr;
    zrt::List<GraphicSet*>* m_Graphics = nullptr;

    static GraphicRegistry* instance();

    // Nothing for a null or destroyed canvas.
    static void RegisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    // The canvas's set, or an empty one shared by every canvas without graphics.
    static GraphicSet* GetGraphicsForCanvas(Canvas* c);

private:
    GraphicSet* SetOf(Canvas* c);
};

void RegisterGraphicRegistryClasses();
} // namespace ZemraEngine::UI
