#pragma once
// Script classes of the scripted UI's tests: a handler that records the events it receives, an
// input module and a raycaster whose answers the test sets, and a canvas element that records
// its rebuilds. Records go to UITesting::Events(); RegisterUITestClasses() makes their classes.

#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include <string>
#include <vector>

namespace ZemraEngine
{
class CanvasGroup;
class Material;
class RectTransform;
class Shader;
} // namespace ZemraEngine

namespace UITesting
{
std::vector<std::string>& Events();
void RegisterUITestClasses();
// The screen of the tests' player, pixels.
constexpr int32_t kScreenWidth = 400;
constexpr int32_t kScreenHeight = 300;
// A new active game object whose transform is a rect transform, under `parent` (local values
// kept) when given.
ZemraEngine::RectTransform* NewRect(const char* name, ZemraEngine::Transform* parent = nullptr);
// The native group's blocks-raycasts flag (scripts only read it).
void SetBlocksRaycasts(ZemraEngine::CanvasGroup* group, bool blocks);
// A shader of that name with the UI materials' properties ("_MainTex", "_Color", "_Stencil",
// "_StencilComp", "_ColorMask"; withStencil false leaves out the last three), listed for
// Shader.Find and the canvas's default material.
ZemraEngine::Shader* NewUIShader(const std::string& name, bool withStencil = true);
ZemraEngine::Material* NewUIMaterial(const std::string& name, bool withStencil = true);
// A canvas on a new rect transform drawing in that mode (0 overlay, 1 camera, 2 world space).
ZemraEngine::Canvas* NewCanvas(const char* name, int32_t renderMode = 0);
// The native object behind a wrapper, or null.
template <class T> T* NativeOf(ZemraEngine::Object* wrapper)
{
    return ScriptingWrapperToNative<T>(wrapper);
}
// A script player with the scripted UI's start-up and the engine's canvases, on a screen of
// kScreenWidth x kScreenHeight.
class UIScriptTest : public ScriptPlayerTest
{
protected:
    void SetUpGfxDevice() override;
    void RegisterScriptClasses() override { RegisterUITestClasses(); }
    void RegisterStartup() override;
    void SetUp() override;
};
} // namespace UITesting

// Records "<event>:<object name>" for click, select, deselect and move; throws on a click when
// asked; selects `reselect` from inside its select handler when set.
class EventRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(EventRecorder, ZemraEngine::MonoBehaviour)
public:
    bool throwOnClick = false;
    ZemraEngine::GameObject* reselect = nullptr;

    void OnPointerClick(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnSelect(ZemraEngine::EventSystems::BaseEventData* eventData);
    void OnDeselect(ZemraEngine::EventSystems::BaseEventData* eventData);
    void OnMove(ZemraEngine::EventSystems::AxisEventData* eventData);
};

class TestInputModule : public ZemraEngine::EventSystems::BaseInputModule
{
    ZRT_CLASS(TestInputModule, ZemraEngine::EventSystems::BaseInputModule)
public:
    bool supported = true;
    bool wantsActivation = true;
    bool pointerOver = false;
    int32_t processed = 0;
    int32_t activated = 0;
    int32_t deactivated = 0;

    void Process() override { ++processed; }
    bool IsModuleSupported() override { return supported; }
    bool ShouldActivateModule() override
    {
        return wantsActivation && BaseInputModule::ShouldActivateModule();
    }
    void ActivateModule() override { ++activated; }
    void DeactivateModule() override { ++deactivated; }
    bool IsPointerOverGameObject(int32_t pointerId) override { return pointerOver && pointerId == -1; }
};

// Appends one hit on its own object per cast, with the depth and distance set here.
class TestRaycaster : public ZemraEngine::EventSystems::BaseRaycaster
{
    ZRT_CLASS(TestRaycaster, ZemraEngine::EventSystems::BaseRaycaster)
public:
    int32_t sortPriority = INT32_MIN;
    int32_t renderPriority = INT32_MIN;
    int32_t hitDepth = 0;
    float hitDistance = 0.0f;
    ZemraEngine::Camera* camera = nullptr;

    void Raycast(ZemraEngine::EventSystems::PointerEventData* eventData,
                 zrt::List<ZemraEngine::EventSystems::RaycastResult>* resultAppendList) override;
    ZemraEngine::Camera* eventCamera() override { return camera; }
    int32_t sortOrderPriority() override { return sortPriority; }
    int32_t renderOrderPriority() override { return renderPriority; }
};

// Records "<object name>:<stage>" per rebuild; throws in `throwAt`; queues `queueOnLayout` for
// a layout rebuild and `queueOnPreRender` for a graphic rebuild during those stages.
class TestCanvasElement : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestCanvasElement, ZemraEngine::MonoBehaviour)
public:
    int32_t throwAt = -1;
    zrt::Object* queueOnLayout = nullptr;
    zrt::Object* queueOnPreRender = nullptr;

    void Rebuild(ZemraEngine::UI::CanvasUpdate executing);
    ZemraEngine::Transform* get_transform() { return transform(); }
    bool IsDestroyed() { return !ZemraEngine::Object::Alive(this); }
};
