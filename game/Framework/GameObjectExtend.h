#pragma once
// Helpers every screen uses over the scene graph: binding a view's named children to the
// fields of its UIInfo record, finding children by name (a path first, then each child's
// subtree), creating children from prefabs or empty, wiring the event listener's callbacks and
// a few one-line helpers. None keeps state; main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <string>
#include <vector>

class UIButton;

class GameObjectExtend
{
public:
    // Each public field of `obj` (a UIInfo record) named like a child of `o` (FindTransform)
    // gets that child: as a Client.UIScript.UIItem, a game object or a transform, by the
    // field's type. A field without a child logs its name and " AssignAssetsInChildren Is
    // NULL !!!"; a missing `o` logs "### AssignGameObject Parent Donot Find ###".
    static void AssignAssetsInChildren(ZemraEngine::GameObject* o, zrt::Object* obj);
    static ZemraEngine::Transform* FindTransform(ZemraEngine::Transform* transform, const std::string& name);
    // The collider of a dialog's card (its widget and box collider on one object): past the
    // largest screen while the dialog waits for an answer, so that no press beside it reaches
    // the screen beneath; the card's own size for a tip that goes by itself.
    static void CatchPressesBeside(ZemraEngine::GameObject* card, bool catchAll);

    // An instance of `prefab` named like it under `o` at local `point` (no rotation, scale 1);
    // null with "Prefab Resources Is Null......" in the error log for a missing prefab.
    static ZemraEngine::GameObject* CreateLocalChild(ZemraEngine::GameObject* o,
                                                     ZemraEngine::GameObject* prefab,
                                                     const ZemraEngine::Vector3& point);
    // The prefab at `childPath` under `o`; without one an empty child at (0, 0, 0) named after
    // the path's last segment.
    static ZemraEngine::GameObject* CreateLocalChildLoad(ZemraEngine::GameObject* o,
                                                         const std::string& childPath,
                                                         const ZemraEngine::Vector3& point);
    static ZemraEngine::GameObject* CreateLocalEmptyChild(ZemraEngine::GameObject* o, const std::string& name,
                                                          const ZemraEngine::Vector3& point);
    // Deactivates every child and destroys it at the end of the frame.
    static void ClearAllChild(ZemraEngine::GameObject* o);
    // Destroys every child at once, so that rows made next are counted and laid out without
    // them; nothing for a missing `o`.
    static void DestroyAllChildNow(ZemraEngine::GameObject* o);

    // The listener of every object below `o` (active ones, `o` included) carrying one of the
    // toolkit's controls (UIWidgetContainer: buttons, toggles, sliders, popup lists, grids) gets
    // the callback, replacing its earlier one; a null callback changes nothing.
    static void SetOnClickListener(ZemraEngine::GameObject* o, UIEventListener::VoidDelegate* DelegateClick);
    static void SetOnScrollListener(ZemraEngine::GameObject* o,
                                    UIEventListener::FloatDelegate* DelegateScroll);
    static void SetonHoverListener(ZemraEngine::GameObject* o, UIEventListener::BoolDelegate* hoverDelegate);
    // Nothing in the game calls it; it wires its handler where SetonHoverListener does.
    static void SetOnKeyCodeListener(ZemraEngine::GameObject* o,
                                     UIEventListener::BoolDelegate* keyCodeDelegate)
    {
        SetonHoverListener(o, keyCodeDelegate);
    }
};

class TransformExtend
{
public:
    // `name` as a path below `o`, else the same search below each child in turn.
    static ZemraEngine::Transform* FindTransform(ZemraEngine::Transform* o, const std::string& name);
    // `o` and its descendants, parents first, whose name contains `name` (case-sensitive).
    static void FindTransformContainName(ZemraEngine::Transform* o, const std::string& name,
                                         std::vector<ZemraEngine::GameObject*>& transList);
    static void SetTransformLayer(ZemraEngine::Transform* transform, const std::string& layerName);
};

// Swapping a button's looks between its resting and pressed states.
class TolkUtility
{
public:
    // The default colour becomes the pressed one; pressed and hover take the old default.
    static void SwapButtonColor(UIButton* btn);
    // The normal sprite becomes the pressed one; hover and pressed take the old normal one.
    static void SwapButtonSprite(UIButton* btn);
    static void SwapButtonState(UIButton* btn, bool bColor, bool bSprite);
};

class ObjectExtend
{
public:
    // Sets the public field `name` of `obj`; false (nothing set) when there is none or the
    // value is not of the field's class.
    [[nodiscard]] static bool AssignObject(zrt::Object* obj, const std::string& name, zrt::Object* value);
};

class FindObjUtility
{
public:
    // The first object named `name` among `gameObj` and its descendants, inactive ones too.
    static ZemraEngine::GameObject* FindComponentInChildren(ZemraEngine::GameObject* gameObj,
                                                            const std::string& name);
};

class MathUtility
{
public:
    [[nodiscard]] static bool FloatIsZero(float f);
};

class FileUtility
{
public:
    static std::string GetXmlConfigFullPath(const std::string& xmlName);
};

namespace GameUtility
{
class UItool
{
public:
    static ZemraEngine::Transform* FindDeepChild(ZemraEngine::GameObject* _target,
                                                 const std::string& _childName);
    template <class T>
    static T* FindDeepChild(ZemraEngine::GameObject* _target, const std::string& _childName)
    {
        ZemraEngine::Transform* found = FindDeepChild(_target, _childName);
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }
    static void SetGameActive(bool b, ZemraEngine::GameObject* go);
};
} // namespace GameUtility
