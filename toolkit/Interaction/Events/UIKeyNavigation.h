#pragma once
// Makes its object a stop for directional navigation: the arrow keys and Tab move the event
// system's selection to a neighbouring stop, by the explicit link of that direction while its
// object is active, else by geometry: among the enabled stops within about 45 degrees of the
// direction, the nearest, with the sideways offset counted double (a later stop wins a tie).
// `constraint` limits the search to one axis or to the links. Main thread only.

#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>

class UIKeyNavigation : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIKeyNavigation, ZemraEngine::MonoBehaviour)
public:
    enum class Constraint : int32_t
    {
        None = 0,
        Vertical = 1,
        Horizontal = 2,
        Explicit = 3,
    };

    // Every enabled stop, in the order enabled.
    static BetterList<UIKeyNavigation*>* list();

    // Stored.
    Constraint constraint = Constraint::None;
    ZemraEngine::GameObject* onUp = nullptr;
    ZemraEngine::GameObject* onDown = nullptr;
    ZemraEngine::GameObject* onLeft = nullptr;
    ZemraEngine::GameObject* onRight = nullptr;
    // Selected when this object is clicked.
    ZemraEngine::GameObject* onClick = nullptr;
    // Takes the selection when enabled while nothing usable is selected.
    bool startsSelected = false;

    virtual void OnEnable();
    void OnDisable();
    void OnKey(ZemraEngine::KeyCode key);
    void OnClick();

    ZemraEngine::GameObject* GetLeft();
    ZemraEngine::GameObject* GetRight();
    ZemraEngine::GameObject* GetUp();
    ZemraEngine::GameObject* GetDown();
    // The best stop in the local direction, else null.
    ZemraEngine::GameObject* Get(const ZemraEngine::Vector3& myDir, bool horizontal);
    // The middle of the object's widget, else its position (world space).
    static ZemraEngine::Vector3 GetCenter(ZemraEngine::GameObject* go);

private:
    static BetterList<UIKeyNavigation*>*& s_List();
    // The link when its object is active; else null when `blocked`; else the geometric search.
    ZemraEngine::GameObject* Follow(ZemraEngine::GameObject* link, bool blocked,
                                    const ZemraEngine::Vector3& myDir, bool horizontal);
};
ZRT_ENUM(UIKeyNavigation::Constraint);
