#pragma once
// The scripted UI's running state: what its classes keep for the whole run (the current event
// system and raycaster list, the update and graphic registries, the pools, the default
// materials, the value equalities of the index sets and the generic classes asked for). The
// "scripted UI classes" step makes it before it registers the classes and its clean-up ends it,
// so a second start of the area finds nothing of the first run. The object lives in memory the script
// collector scans: the script objects it points at stay alive for the run and are released with it. Main
// thread only.

#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/Graphics/GraphicRegistry.h"
#include "scripting-api/UI/Graphics/StencilMaterial.h"
#include "scripting-api/UI/Support/GenericClasses.h"
#include "scripting-api/UI/Support/IndexedSet.h"
#include "scripting-api/UI/Support/ObjectPool.h"

#include <array>
#include <cstddef>

namespace ZemraEngine
{
class TouchScreenKeyboard;
namespace EventSystems
{
class EventSystem;
class BaseRaycaster;
} // namespace EventSystems
} // namespace ZemraEngine

namespace ZemraEngine::UI
{
class CanvasUpdateRegistry;
class FontUpdateTracker;
class Selectable;

struct ScriptingUIState : zrt::CollectorScanned
{
    ScriptingUIState() = default;
    // Closes the input field's on-screen keyboard and leaves the canvas event.
    ~ScriptingUIState();
    ScriptingUIState(const ScriptingUIState&) = delete;
    ScriptingUIState& operator=(const ScriptingUIState&) = delete;

    // Events: the current event system, the enabled raycasters, the handler lists of a dispatch
    // and the transforms of an event's path.
    EventSystems::EventSystem* currentEventSystem = nullptr;
    zrt::List<EventSystems::BaseRaycaster*>* raycasters = nullptr;
    ObjectPool<zrt::List<zrt::Object*>*>* handlerListPool = nullptr;
    zrt::List<Transform*>* eventPathTransforms = nullptr;
    zrt::List<Graphic*>* sortedGraphics = nullptr;

    // Graphics: the rebuild queues (subscribed to the canvas event with their first use), the
    // fonts' texts, the graphic registry and its shared empty set, stencil materials, vertex
    // lists and the defaults the graphics fall back on.
    CanvasUpdateRegistry* canvasUpdateRegistry = nullptr;
    bool canvasUpdateSubscribed = false;
    FontUpdateTracker* fontUpdateTracker = nullptr;
    GraphicRegistry* graphicRegistry = nullptr;
    GraphicRegistry::GraphicSet* emptyGraphicSet = nullptr;
    zrt::List<StencilMaterial::MatEntry*>* stencilEntries = nullptr;
    ObjectPool<VertexList*>* vertexListPool = nullptr;
    Material* defaultGraphicMaterial = nullptr;
    Material* defaultTextMaterial = nullptr;
    Texture2D* whiteTexture = nullptr;

    // Controls: every enabled selectable, and the keyboard the focused input field opened.
    zrt::List<Selectable*>* selectables = nullptr;
    TouchScreenKeyboard* inputFieldKeyboard = nullptr;

    // The list pools of the component and canvas look-ups.
    ObjectPool<zrt::List<Component*>*>* componentListPool = nullptr;
    ObjectPool<zrt::List<Canvas*>*>* canvasListPool = nullptr;

    // Classes whose boxed values the index sets compare by value (function pointers and class
    // records: nothing the collector has to see).
    struct ValueEquality
    {
        zrt::Class* valueClass = nullptr;
        Collections::IndexedSetDetail::ValueHash hash = nullptr;
        Collections::IndexedSetDetail::ValueEquals equals = nullptr;
    };
    std::array<ValueEquality, 8> valueEqualities{};
    size_t valueEqualityCount = 0;

    // The closed generic classes asked for in this run, by definition and argument
    // (Support/GenericClasses.h).
    GenericClassTable genericClasses;
};

// The running area's state; a use of the scripted UI outside its start-up ends the process with
// a message.
ScriptingUIState& GetScriptingUIState();
// The same, or null outside a run.
ScriptingUIState* FindScriptingUIState();
// The step's own work (ScriptingUIStartup.cpp).
void CreateScriptingUIState();
void DestroyScriptingUIState();
} // namespace ZemraEngine::UI
