#include "scripting-api/UI/Tests/UITestClasses.h"

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/UI/UIStartup.h"
#include "scripting-api/UI/ScriptingUIStartup.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;

namespace
{
constexpr const char* kTestImage = "ScriptingUITests.dll";

std::string NameOf(Component* component)
{
    return component->gameObject()->name();
}
} // namespace

ZRT_BEGIN_CLASS(EventRecorder, kTestImage, "")
    ZRT_IMPLEMENTS(IPointerClickHandler);
    ZRT_IMPLEMENTS(ISelectHandler);
    ZRT_IMPLEMENTS(IDeselectHandler);
    ZRT_IMPLEMENTS(IMoveHandler);
    ZRT_FIELD(throwOnClick);
    ZRT_FIELD(reselect);
    ZRT_METHOD(OnPointerClick);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnDeselect);
    ZRT_METHOD(OnMove);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestInputModule, kTestImage, "")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestRaycaster, kTestImage, "")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestCanvasElement, kTestImage, "")
    ZRT_IMPLEMENTS(ZemraEngine::UI::ICanvasElement);
    ZRT_FIELD(throwAt);
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(IsDestroyed);
ZRT_END_CLASS()

void EventRecorder::OnPointerClick(PointerEventData*)
{
    UITesting::Events().push_back("click:" + NameOf(this));
    if (throwOnClick)
        zrt::RaiseInvalidOperationException("click refused");
}

void EventRecorder::OnSelect(BaseEventData*)
{
    UITesting::Events().push_back("select:" + NameOf(this));
    if (reselect != nullptr)
        EventSystem::current()->SetSelectedGameObject(reselect);
}

void EventRecorder::OnDeselect(BaseEventData*)
{
    UITesting::Events().push_back("deselect:" + NameOf(this));
}

void EventRecorder::OnMove(AxisEventData*)
{
    UITesting::Events().push_back("move:" + NameOf(this));
}

void TestRaycaster::Raycast(PointerEventData*, zrt::List<RaycastResult>* resultAppendList)
{
    RaycastResult hit;
    hit.set_gameObject(gameObject());
    hit.module = this;
    hit.depth = hitDepth;
    hit.distance = hitDistance;
    hit.index = float(resultAppendList->Count());
    resultAppendList->Add(hit);
}

void TestCanvasElement::Rebuild(ZemraEngine::UI::CanvasUpdate executing)
{
    using ZemraEngine::UI::CanvasUpdate;
    using ZemraEngine::UI::CanvasUpdateRegistry;
    UITesting::Events().push_back(NameOf(this) + ":" + std::to_string(int32_t(executing)));
    if (int32_t(executing) == throwAt)
        zrt::RaiseInvalidOperationException("rebuild failed");
    if (executing == CanvasUpdate::Layout && queueOnLayout != nullptr)
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(queueOnLayout);
    if (executing == CanvasUpdate::PreRender && queueOnPreRender != nullptr)
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(queueOnPreRender);
}

namespace UITesting
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

void RegisterUITestClasses()
{
    zrt::RegisterClasses<EventRecorder, TestInputModule, TestRaycaster, TestCanvasElement>();
}

void UIScriptTest::SetUpGfxDevice()
{
    m_RegisterAreas = []
    {
        RegisterRecordingGfxDeviceStartup();
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        Zemra::RegisterShaderStartup(shaders);
        Zemra::RegisterUIStartup();
    };
}

void UIScriptTest::RegisterStartup()
{
    RegisterScriptingUIStartup();
}

void UIScriptTest::SetUp()
{
    Events().clear();
    ScriptPlayerTest::SetUp();
    // The canvas calls joined the table at the game-code level, after the script runtime started.
    RegisterEngineInternalCalls();
}
} // namespace UITesting
