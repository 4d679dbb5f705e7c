// The raycasters on the script player: the graphic raycaster over an overlay canvas (hit order by
// depth, graphics not drawn yet, the viewport, reversed graphics, canvas groups) and over a
// world-space canvas seen by a camera (distances, blocking physics objects), and the 3D and 2D
// physics raycasters.

#include "scripting-api/UI/Events/GraphicRaycaster.h"
#include "scripting-api/UI/Events/PhysicsRaycaster.h"
#include "scripting-api/UI/Tests/GraphicTestClasses.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Physics2D/Physics2DStartup.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UITesting::NewCanvas;
using UITesting::NewRect;
using ZemraEngine::UI::GraphicRaycaster;

namespace
{
using Hits = zrt::List<RaycastResult>;

class RaycasterTest : public UITesting::UIScriptTest
{
protected:
    static TestGraphic* NewGraphic(const char* name, Transform* parent, const Vector2& position)
    {
        RectTransform* rect = NewRect(name, parent);
        rect->set_anchoredPosition(position);
        rect->gameObject()->AddComponent<CanvasRenderer>();
        return rect->gameObject()->AddComponent<TestGraphic>();
    }
    static PointerEventData* PointerAt(float x, float y)
    {
        PointerEventData* data = PointerEventData::New(nullptr);
        data->position = Vector2(x, y);
        return data;
    }
    static Hits* Cast(BaseRaycaster* raycaster, float x, float y)
    {
        Hits* hits = Hits::New();
        raycaster->Raycast(PointerAt(x, y), hits);
        return hits;
    }
    static std::vector<std::string> HitNames(Hits* hits)
    {
        std::vector<std::string> names;
        for (const RaycastResult& hit : *hits)
            names.push_back(hit.gameObject()->name());
        return names;
    }
    // An enabled camera at the position looking along +z (or turned), tagged as the main one.
    static Camera* NewMainCamera(const Vector3& position, const Quaternion& rotation = Quaternion::identity())
    {
        GameObject* go = GameObject::New("Camera");
        go->transform()->set_position(position);
        go->transform()->set_rotation(rotation);
        SetMainCameraTag(go, true);
        return go->AddComponent<Camera>();
    }
    // The test's data has no tag manager to name tags: the tag is set by number.
    static void SetMainCameraTag(GameObject* go, bool main)
    {
        constexpr uint32_t kMainCameraTag = 5;
        UITesting::NativeOf<Zemra::GameObject>(go)->SetTag(main ? kMainCameraTag : 0);
    }
};

using Names = std::vector<std::string>;

TEST_F(RaycasterTest, AnOverlayCanvasIsHitGreatestDepthFirstOnlyWhereItsGraphicsAreDrawn)
{
    Canvas* canvas = NewCanvas("Canvas");
    auto* raycaster = canvas->gameObject()->AddComponent<GraphicRaycaster>();
    // 100 x 100 each, about the screen's centre (200, 150) and 30 to its right.
    TestGraphic* back = NewGraphic("Back", canvas->transform(), Vector2(0, 0));
    TestGraphic* front = NewGraphic("Front", canvas->transform(), Vector2(30, 0));
    Frame();
    NewGraphic("Late", canvas->transform(), Vector2(0, 0));
    EXPECT_EQ(raycaster->eventCamera(), nullptr);
    EXPECT_EQ(raycaster->sortOrderPriority(), 0);

    Hits* hits = Cast(raycaster, 200, 150);
    EXPECT_EQ(HitNames(hits), (Names{"Front", "Back"})) << "the graphic not drawn yet is not hit";
    ASSERT_EQ(hits->Count(), 2);
    EXPECT_EQ((*hits)[0].depth, front->depth());
    EXPECT_GT((*hits)[0].depth, (*hits)[1].depth);
    EXPECT_EQ((*hits)[1].depth, back->depth());
    EXPECT_EQ((*hits)[0].module, raycaster);
    EXPECT_EQ((*hits)[0].distance, 0.0f);
    EXPECT_EQ((*hits)[1].index, 1.0f);
    EXPECT_EQ(HitNames(Cast(raycaster, 270, 150)), (Names{"Front"}));
    EXPECT_TRUE(Cast(raycaster, -1, 150)->Count() == 0) << "outside the screen";

    // The event system's sort keeps the depth order.
    auto* system = GameObject::New("Events")->AddComponent<EventSystem>();
    Hits* all = Hits::New();
    system->RaycastAll(PointerAt(200, 150), all);
    EXPECT_EQ(HitNames(all), (Names{"Front", "Back"}));

    // Turned away from the screen a graphic is skipped unless reversed graphics count.
    front->transform()->set_localRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(HitNames(Cast(raycaster, 200, 150)), (Names{"Back"}));
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(HitNames(Cast(raycaster, 200, 150)), (Names{"Front", "Back"}));

    // A group that lets raycasts through hides the whole canvas.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    UITesting::SetBlocksRaycasts(group, false);
    EXPECT_EQ(Cast(raycaster, 200, 150)->Count(), 0);
    UITesting::SetBlocksRaycasts(group, true);

    // A disabled graphic leaves the registry.
    back->set_enabled(false);
    EXPECT_EQ(HitNames(Cast(raycaster, 200, 150)), (Names{"Front"}));
}

TEST_F(RaycasterTest, AGraphicRaycasterWithoutACanvasHitsNothing)
{
    auto* raycaster = GameObject::New("Loose")->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(Cast(raycaster, 200, 150)->Count(), 0);
    EXPECT_EQ(raycaster->eventCamera(), nullptr);
    EXPECT_EQ(raycaster->sortOrderPriority(), INT32_MIN);
    EXPECT_EQ(raycaster->renderOrderPriority(), INT32_MIN);
}

class PhysicsRaycasterTest : public RaycasterTest
{
protected:
    void SetUpGfxDevice() override
    {
        RaycasterTest::SetUpGfxDevice();
        std::function<void()> base = m_RegisterAreas;
        m_RegisterAreas = [base]
        {
            base();
            Zemra::RegisterDynamicsStartup();
            Zemra::RegisterPhysics2DStartup();
        };
    }
    // A world-space canvas of 200 x 200 at the position, facing along +z, with its raycaster.
    static GraphicRaycaster* NewWorldCanvas(const char* name, const Vector3& position)
    {
        Canvas* canvas = NewCanvas(name, 2);
        auto* rect = zrt::Cast<RectTransform>(canvas->transform());
        rect->set_sizeDelta(Vector2(200, 200));
        rect->set_position(position);
        return canvas->gameObject()->AddComponent<GraphicRaycaster>();
    }
    static void NewBox(const char* name, const Vector3& position)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_position(position);
        go->AddComponent<BoxCollider>()->set_size(Vector3(10, 10, 1));
    }
};

TEST_F(PhysicsRaycasterTest, WorldCanvasesAreHitAlongTheCameraRayUnlessSomethingBlocksThem)
{
    Camera* camera = NewMainCamera(Vector3(0, 0, 0));
    GraphicRaycaster* far = NewWorldCanvas("Far", Vector3(0, 0, 100));
    GraphicRaycaster* near = NewWorldCanvas("Near", Vector3(0, 0, 20));
    GraphicRaycaster* behind = NewWorldCanvas("Behind", Vector3(0, 0, -50));
    NewGraphic("FarQuad", far->transform(), Vector2(0, 0));
    NewGraphic("NearQuad", near->transform(), Vector2(0, 0));
    NewGraphic("BehindQuad", behind->transform(), Vector2(0, 0));
    Frame();
    EXPECT_EQ(far->eventCamera(), camera) << "the main camera without a canvas camera";
    EXPECT_EQ(far->sortOrderPriority(), INT32_MIN);

    const float centreX = UITesting::kScreenWidth / 2.0f, centreY = UITesting::kScreenHeight / 2.0f;
    Hits* hits = Cast(far, centreX, centreY);
    ASSERT_EQ(HitNames(hits), (Names{"FarQuad"}));
    EXPECT_NEAR((*hits)[0].distance, 100.0f - camera->nearClipPlane(), 1e-3f);
    EXPECT_EQ(Cast(behind, centreX, centreY)->Count(), 0) << "behind the camera";

    // A box between the canvases hides the far one from a raycaster that counts 3D objects.
    NewBox("Wall", Vector3(0, 0, 50));
    far->set_blockingObjects(GraphicRaycaster::BlockingObjects::ThreeD);
    near->set_blockingObjects(GraphicRaycaster::BlockingObjects::All);
    EXPECT_EQ(Cast(far, centreX, centreY)->Count(), 0);
    EXPECT_EQ(HitNames(Cast(near, centreX, centreY)), (Names{"NearQuad"})) << "nearer than the box";
    far->set_blockingObjects(GraphicRaycaster::BlockingObjects::TwoD);
    EXPECT_EQ(Cast(far, centreX, centreY)->Count(), 1) << "no 2D object in the way";
}

TEST_F(PhysicsRaycasterTest, PhysicsRaycastersReportColliderHitsNearestFirstThroughTheirCamera)
{
    Camera* camera = NewMainCamera(Vector3(0, 0, 0));
    auto* raycaster = camera->gameObject()->AddComponent<PhysicsRaycaster>();
    NewBox("Second", Vector3(0, 0, 30));
    NewBox("First", Vector3(0, 0, 10));
    EXPECT_EQ(raycaster->eventCamera(), camera);
    EXPECT_EQ(raycaster->depth(), 0);
    EXPECT_EQ(raycaster->finalEventMask(), camera->cullingMask());

    const float centreX = UITesting::kScreenWidth / 2.0f, centreY = UITesting::kScreenHeight / 2.0f;
    Hits* hits = Cast(raycaster, centreX, centreY);
    ASSERT_EQ(HitNames(hits), (Names{"First", "Second"}));
    EXPECT_LT((*hits)[0].distance, (*hits)[1].distance);
    EXPECT_NEAR((*hits)[0].worldPosition.z, 9.5f, 1e-3f);
    EXPECT_EQ((*hits)[1].index, 1.0f);
    EXPECT_EQ((*hits)[0].module, raycaster);

    // On an object without a camera the main camera serves; with none there is no hit.
    auto* elsewhere = GameObject::New("Elsewhere")->AddComponent<PhysicsRaycaster>();
    EXPECT_EQ(Cast(elsewhere, centreX, centreY)->Count(), 2);
    SetMainCameraTag(camera->gameObject(), false);
    EXPECT_EQ(elsewhere->eventCamera(), nullptr);
    EXPECT_EQ(elsewhere->depth(), 0xFFFFFF);
    EXPECT_EQ(elsewhere->finalEventMask(), -1);
    EXPECT_EQ(Cast(elsewhere, centreX, centreY)->Count(), 0);
}

TEST_F(PhysicsRaycasterTest, Physics2DRaycastersReportTheSpriteRenderersSorting)
{
    // Looking along +x, so the ray runs through the 2D plane.
    Camera* camera = NewMainCamera(Vector3(0, 0, 0), Quaternion::Euler(0, 90, 0));
    auto* raycaster = camera->gameObject()->AddComponent<Physics2DRaycaster>();
    GameObject* sprite = GameObject::New("Sprite");
    sprite->transform()->set_position(Vector3(10, 0, 0));
    sprite->AddComponent<BoxCollider2D>()->set_size(Vector2(2, 2));
    sprite->AddComponent<SpriteRenderer>()->set_sortingOrder(5);
    GameObject* plain = GameObject::New("Plain");
    plain->transform()->set_position(Vector3(20, 0, 3));
    plain->AddComponent<BoxCollider2D>()->set_size(Vector2(2, 2));

    const float centreX = UITesting::kScreenWidth / 2.0f, centreY = UITesting::kScreenHeight / 2.0f;
    Hits* hits = Cast(raycaster, centreX, centreY);
    ASSERT_EQ(HitNames(hits), (Names{"Sprite", "Plain"}));
    EXPECT_EQ((*hits)[0].sortingOrder, 5);
    EXPECT_EQ((*hits)[0].sortingLayer, 0);
    EXPECT_EQ((*hits)[1].sortingOrder, 0);
    EXPECT_NEAR((*hits)[0].distance, 10.0f, 1e-4f);
    EXPECT_NEAR((*hits)[1].distance, Vector3(20, 0, 3).magnitude(), 1e-4f) << "from the camera to the object";
    EXPECT_NEAR((*hits)[0].worldPosition.x, 9.0f, 1e-3f);
    EXPECT_EQ((*hits)[0].worldPosition.z, 0.0f);
    EXPECT_EQ((*hits)[0].depth, 0);
}
} // namespace
