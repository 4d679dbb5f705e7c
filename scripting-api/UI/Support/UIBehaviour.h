#pragma once
// The base component of the scripted UI. Its message operations (Awake ... OnCanvasHierarchyChanged)
// are virtual and empty here; the engine calls them by name and derived components override
// them. IsActive: enabled, active and enabled, and the game object active in the hierarchy.
// IsDestroyed: the component's native object is gone.

#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace ZemraEngine::EventSystems
{
class UIBehaviour : public MonoBehaviour
{
    ZRT_CLASS(UIBehaviour, MonoBehaviour)
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    [[nodiscard]] virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}

    [[nodiscard]] bool IsDestroyed() { return !ZemraEngine::Object::Alive(this); }
};
} // namespace ZemraEngine::EventSystems
