// Box colliders sized to widgets (3D by default, 2D under a 2D event camera; the drawn region;
// the widgets below an object without one; following the widget's size), depths that skip
// children with colliders, the kinematic body of a panel under a 3D event camera, and one-shot
// sounds through the listener's object.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <sndfile.h>

namespace
{
using ZemraEngine::BoxCollider;
using ZemraEngine::BoxCollider2D;
using ZemraEngine::Camera;
using ZemraEngine::GameObject;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

constexpr int32_t kFlatLayer = 8;

class ColliderSoundTest : public ToolkitTest
{
protected:
    static UIWidget* NewWidget(const char* name, int32_t width, int32_t height, GameObject* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent->transform(), false);
        UIWidget* widget = go->AddComponent<UIWidget>();
        widget->SetDimensions(width, height);
        return widget;
    }
    static Vector3f NativeSize(BoxCollider* box)
    {
        return ScriptingWrapperToNative<Zemra::BoxCollider>(box)->GetSize();
    }
    static Vector3f NativeCenter(BoxCollider* box)
    {
        return ScriptingWrapperToNative<Zemra::BoxCollider>(box)->GetCenter();
    }
    // An event camera raising events of the kind on the layer.
    static UICamera* EventCamera(const char* name, int32_t layer, UICamera::EventType kind)
    {
        Camera* camera = GameObject::New(name)->AddComponent<Camera>();
        camera->set_cullingMask(1 << layer);
        UICamera* events = camera->gameObject()->AddComponent<UICamera>();
        events->eventType = kind;
        return events;
    }
    // A half-second tone as script code holds it.
    static ZemraEngine::AudioClip* NewClip()
    {
        const std::vector<uint8_t> wav = AudioKitTest::Encode(
            AudioKitTest::Tone(48000, 1, 24000, 440.0f, 0.5f), 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        auto* clip = CreateObjectFromCode<AudioClip>();
        EXPECT_TRUE(
            clip->SetAudioData(wav.data(), wav.size(), false, false, AudioClip::kDecompressOnLoad, 0, 0));
        return zrt::Cast<ZemraEngine::AudioClip>(ScriptingObjectFromNative(clip));
    }
};

TEST_F(ColliderSoundTest, AWidgetGetsATriggerBoxThatFollowsItsSizeAndDrawnRegion)
{
    UIWidget* widget = NewWidget("Button", 100, 40);
    EXPECT_FALSE(widget->hasBoxCollider());
    TolkTools::AddWidgetCollider(widget->gameObject());
    BoxCollider* box = widget->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(ScriptingWrapperToNative<Zemra::BoxCollider>(box)->GetIsTrigger());
    EXPECT_TRUE(widget->autoResizeBoxCollider);
    EXPECT_TRUE(widget->hasBoxCollider());
    EXPECT_EQ(NativeSize(box), Vector3f(100, 40, 0));
    EXPECT_EQ(NativeCenter(box), Vector3f(0, 0, 0));

    widget->SetDimensions(60, 20);
    EXPECT_EQ(NativeSize(box), Vector3f(60, 20, 0)) << "the box follows the widget";
    // Only the drawn left half.
    widget->set_drawRegion(Vector4(0, 0, 0.5f, 1));
    EXPECT_EQ(NativeSize(box), Vector3f(30, 20, 0));
    EXPECT_EQ(NativeCenter(box), Vector3f(-15, 0, 0));
    // Asked again, the same box is resized, not another added.
    TolkTools::AddWidgetCollider(widget->gameObject());
    EXPECT_EQ(widget->gameObject()->GetComponents<BoxCollider>().size(), 1u);

    // Without a widget of its own, the box covers the widgets below.
    GameObject* group = GameObject::New("Group");
    NewWidget("Left", 20, 20, group)->cachedTransform()->set_localPosition(Vector3(-40, 0, 0));
    NewWidget("Right", 20, 40, group)->cachedTransform()->set_localPosition(Vector3(40, 10, 0));
    TolkTools::AddWidgetCollider(group);
    BoxCollider* around = group->GetComponent<BoxCollider>();
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(NativeSize(around), Vector3f(100, 40, 0));
    EXPECT_EQ(NativeCenter(around), Vector3f(0, 10, 0));
    TolkTools::AddWidgetCollider(nullptr);
}

TEST_F(ColliderSoundTest, UnderA2DEventCameraTheBoxIs2D)
{
    EventCamera("Flat Camera", kFlatLayer, UICamera::EventType::UI_2D);
    UIWidget* widget = NewWidget("Flat", 50, 30);
    widget->gameObject()->set_layer(kFlatLayer);
    widget->mPivot = UIWidget::Pivot::BottomLeft;
    TolkTools::AddWidgetCollider(widget->gameObject());
    EXPECT_EQ(widget->GetComponent<BoxCollider>(), nullptr);
    BoxCollider2D* box = widget->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_TRUE(box->size().Equals(Vector2(50, 30)));
    EXPECT_TRUE(box->center().Equals(Vector2(25, 15)));
    EXPECT_TRUE(widget->hasBoxCollider());
    widget->set_height(10);
    EXPECT_TRUE(box->size().Equals(Vector2(50, 10)));
}

TEST_F(ColliderSoundTest, DepthsCanSkipChildrenWithCollidersAndA3DEventCameraMakesPanelsKinematic)
{
    GameObject* parent = GameObject::New("Parent");
    NewWidget("Plain", 10, 10, parent)->set_depth(3);
    UIWidget* touchable = NewWidget("Touchable", 10, 10, parent);
    touchable->set_depth(9);
    TolkTools::AddWidgetCollider(touchable->gameObject());
    EXPECT_EQ(TolkTools::CalculateNextDepth(parent), 10);
    EXPECT_EQ(TolkTools::CalculateNextDepth(parent, true), 4);
    EXPECT_EQ(TolkTools::CalculateNextDepth(touchable->gameObject(), true), 10) << "its own widget counts";

    constexpr int32_t kWorldLayer = 9;
    EventCamera("World Camera", kWorldLayer, UICamera::EventType::World_3D);
    GameObject* world = GameObject::New("World Panel");
    world->set_layer(kWorldLayer);
    world->AddComponent<UIPanel>();
    EventCamera("Flat Camera", kFlatLayer, UICamera::EventType::UI_2D);
    GameObject* flat = GameObject::New("Flat Panel");
    flat->set_layer(kFlatLayer);
    flat->AddComponent<UIPanel>();
    Frame();
    ZemraEngine::Rigidbody* body = world->GetComponent<ZemraEngine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(ScriptingWrapperToNative<Zemra::Rigidbody>(body)->GetIsKinematic());
    EXPECT_FALSE(ScriptingWrapperToNative<Zemra::Rigidbody>(body)->GetUseGravity());
    EXPECT_EQ(flat->GetComponent<ZemraEngine::Rigidbody>(), nullptr);
}

TEST_F(ColliderSoundTest, SoundsPlayThroughTheListenersObjectAtTheToolkitsVolume)
{
    ZemraEngine::AudioClip* clip = NewClip();
    EXPECT_EQ(TolkTools::PlaySound(nullptr), nullptr);
    EXPECT_EQ(TolkTools::PlaySound(clip, 0.01f), nullptr) << "too quiet";

    // Without a listener, the main camera gets one and plays through a source beside it.
    Camera* main = GameObject::New("Main")->AddComponent<Camera>();
    ScriptingWrapperToNative<Zemra::GameObject>(main->gameObject())->SetTag(5); // "MainCamera"
    ZemraEngine::AudioSource* source = TolkTools::PlaySound(clip, 0.5f, 1.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(ZemraEngine::Object::Equals(source->gameObject(), main->gameObject()));
    auto* listener = main->GetComponent<ZemraEngine::AudioListener>();
    ASSERT_NE(listener, nullptr);
    const auto* native = ScriptingWrapperToNative<::AudioSource>(source);
    EXPECT_FLOAT_EQ(native->GetPitch(), 1.5f);
    ASSERT_EQ(native->GetOneShotCount(), 1u);
    EXPECT_EQ(TolkTools::PlaySound(clip), source) << "the same source again";

    // The toolkit's volume scales every sound.
    TolkTools::set_soundVolume(0.02f);
    EXPECT_EQ(TolkTools::PlaySound(clip, 0.4f), nullptr);
    TolkTools::set_soundVolume(1.0f);
    ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New("Sound"));

    // A disabled listener with no other: nothing plays and no listener is added.
    listener->set_enabled(false);
    EXPECT_EQ(TolkTools::PlaySound(clip), nullptr);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<ZemraEngine::AudioListener>().size(), 1u);
}
} // namespace
