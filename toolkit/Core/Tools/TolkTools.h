#pragma once
// The toolkit's static scene operations: the sound volume and one-shot sounds, activity tests
// and activation, creation of children, widgets and whole UI roots, box colliders sized to
// widgets, depth queries and renumbering, layers, roots and broadcasts, pixel snapping, small
// files in the persistent data folder, the clipboard, colour text, the sides and corners of a
// camera's view, and calling a named method on components.
//
// GetSides and GetWorldCorners answer one shared array: each call overwrites it, so a caller
// copies what it keeps. Save and Load take a bare file name inside the persistent data
// folder; a name with a path separator, "..", or nothing in it is refused with an error.
// Operations on game objects, transforms and components raise NullReferenceException when
// given null unless their null case is stated. Main thread only; the class-wide state is not
// locked.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>
#include <vector>

class UIAtlas;
class UIPanel;
class UISprite;
class UIWidget;

namespace ZemraEngine
{
class AudioClip;
class AudioListener;
class AudioSource;
class BoxCollider;
class BoxCollider2D;
} // namespace ZemraEngine

class TolkTools
{
public:
    // ---- Sound ----

    // The "Sound" preference (default 1), read on first use and cached.
    static float soundVolume();
    // A different value is cached and stored in the preference.
    static void set_soundVolume(float value);
    // Plays the clip once at soundVolume x volume through the audio source on the listener's
    // object (found, or added to the main camera when there is none); null when nothing plays
    // (no clip, a volume of 0.01 or less, no usable listener).
    static ZemraEngine::AudioSource* PlaySound(ZemraEngine::AudioClip* clip, float volume = 1.0f,
                                               float pitch = 1.0f);

    // ---- Activity ----

    // Exists, is enabled, and its game object is active in the hierarchy.
    [[nodiscard]] static bool GetActive(ZemraEngine::Behaviour* mb);
    [[nodiscard]] static bool IsActive(ZemraEngine::Behaviour* mb) { return GetActive(mb); }
    // Exists and is active in the hierarchy.
    [[nodiscard]] static bool GetActive(ZemraEngine::GameObject* go);
    // An integer in [min, max].
    static int32_t RandomRange(int32_t min, int32_t max);

    // ---- Activation ----

    static void SetActiveSelf(ZemraEngine::GameObject* go, bool state);
    static void Deactivate(ZemraEngine::Transform* t);
    // With compatibilityMode, when none of t's direct children is active itself, every child
    // is activated the same way, recursively.
    static void Activate(ZemraEngine::Transform* t, bool compatibilityMode = false);
    // Activating also lets every widget below find its panel; nothing for null.
    static void SetActive(ZemraEngine::GameObject* go, bool state, bool compatibilityMode = true);
    static void CallCreatePanel(ZemraEngine::Transform* t);
    static void SetActiveChildren(ZemraEngine::GameObject* go, bool state);

    // ---- Hierarchy and layers ----

    // True when child is parent or lies below it; false when either is null.
    [[nodiscard]] static bool IsChild(ZemraEngine::Transform* parent, ZemraEngine::Transform* child);
    static ZemraEngine::GameObject* GetRoot(ZemraEngine::GameObject* go);
    static void SetLayer(ZemraEngine::GameObject* go, int32_t layer);
    // Every descendant of t; t keeps its own.
    static void SetChildLayer(ZemraEngine::Transform* t, int32_t layer);
    // Names from the topmost ancestor down, joined by backslashes; "" for null.
    static std::string GetHierarchy(ZemraEngine::GameObject* go);
    template <class T> static std::vector<T*> FindActive()
    {
        return ZemraEngine::Object::FindObjectsOfType<T>();
    }
    // The T on go or on its nearest ancestor that has one; null for null.
    template <class T> static T* FindInParents(ZemraEngine::GameObject* go);
    template <class T> static T* FindInParents(ZemraEngine::Transform* trans);
    // While playing a game object is detached from its parent first; nothing for null.
    static void Destroy(ZemraEngine::Object* obj);
    static void DestroyImmediate(ZemraEngine::Object* obj);
    // The message to every loaded game object; receivers without it are skipped.
    static void Broadcast(const std::string& funcName, zrt::Object* param = nullptr);
    // Every UIRect on go and its active descendants runs ParentHasChanged.
    static void MarkParentAsChanged(ZemraEngine::GameObject* go);

    // ---- Creation ----

    // A new game object; under parent (when given) at its origin, unrotated, unscaled, on its
    // layer. `undo` has no effect at run time.
    static ZemraEngine::GameObject* AddChild(ZemraEngine::GameObject* parent, bool undo = true);
    // A copy of the prefab placed under parent.
    static ZemraEngine::GameObject* AddChild(ZemraEngine::GameObject* parent,
                                             ZemraEngine::GameObject* prefab);
    // A child named after T (GetTypeName) carrying a new T.
    template <class T> static T* AddChild(ZemraEngine::GameObject* parent, bool undo = true);
    // A 100 x 100 child widget one depth above the widgets already under go, on go's layer.
    template <class T> static T* AddWidget(ZemraEngine::GameObject* go);
    template <class T> static T* AddMissingComponent(ZemraEngine::GameObject* go);
    // A child sprite widget (as AddWidget) showing the atlas's sprite of that name: sliced when
    // the record has a border, else simple.
    static UISprite* AddSprite(ZemraEngine::GameObject* go, UIAtlas* atlas, const std::string& spriteName);
    // Finds or builds a UI root with a camera and a panel on the layer (-1: the layer named
    // "UI", else "2D UI") and, given a transform, moves its tree under that panel. advanced3D
    // asks for a perspective root ("UI Root (3D)").
    static UIPanel* CreateUI(ZemraEngine::Transform* trans, bool advanced3D, int32_t layer);
    static UIPanel* CreateUI(bool advanced3D, int32_t layer = -1)
    {
        return CreateUI(nullptr, advanced3D, layer);
    }

    // ---- Colliders ----

    // Makes sure go has a trigger box collider sized to its widgets (a 2D one when its layer's
    // event camera raises 2D events); an existing box is resized, another kind of collider
    // left alone. Nothing for null.
    static void AddWidgetCollider(ZemraEngine::GameObject* go, bool considerInactive = false);
    // Resizes go's box collider, else its 2D box collider; nothing without either.
    static void UpdateWidgetCollider(ZemraEngine::GameObject* go, bool considerInactive = false);
    // To the widget on its object (its drawn region), else to the widgets below it.
    static void UpdateWidgetCollider(ZemraEngine::BoxCollider* box, bool considerInactive);
    static void UpdateWidgetCollider(ZemraEngine::BoxCollider2D* box, bool considerInactive);

    // ---- Depth ----

    // The depth that orders hits on go: its widget's raycast depth, else the smallest among
    // the enabled widgets below (2^31 - 1 when all are disabled), 0 without widgets.
    static int32_t CalculateRaycastDepth(ZemraEngine::GameObject* go);
    // One above the highest widget depth on go and its active descendants (0 without any);
    // optionally without the widgets of descendants that carry a collider.
    static int32_t CalculateNextDepth(ZemraEngine::GameObject* go, bool ignoreChildrenWithColliders = false);
    // Shifts the depths of the panels at and below go (result 1) or, without a panel on go,
    // of the widgets below go that belong to go's panel (result 2); 0 when nothing changed.
    static int32_t AdjustDepth(ZemraEngine::GameObject* go, int32_t adjustment);
    static void BringForward(ZemraEngine::GameObject* go);
    static void PushBack(ZemraEngine::GameObject* go);
    // Dense depths in the same order: equal depths share a number, numbers start at 0.
    static void NormalizeDepths();
    static void NormalizeWidgetDepths();
    static void NormalizeWidgetDepths(ZemraEngine::GameObject* go);
    static void NormalizeWidgetDepths(std::vector<UIWidget*> list);
    static void NormalizePanelDepths();

    // ---- Pixel snapping, colour and text ----

    // Each component to the nearest integer, halves away from zero.
    static ZemraEngine::Vector3 Round(const ZemraEngine::Vector3& v);
    // Widgets make themselves pixel perfect; positions and scales of objects without a UIRoot
    // or a UIAnchor are rounded; then every child, depth-first.
    static void MakePixelPerfect(ZemraEngine::Transform* t);
    // Premultiplies r, g and b by alpha unless alpha is 1.
    static ZemraEngine::Color ApplyPMA(ZemraEngine::Color c);
    // "RRGGBB" in upper-case hex.
    static std::string EncodeColor(const ZemraEngine::Color& c);
    // The runtime type's full name without a leading "UI" (else "ZemraEngine."); "Null" for null.
    static std::string GetTypeName(zrt::Object* obj);
    template <class T> static std::string GetTypeName() { return ShortTypeName(zrt::ClassOf<T>()); }
    // "<null>" for null; else the type's full name (cut after its last '/') and "/method".
    static std::string GetFuncName(zrt::Object* obj, const std::string& method);

    // ---- Files, clipboard and screen ----

    // False on the web players only.
    [[nodiscard]] static bool fileAccess();
    // Writes the bytes to the file in the persistent data folder through a temporary file
    // renamed over it; null deletes the file. False (with an error) when it cannot.
    [[nodiscard]] static bool Save(const std::string& fileName, zrt::Array<uint8_t>* bytes);
    // The file's whole content; null when it does not exist or cannot be read.
    static zrt::Array<uint8_t>* Load(const std::string& fileName);
    static std::string clipboard();
    static void set_clipboard(const std::string& value);
    // The screen in pixels.
    static ZemraEngine::Vector2 screenSize();
    // The midpoints of the left, top, right and bottom edges of the camera's view at the depth
    // (default: halfway between the clip planes), in relativeTo's space when given.
    static zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Camera* cam, float depth,
                                                      ZemraEngine::Transform* relativeTo);
    static zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Camera* cam);
    static zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Camera* cam, float depth);
    static zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Camera* cam,
                                                      ZemraEngine::Transform* relativeTo);
    // The view's corners: bottom-left, top-left, top-right, bottom-right.
    static zrt::Array<ZemraEngine::Vector3>* GetWorldCorners(ZemraEngine::Camera* cam, float depth,
                                                             ZemraEngine::Transform* relativeTo);
    static zrt::Array<ZemraEngine::Vector3>* GetWorldCorners(ZemraEngine::Camera* cam);
    static zrt::Array<ZemraEngine::Vector3>* GetWorldCorners(ZemraEngine::Camera* cam, float depth);
    static zrt::Array<ZemraEngine::Vector3>* GetWorldCorners(ZemraEngine::Camera* cam,
                                                             ZemraEngine::Transform* relativeTo);
    // The camera that renders the layer: an event camera's first (enabled or not), then the
    // main camera, then any enabled camera; null when none does. The layer must lie in 0..31.
    static ZemraEngine::Camera* FindCameraForLayer(int32_t layer);

    // ---- Calling a named method ----

    // The instance method of that name (public or not, no parameters) of every T on go.
    template <class T> static void Execute(ZemraEngine::GameObject* go, const std::string& funcName);
    // The same on root's object, then on each child's, depth-first.
    template <class T> static void ExecuteAll(ZemraEngine::GameObject* root, const std::string& funcName);
    // Start and Update of the widgets and panels under root, then LateUpdate of the panels.
    static void ImmediatelyCreateDrawCalls(ZemraEngine::GameObject* root);

    // The bit of a layer in a culling mask; 0 for a layer outside 0..31.
    static int32_t LayerBit(int32_t layer);

private:
    static std::string ShortTypeName(const zrt::Class* klass);
    static void ExecuteNamed(ZemraEngine::Component* component, const std::string& funcName);
    static zrt::Array<ZemraEngine::Vector3>* Sides();
    // Four points of the camera's view at the depth, each given by its place across the view
    // (0..1 in x and y), in the shared array.
    static zrt::Array<ZemraEngine::Vector3>* ViewPoints(ZemraEngine::Camera* cam, float depth,
                                                        ZemraEngine::Transform* relativeTo,
                                                        const ZemraEngine::Vector2 (&places)[4]);
};

template <class T> T* TolkTools::FindInParents(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    for (ZemraEngine::Transform* t = go->transform(); ZemraEngine::Object::Alive(t); t = t->parent())
    {
        T* found = t->GetComponent<T>();
        if (ZemraEngine::Object::Alive(found))
            return found;
    }
    return nullptr;
}

template <class T> T* TolkTools::FindInParents(ZemraEngine::Transform* trans)
{
    if (!ZemraEngine::Object::Alive(trans))
        return nullptr;
    return trans->GetComponentInParent<T>();
}

template <class T> T* TolkTools::AddChild(ZemraEngine::GameObject* parent, bool undo)
{
    ZemraEngine::GameObject* go = AddChild(parent, undo);
    go->set_name(GetTypeName<T>());
    return go->AddComponent<T>();
}

template <class T> T* TolkTools::AddWidget(ZemraEngine::GameObject* go)
{
    const int32_t depth = CalculateNextDepth(go);
    T* widget = AddChild<T>(go);
    widget->set_width(100);
    widget->set_height(100);
    widget->set_depth(depth);
    widget->gameObject()->set_layer(go->layer());
    return widget;
}

template <class T> T* TolkTools::AddMissingComponent(ZemraEngine::GameObject* go)
{
    T* component = go->GetComponent<T>();
    return ZemraEngine::Object::Alive(component) ? component : go->AddComponent<T>();
}

template <class T> void TolkTools::Execute(ZemraEngine::GameObject* go, const std::string& funcName)
{
    for (T* component : go->GetComponents<T>())
        ExecuteNamed(component, funcName);
}

template <class T> void TolkTools::ExecuteAll(ZemraEngine::GameObject* root, const std::string& funcName)
{
    Execute<T>(root, funcName);
    ZemraEngine::Transform* t = root->transform();
    for (int32_t i = 0, count = t->childCount(); i < count; ++i)
        ExecuteAll<T>(t->GetChild(i)->gameObject(), funcName);
}
