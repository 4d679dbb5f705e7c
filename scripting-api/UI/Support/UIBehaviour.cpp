#include "scripting-api/UI/Support/UIBehaviour.h"

#include "scripting-api/UI/UIAssembly.h"

namespace ZemraEngine::EventSystems
{
ZRT_BEGIN_CLASS(UIBehaviour, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(IsActive);
    ZRT_METHOD(OnRectTransformDimensionsChange);
    ZRT_METHOD(OnBeforeTransformParentChanged);
    ZRT_METHOD(OnTransformParentChanged);
    ZRT_METHOD(OnDidApplyAnimationProperties);
    ZRT_METHOD(OnCanvasGroupChanged);
    ZRT_METHOD(OnCanvasHierarchyChanged);
    ZRT_METHOD(IsDestroyed);
ZRT_END_CLASS()

bool UIBehaviour::IsActive()
{
    return ZemraEngine::Object::Alive(this) && enabled() && isActiveAndEnabled() &&
           gameObject()->activeInHierarchy();
}
} // namespace ZemraEngine::EventSystems
