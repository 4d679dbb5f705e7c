// Cameras from script code: the main camera and the enabled ones, their settings, the target
// texture, the conversions between world, screen and viewport points on the 64 x 64 frame; the
// main display's buffers, the box calls and the input event's fields.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace CameraScriptTesting
{
using ZemraEngine::CameraClearFlags;
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Ray;
using ZemraEngine::Rect;
using ZemraEngine::Vector3;
using ScriptCamera = ZemraEngine::Camera;

using CameraScriptTest = MesaScriptPlayerTest;

ScriptCamera* NewCamera(const char* name)
{
    return GameObject::New(name)->AddComponent<ScriptCamera>();
}

void ExpectPoint(const Vector3& got, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

TEST_F(CameraScriptTest, TheMainCameraIsTheTaggedOneAndEveryEnabledCameraIsListed)
{
    EXPECT_EQ(ScriptCamera::main(), nullptr);
    ScriptCamera* first = NewCamera("First");
    ScriptCamera* second = NewCamera("Second");
    // The test's data has no tag manager to name tags: the tag is set by number ("MainCamera").
    ScriptingWrapperToNative<Zemra::GameObject>(second->gameObject())->SetTag(5);
    EXPECT_EQ(ScriptCamera::main(), second);
    EXPECT_EQ(ScriptCamera::allCamerasCount(), 2);

    zrt::Array<ScriptCamera*>* one = zrt::Array<ScriptCamera*>::New(1);
    EXPECT_EQ(RaisedBy([one] { ScriptCamera::GetAllCameras(one); }),
              "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number "
              "of cameras. Use Camera.allCamerasCount to get the needed size.");
    zrt::Array<ScriptCamera*>* two = zrt::Array<ScriptCamera*>::New(2);
    ASSERT_EQ(ScriptCamera::GetAllCameras(two), 2) << "exactly as long";
    EXPECT_TRUE((two->begin()[0] == first && two->begin()[1] == second) ||
                (two->begin()[0] == second && two->begin()[1] == first));
    zrt::Array<ScriptCamera*>* three = zrt::Array<ScriptCamera*>::New(3);
    three->begin()[2] = first;
    ASSERT_EQ(ScriptCamera::GetAllCameras(three), 2);
    EXPECT_EQ(three->begin()[2], nullptr) << "nulls after the cameras";
    EXPECT_EQ(RaisedBy([] { ScriptCamera::GetAllCameras(nullptr); }),
              "System.NullReferenceException: (null)");

    ScriptingWrapperToNative<Zemra::Camera>(first)->SetEnabled(false);
    EXPECT_EQ(ScriptCamera::allCamerasCount(), 1);
}

TEST_F(CameraScriptTest, SettingsReadBackAsSet)
{
    ScriptCamera* camera = NewCamera("Eye");
    camera->set_cullingMask(1 << 5 | 1);
    EXPECT_EQ(camera->cullingMask(), 33);
    camera->set_orthographic(true);
    EXPECT_TRUE(camera->isOrthoGraphic());
    camera->set_orthographicSize(2.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 2.5f);
    camera->set_fieldOfView(45.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 45.0f);
    camera->set_nearClipPlane(0.5f);
    camera->set_farClipPlane(50.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 50.0f);
    camera->set_depth(3.0f);
    EXPECT_FLOAT_EQ(camera->depth(), 3.0f);
    camera->set_clearFlags(CameraClearFlags::Depth);
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::Depth);
    camera->set_backgroundColor(Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_TRUE(camera->backgroundColor().Equals(Color(0.1f, 0.2f, 0.3f, 1.0f)));
    camera->set_transparencySortMode(2);
    EXPECT_EQ(camera->transparencySortMode(), 2);
    EXPECT_EQ(camera->eventMask(), -1) << "every layer";
    camera->set_eventMask(1 << 5);
    EXPECT_EQ(camera->eventMask(), 32);
    EXPECT_EQ(ScriptingWrapperToNative<Zemra::Camera>(camera)->GetCullingMask(), 33u)
        << "apart from the mask";
    // The right half of the frame.
    camera->set_rect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_TRUE(camera->rect() == Rect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_TRUE(camera->pixelRect() == Rect(32.0f, 0.0f, 32.0f, 64.0f));
}

TEST_F(CameraScriptTest, TheTargetTextureIsTheRenderTextureTheCameraDrawsInto)
{
    ScriptCamera* camera = NewCamera("Eye");
    EXPECT_EQ(camera->targetTexture(), nullptr) << "the screen";
    auto* texture = CreateObjectFromCode<::RenderTexture>();
    texture->SetWidth(32);
    texture->SetHeight(16);
    ScriptingWrapperToNative<Zemra::Camera>(camera)->SetTargetTexture(texture->GetInstanceID());
    ZemraEngine::RenderTexture* target = camera->targetTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width(), 32);
    EXPECT_TRUE(camera->pixelRect() == Rect(0, 0, 32, 16));
    ZemraEngine::Object::DestroyImmediate(target);
    EXPECT_EQ(camera->targetTexture(), nullptr);

    ZemraEngine::Object::DestroyImmediate(camera);
    EXPECT_EQ(RaisedBy([camera] { camera->eventMask(); }), "System.NullReferenceException: ");
}

// What the player renders into on the main display: the device's back buffer.
TEST_F(CameraScriptTest, TheMainDisplaysBuffersAreTheBackBuffer)
{
    ZemraEngine::Display* display = ZemraEngine::Display::main();
    EXPECT_EQ(display->colorBuffer().m_BufferPtr, GetGfxDevice().GetBackBufferColorSurface());
    EXPECT_EQ(display->depthBuffer().m_BufferPtr, GetGfxDevice().GetBackBufferDepthSurface());
    EXPECT_NE(display->colorBuffer().m_BufferPtr, nullptr);
    EXPECT_EQ(display->colorBuffer().m_RenderTextureInstanceID, 0);
}

// The box calls are the camera area's (its box helpers).
TEST_F(CameraScriptTest, BoundsContainMeasureAndMeetRays)
{
    const ZemraEngine::Bounds box(Vector3(1, 2, 3), Vector3(2, 2, 2));
    EXPECT_TRUE(box.Contains(Vector3(1, 2, 3)));
    EXPECT_TRUE(box.Contains(Vector3(2, 3, 4))) << "a corner";
    EXPECT_FALSE(box.Contains(Vector3(2.01f, 2, 3)));
    EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(1.5f, 2, 3)), 0.0f);
    EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(4, 5, 3)), 8.0f);

    float distance = -1.0f;
    EXPECT_TRUE(box.IntersectRay(Ray(Vector3(1, 2, -7), Vector3(0, 0, 1)), distance));
    EXPECT_FLOAT_EQ(distance, 9.0f);
    EXPECT_TRUE(box.IntersectRay(Ray(Vector3(1, 2, 3), Vector3(1, 0, 0)), distance));
    EXPECT_FLOAT_EQ(distance, -1.0f) << "from inside";
    distance = 42.0f;
    EXPECT_FALSE(box.IntersectRay(Ray(Vector3(1, 2, -7), Vector3(0, 0, -1)), distance)) << "behind";
    EXPECT_FALSE(box.IntersectRay(Ray(Vector3(5, 2, -7), Vector3(0, 0, 1))));
    EXPECT_FLOAT_EQ(distance, 42.0f) << "left alone on a miss";
}

// An orthographic camera of size 1 at the origin sees x and y in -1..1 over the 64 x 64 frame.
TEST_F(CameraScriptTest, PointsConvertBetweenWorldScreenAndViewport)
{
    ScriptCamera* camera = NewCamera("Flat");
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    const Vector3 world(0.5f, 0.5f, 5.0f);
    ExpectPoint(camera->WorldToScreenPoint(world), Vector3(48, 48, 5), "world to screen");
    ExpectPoint(camera->WorldToViewportPoint(world), Vector3(0.75f, 0.75f, 5), "world to viewport");
    ExpectPoint(camera->ScreenToWorldPoint(Vector3(48, 48, 5)), world, "screen to world");
    ExpectPoint(camera->ViewportToWorldPoint(Vector3(0.75f, 0.75f, 5)), world, "viewport to world");
    ExpectPoint(camera->ScreenToViewportPoint(Vector3(16, 48, 3)), Vector3(0.25f, 0.75f, 3),
                "screen to viewport");

    ScriptCamera* wide = NewCamera("Wide");
    wide->set_fieldOfView(90.0f);
    wide->transform()->set_position(Vector3(1, 2, -3));
    for (const Vector3& point : {Vector3(0, 0, 4), Vector3(2, 3, 1), Vector3(-1.5f, 2.5f, 10)})
    {
        const Vector3 screen = wide->WorldToScreenPoint(point);
        EXPECT_NEAR(screen.z, point.z + 3, 1e-3f) << "the distance in front of the camera";
        ExpectPoint(wide->ScreenToWorldPoint(screen), point, "perspective round trip");
        ExpectPoint(wide->ViewportToWorldPoint(wide->WorldToViewportPoint(point)), point,
                    "viewport round trip");
    }
    // Through the frame's centre: from the near plane straight ahead.
    const Ray ray = wide->ScreenPointToRay(Vector3(32, 32, 0));
    ExpectPoint(ray.origin(), Vector3(1, 2, -3 + wide->nearClipPlane()), "ray origin");
    ExpectPoint(ray.direction(), Vector3(0, 0, 1), "ray direction");
}

// The camera's GUI layer as script code asks it: which GUI element lies under a screen point.
class GUILayerScriptTest : public MesaScriptPlayerTest
{
protected:
    void SetUp() override
    {
        MesaScriptPlayerTest::SetUp();
        RegisterEngineInternalCalls();
    }
    void RegisterStartup() override { Zemra::RegisterIMGUIStartup(); }

    // A texture element at a viewport position and local z, a fifth of the screen wide.
    static Zemra::GUITexture* Element(const char* name, float x, float y, float z)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_position(Vector3(x, y, z));
        go->transform()->set_localScale(Vector3(0.2f, 0.2f, 1.0f));
        auto* texture = static_cast<Zemra::GUITexture*>(
            CreateObjectByClassId(ClassID(GUITexture), 0, kMemBaseObject, CreateDefault));
        ScriptingWrapperToNative<Zemra::GameObject>(go)->AddComponentInternal(texture);
        return texture;
    }
};

TEST_F(GUILayerScriptTest, AnEventReadsTheQueuedEventsFields)
{
    ZemraEngine::Event* event = zrt::New<ZemraEngine::Event>();
    event->Init();
    EXPECT_EQ(zrt::String::ToUTF8(event->commandName()), "") << "an empty text, not null";
    EXPECT_EQ(event->keyCode(), ZemraEngine::KeyCode::None);

    InputEvent queued;
    queued.type = 4; // key down
    queued.mousePosition = Vector2f(12.5f, 40.0f);
    queued.modifiers = 1 | 2;
    queued.character = u'\u00e9';
    queued.keycode = 13;
    queued.SetCommandName("Copy");
    GetInputEventQueue().QueueEvent(queued);
    ASSERT_TRUE(ZemraEngine::Event::PopEvent(event));
    EXPECT_EQ(event->rawType(), ZemraEngine::EventType::KeyDown);
    EXPECT_TRUE(event->mousePosition() == ZemraEngine::Vector2(12.5f, 40.0f));
    EXPECT_EQ(event->modifiers(), ZemraEngine::EventModifiers(int32_t(ZemraEngine::EventModifiers::Shift) |
                                                              int32_t(ZemraEngine::EventModifiers::Control)));
    EXPECT_EQ(event->character(), u'\u00e9');
    EXPECT_EQ(event->keyCode(), ZemraEngine::KeyCode::Return);
    EXPECT_EQ(zrt::String::ToUTF8(event->commandName()), "Copy");

    // A record given back raises.
    event->Finalize();
    ASSERT_EQ(event->m_Ptr, nullptr);
    for (const auto& read : {std::function<void()>([event] { event->mousePosition(); }),
                             std::function<void()>([event] { event->modifiers(); }),
                             std::function<void()>([event] { event->character(); }),
                             std::function<void()>([event] { event->commandName(); }),
                             std::function<void()>([event] { event->keyCode(); })})
        EXPECT_EQ(RaisedBy(read), "System.NullReferenceException: GetRef");
}

TEST_F(GUILayerScriptTest, AHitTestAnswersTheTopmostElementUnderThePointOrNull)
{
    ScriptCamera* camera = NewCamera("Eye");
    auto* layer = static_cast<Zemra::GUILayer*>(
        CreateObjectByClassId(ClassID(GUILayer), 0, kMemBaseObject, CreateDefault));
    ScriptingWrapperToNative<Zemra::GameObject>(camera->gameObject())->AddComponentInternal(layer);
    auto* scriptLayer = camera->gameObject()->GetComponent<ZemraEngine::GUILayer>();
    ASSERT_NE(scriptLayer, nullptr);
    Element("below", 0.25f, 0.25f, 0.0f);
    Zemra::GUITexture* above = Element("above", 0.3f, 0.3f, 1.0f);
    // The layer sees the elements once it has drawn.
    EXPECT_EQ(scriptLayer->HitTest(Vector3(16, 16, 0)), nullptr);
    Frame();

    ZemraEngine::GUIElement* hit = scriptLayer->HitTest(Vector3(19, 19, 5));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "above") << "the larger local z wins where both cover the point";
    EXPECT_EQ(scriptLayer->HitTest(Vector3(11, 11, 0))->name(), "below");
    EXPECT_EQ(scriptLayer->HitTest(Vector3(50, 50, 0)), nullptr);
    EXPECT_EQ(scriptLayer->HitTest(Vector3(-1, 16, 0)), nullptr) << "outside the screen";

    // Layer 2 ignores rays.
    above->GetGameObject().SetLayer(2);
    EXPECT_EQ(scriptLayer->HitTest(Vector3(19, 19, 0))->name(), "below");

    // A destroyed layer raises.
    ZemraEngine::Object::DestroyImmediate(scriptLayer);
    EXPECT_NE(
        RaisedBy([scriptLayer] { scriptLayer->HitTest(Vector3(0, 0, 0)); }).find("NullReferenceException"),
        std::string::npos);
}
} // namespace CameraScriptTesting

namespace CameraScriptTesting
{
// A viewport rectangle with a part that is not finite is refused: limited to the screen it would
// stay so, and the pixel rectangle and the frame measured in it with it.
TEST_F(CameraScriptTest, AViewportRectangleThatIsNotFiniteIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    ScriptCamera* camera = NewCamera("Eye");
    camera->set_rect(Rect(0.0f, 0.0f, 0.5f, 0.5f));
    for (const Rect& rect : {Rect(nan, 0, 1, 1), Rect(0, 0, infinity, 1), Rect(0, -infinity, 1, nan)})
    {
        LogCapture log;
        camera->set_rect(rect);
        EXPECT_TRUE(log.Contains(LogModeError, "Camera.rect must be a finite rectangle"));
        EXPECT_EQ(camera->rect().width(), 0.5f);
        EXPECT_EQ(camera->pixelRect().width(), 32.0f);
        Frame();
    }
}
} // namespace CameraScriptTesting
