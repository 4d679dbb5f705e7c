#include "scripting-api/UI/Tests/UITestClasses.h"

#include "scripting-api/UI/Tests/GraphicTestClasses.h"
#include "scripting-api/UI/Tests/LayoutTestClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/UIStartup.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/StartupDriver.h"
#include "scripting-api/UI/ScriptingUIStartup.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/shader-fuzz/ShaderTestDevice.h"

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;

namespace
{
constexpr const char* kTestImage = "ScriptingUITests.dll";

std::string NameOf(Component* component)
{
    return component->gameObject()->name();
}

// The screen the overlay canvases fill and the cameras draw to.
void SetTestScreen()
{
    SetScreenSizeIOS(UITesting::kScreenWidth, UITesting::kScreenHeight);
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

RectTransform* NewRect(const char* name, Transform* parent)
{
    GameObject* go = GameObject::New(name);
    auto* rect = go->AddComponent<RectTransform>();
    if (parent != nullptr)
        rect->SetParent(parent, false);
    return rect;
}

void SetBlocksRaycasts(CanvasGroup* group, bool blocks)
{
    ScriptingWrapperToNativeOrThrow<Zemra::UI::CanvasGroup>(group)->SetBlocksRaycasts(blocks);
}

ZemraEngine::Shader* NewUIShader(const std::string& name, bool withStencil)
{
    std::string properties =
        "_MainTex (\"Texture\", 2D) = \"white\" {} _Color (\"Tint\", Color) = (1,1,1,1) ";
    if (withStencil)
        properties += "_StencilComp (\"Comparison\", Float) = 8 _Stencil (\"ID\", Float) = 0 "
                      "_ColorMask (\"Mask\", Float) = 15 ";
    auto* shader = CreateObjectFromCode<::Shader>();
    (void)shader->SetScript("Shader \"" + name + "\" { Properties { " + properties +
                            "} SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES vp\" } } "
                            "Program \"fp\" { SubProgram \"gles \" { \"!!GLES fp\" } } } } }");
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        SetGameManager(ManagerContext_ScriptMapper, mapper);
    }
    mapper->AddShader(*shader, name);
    return static_cast<ZemraEngine::Shader*>(ScriptingObjectFromNative(shader));
}

ZemraEngine::Material* NewUIMaterial(const std::string& name, bool withStencil)
{
    ZemraEngine::Material* material = ZemraEngine::Material::New(NewUIShader("UI/Test " + name, withStencil));
    material->set_name(name);
    return material;
}

ZemraEngine::Canvas* NewCanvas(const char* name, int32_t renderMode)
{
    auto* canvas = NewRect(name)->gameObject()->AddComponent<Canvas>();
    auto* native = NativeOf<Zemra::UI::Canvas>(canvas);
    native->SetStoredRenderMode(renderMode);
    native->SetElementsDirty();
    return canvas;
}

void RegisterUITestClasses()
{
    zrt::RegisterClasses<EventRecorder, TestInputModule, TestRaycaster, TestCanvasElement, TestGraphic,
                         TestVertexModifier, TestRaycastFilter, TestMaterialModifier, TestLayoutGroup,
                         TestSelfController>();
}

void UIScriptTest::SetUpGfxDevice()
{
    m_RegisterAreas = []
    {
        StartupDriver::Register(StartupLevel::Shell, "UI test screen", &SetTestScreen, nullptr);
        // The recording device with programs that compile, so the tests' UI shaders load.
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        ShaderTesting::RegisterShaderTestDeviceStartup(shaders);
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
}
} // namespace UITesting
