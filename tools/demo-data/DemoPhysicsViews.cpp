// The features level's physics views: the 2D scene, the tearing cloth and the friction slide
// with its shelf.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Shaders/Material.h"
#include "base/Math/Quaternion.h"
#include "platform/physics-kit/PhysicsKit.h"
#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/DemoFeatures.h"
#include "tools/demo-data/DemoLighting.h"

#include <cmath>

using namespace DemoWriter;

namespace
{
// ---- The 2D scene ------------------------------------------------------------------------

struct Scene2D
{
    FileContents& scene;
    FileContents& shared;
    const DemoFeaturesAssets& assets;

    // An object of the view at (x, y) from its centre, turned `degrees` about the view axis,
    // drawn as a `w` x `h` quad of `rgb` (a disc when `round`).
    Zemra::GameObject* Body(const char* name, float x, float y, float degrees, float w, float h,
                            const unsigned char rgb[3], bool round = false)
    {
        Zemra::GameObject* go = NewGameObject(scene, name, kDemoPhysics2DOrigin + Vector3f(x, y, 0));
        go->SetLayer(kDemoPhysics2DLayer);
        go->QueryTransform()->SetLocalEulerAngles(Vector3f(0, 0, degrees));
        AddComponent<Zemra::MeshFilter>(scene, go, ClassID(MeshFilter))
            ->SetSharedMesh(PPtr<Mesh>(NewQuadMesh(shared, name, w * 0.5f, h * 0.5f, rgb)));
        AddRenderer(scene, go, round ? assets.disc : assets.white);
        return go;
    }
    Zemra::Rigidbody2D* Dynamic(Zemra::GameObject* go, float mass, bool logContacts = true)
    {
        auto* body = AddComponent<Zemra::Rigidbody2D>(scene, go, ClassID(Rigidbody2D));
        body->Reset();
        body->SetMass(mass);
        if (logContacts)
            AddBehaviour(scene, go, assets.contacts);
        return body;
    }
    Zemra::BoxCollider2D* Box(Zemra::GameObject* go, float w, float h)
    {
        auto* collider = AddComponent<Zemra::BoxCollider2D>(scene, go, ClassID(BoxCollider2D));
        collider->Reset();
        collider->SetSize(Vector2f(w, h));
        return collider;
    }
};
} // namespace

void MakeDemoPhysics2DView(FileContents& scene, FileContents& shared, const DemoFeaturesAssets& assets)
{
    Scene2D view{scene, shared, assets};
    const unsigned char groundRGB[3] = {150, 150, 160}, rampRGB[3] = {130, 110, 90};
    const unsigned char rampBoxRGB[3] = {220, 200, 80}, ballRGB[3] = {240, 80, 110};
    const unsigned char springRGB[3] = {170, 120, 230}, anchorRGB[3] = {200, 200, 210};

    // The ground: an edge along the bottom and up both sides, drawn as thin bars.
    Zemra::GameObject* ground =
        view.Body(kDemoGround2DName, 0, kDemoGround2DY - 0.05f, 0, 5.4f, 0.1f, groundRGB);
    auto* edge = AddComponent<Zemra::EdgeCollider2D>(scene, ground, ClassID(EdgeCollider2D));
    edge->Reset();
    const float wallTop = 5.5f;
    const Vector2f ends[4] = {Vector2f(-2.6f, wallTop), Vector2f(-2.6f, 0.05f), Vector2f(2.6f, 0.05f),
                              Vector2f(2.6f, wallTop)};
    (void)edge->SetPoints(ends, 4);
    for (float side : {-2.65f, 2.65f})
        view.Body(side < 0 ? "Left Side" : "Right Side", side, kDemoGround2DY + wallTop * 0.5f, 0, 0.1f,
                  wallTop, groundRGB);

    // The ramp (static) and what comes down it: a box that slides and a ball that rolls.
    Zemra::GameObject* ramp = view.Body("Ramp", -1.3f, 0.6f, -28.0f, 2.4f, 0.14f, rampRGB);
    view.Box(ramp, 2.4f, 0.14f);
    Zemra::GameObject* rampBox = view.Body(kDemoRampBoxName, -1.9f, 1.7f, -28.0f, 0.4f, 0.4f, rampBoxRGB);
    view.Box(rampBox, 0.4f, 0.4f);
    view.Dynamic(rampBox, 1.0f);
    Zemra::GameObject* ball = view.Body(kDemoBallName, -1.3f, 2.5f, 0, 0.44f, 0.44f, ballRGB, true);
    auto* circle = AddComponent<Zemra::CircleCollider2D>(scene, ball, ClassID(CircleCollider2D));
    circle->Reset();
    circle->SetRadiusAndCenterNoRebuild(0.22f, Vector2f(0, 0));
    view.Dynamic(ball, 0.5f);

    // The trigger zone on the ground and the box that falls into it.
    Zemra::GameObject* zone = view.Body(kDemoTriggerName, kDemoTriggerCentre[0], kDemoTriggerCentre[1], 0,
                                        kDemoTriggerSize[0], kDemoTriggerSize[1], kDemoTriggerRGB);
    // Behind the bodies, which are drawn over it.
    zone->QueryTransform()->SetLocalPosition(zone->QueryTransform()->GetLocalPosition() +
                                             Vector3f(0, 0, 0.5f));
    view.Box(zone, kDemoTriggerSize[0], kDemoTriggerSize[1])->SetIsTrigger(true);
    AddBehaviour(scene, zone, assets.trigger);
    Zemra::GameObject* lit =
        view.Body("Lit", kDemoTriggerCentre[0], kDemoTriggerCentre[1] + 0.0f, 0, kDemoTriggerSize[0] - 0.1f,
                  kDemoTriggerSize[1] - 0.1f, kDemoTriggerLitRGB);
    lit->QueryTransform()->SetLocalPosition(lit->QueryTransform()->GetLocalPosition() + Vector3f(0, 0, 0.4f));
    (void)lit->QueryTransform()->SetParent(zone->QueryTransform());
    lit->SetActive(false);
    Zemra::GameObject* falling = view.Body(kDemoFallingBoxName, kDemoFallingBoxStart[0],
                                           kDemoFallingBoxStart[1], 15.0f, 0.45f, 0.45f, kDemoFallingBoxRGB);
    view.Box(falling, 0.45f, 0.45f);
    view.Dynamic(falling, 1.0f);

    // The pendulum: a bar hinged at its top end to the world, let go from the side.
    view.Body("Hinge", kDemoPendulumHinge[0], kDemoPendulumHinge[1], 45.0f, 0.12f, 0.12f, anchorRGB);
    const float start = kDemoPendulumStartAngle * 3.14159265f / 180.0f;
    const float half = kDemoPendulumLength * 0.5f;
    Zemra::GameObject* bar = view.Body(kDemoPendulumName, kDemoPendulumHinge[0] + std::sin(start) * half,
                                       kDemoPendulumHinge[1] - std::cos(start) * half,
                                       kDemoPendulumStartAngle, 0.16f, kDemoPendulumLength, kDemoPendulumRGB);
    view.Box(bar, 0.16f, kDemoPendulumLength);
    view.Dynamic(bar, 1.0f);
    auto* hinge = AddComponent<Zemra::HingeJoint2D>(scene, bar, ClassID(HingeJoint2D));
    hinge->Reset();
    hinge->SetAnchor(Vector2f(0, half));
    hinge->SetConnectedAnchor(Vector2f(kDemoPhysics2DOrigin.x + kDemoPendulumHinge[0],
                                       kDemoPhysics2DOrigin.y + kDemoPendulumHinge[1]));

    // The spring: a block hanging from a point of the world, let go above its rest length.
    const float springTop[2] = {0.9f, 2.5f};
    view.Body("Spring Anchor", springTop[0], springTop[1], 45.0f, 0.12f, 0.12f, anchorRGB);
    Zemra::GameObject* block =
        view.Body(kDemoSpringBlockName, springTop[0], springTop[1] - 0.6f, 0, 0.36f, 0.28f, springRGB);
    view.Box(block, 0.36f, 0.28f);
    view.Dynamic(block, 0.6f);
    auto* spring = AddComponent<Zemra::SpringJoint2D>(scene, block, ClassID(SpringJoint2D));
    spring->Reset();
    spring->m_Distance = 1.2f;
    spring->m_Frequency = 1.5f;
    spring->m_DampingRatio = 0.1f;
    spring->SetAnchor(Vector2f(0, 0.14f));
    spring->SetConnectedAnchor(
        Vector2f(kDemoPhysics2DOrigin.x + springTop[0], kDemoPhysics2DOrigin.y + springTop[1]));

    AddDemoViewCamera(scene, "Physics 2D Camera", kDemoPhysics2DOrigin + Vector3f(0, 0, -10),
                      Vector3f(0, 0, 0), 0.0f, kDemoPhysics2DHalfHeight, kDemoPhysics2DSkyRGB,
                      kDemoPhysics2DLayer, kDemoPhysics2DViewport);
}

// ---- The tearing cloth --------------------------------------------------------------------

namespace
{
constexpr int kSheetCells = 14;

Zemra::GameObject* NewLitBlock(FileContents& scene, const char* name, uint32_t layer,
                               const Vector3f& position, const Vector3f& size, Mesh* mesh, Material* material)
{
    Zemra::GameObject* go = NewGameObject(scene, name, position, size);
    go->SetLayer(layer);
    AddComponent<Zemra::MeshFilter>(scene, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
    AddRenderer(scene, go, material);
    return go;
}

Zemra::BoxCollider* AddBoxCollider(FileContents& scene, Zemra::GameObject* go)
{
    auto* collider = AddComponent<Zemra::BoxCollider>(scene, go, ClassID(BoxCollider));
    collider->Reset();
    return collider;
}
} // namespace

void MakeDemoTearingClothView(FileContents& scene, FileContents& shared, const DemoFeaturesAssets& assets)
{
    const unsigned char barRGB[3] = {170, 170, 180}, floorRGB[3] = {90, 80, 70};
    const Vector3f& origin = kDemoTearingClothOrigin;
    const float half = kDemoSheetSize * 0.5f;
    // The two bars holding the sheet's left and right edges (their colliders take in the edge
    // columns), and the floor.
    Material* barMaterial = NewDemoLitMaterial(shared, assets, "DemoClothBar", barRGB);
    Zemra::BoxCollider* bars[2] = {};
    for (int side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? -half : half;
        Zemra::GameObject* bar = NewLitBlock(
            scene, side == 0 ? "Left Bar" : "Right Bar", kDemoTearingClothLayer, origin + Vector3f(x, 0, 0),
            Vector3f(0.16f, 0.16f, kDemoSheetSize + 0.3f), assets.box, barMaterial);
        bars[side] = AddBoxCollider(scene, bar);
    }
    Zemra::GameObject* floor =
        NewLitBlock(scene, "Cloth Floor", kDemoTearingClothLayer,
                    origin + Vector3f(0, -kDemoClothFloorDepth, 0), Vector3f(4.0f, 0.2f, 3.0f), assets.box,
                    NewDemoLitMaterial(shared, assets, "DemoClothFloor", floorRGB));
    AddBoxCollider(scene, floor);

    // A flat square from its corner: placed so that its middle lies between the bars.
    Zemra::GameObject* sheet = NewGameObject(scene, kDemoSheetName, origin - Vector3f(half, 0, half));
    sheet->SetLayer(kDemoTearingClothLayer);
    auto* cloth = AddComponent<Zemra::InteractiveCloth>(scene, sheet, ClassID(InteractiveCloth));
    cloth->Reset();
    cloth->SetMesh(NewLitGroundMesh(shared, "DemoSheet", kDemoSheetSize, kSheetCells));
    cloth->m_BendingStiffness = 0.3f;
    cloth->m_StretchingStiffness = 0.9f;
    cloth->m_Damping = 0.1f;
    cloth->m_Thickness = 0.04f;
    cloth->m_Density = 0.5f;
    cloth->m_CollisionResponse = 0.5f;
    cloth->m_TearFactor = kDemoSheetTearFactor;
    for (Zemra::BoxCollider* bar : bars)
        cloth->m_AttachedColliders.push_back({PPtr<Zemra::Collider>(bar), true, false});
    auto* renderer = AddComponent<Zemra::ClothRenderer>(scene, sheet, ClassID(ClothRenderer));
    renderer->Reset();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(
        0, MaterialPPtr(NewDemoLitMaterial(shared, assets, "DemoSheet", kDemoSheetRGB)->GetInstanceID()));

    // The heavy ball above the sheet's middle.
    const float diameter = 2.0f * kDemoHeavyBallRadius;
    Zemra::GameObject* ball = NewLitBlock(
        scene, kDemoHeavyBallName, kDemoTearingClothLayer,
        origin + Vector3f(0.1f, kDemoHeavyBallHeight, 0.05f), Vector3f(diameter, diameter, diameter),
        assets.sphere, NewDemoLitMaterial(shared, assets, "DemoHeavyBall", kDemoHeavyBallRGB));
    auto* sphere = AddComponent<Zemra::SphereCollider>(scene, ball, ClassID(SphereCollider));
    sphere->Reset();
    auto* body = AddComponent<Zemra::Rigidbody>(scene, ball, ClassID(Rigidbody));
    body->Reset();
    body->SetMass(kDemoHeavyBallMass);

    AddDemoViewSun(scene, "Cloth Sun", Vector3f(50, 30, 0), 0.6f, kDemoTearingClothLayer, true);
    AddDemoViewCamera(scene, "Cloth Camera", origin + Vector3f(0, 1.7f, -3.4f), Vector3f(26, 0, 0), 45.0f,
                      1.0f, kDemoClothSkyRGB, kDemoTearingClothLayer, kDemoTearingClothViewport);
}

// ---- The friction slide -------------------------------------------------------------------

void MakeDemoFrictionView(FileContents& scene, FileContents& shared, const DemoFeaturesAssets& assets)
{
    const Vector3f& origin = kDemoFrictionOrigin;
    // The plank, its right end lower.
    Zemra::GameObject* plank =
        NewLitBlock(scene, "Plank", kDemoFrictionLayer, origin, Vector3f(kDemoPlankLength, 0.1f, 1.6f),
                    assets.box, NewDemoLitMaterial(shared, assets, "DemoPlank", kDemoPlankRGB));
    plank->QueryTransform()->SetLocalEulerAngles(Vector3f(0, 0, -kDemoPlankTilt));
    AddBoxCollider(scene, plank);

    // One material for both boxes: little friction along its direction (the box's x axis), much
    // across it, the lesser of two touching frictions taken.
    auto* material = shared.Add(static_cast<Zemra::PhysicMaterial*>(Make(ClassID(PhysicMaterial))));
    material->Reset();
    material->SetName("DemoAnisotropic");
    material->SetDynamicFriction(kDemoAnisotropicFriction);
    material->SetStaticFriction(kDemoAnisotropicFriction);
    material->SetFrictionDirection2(Vector3f(1, 0, 0));
    material->SetDynamicFriction2(kDemoAnisotropicFriction2);
    material->SetStaticFriction2(kDemoAnisotropicFriction2);
    material->SetFrictionCombine(PhysicsKit::kCombineMin);

    // Both on the plank's upper half: the sliding one with its x axis down the slope, the holding
    // one turned a quarter about the plank's normal.
    const float tilt = kDemoPlankTilt * 3.14159265f / 180.0f;
    const Vector3f down(std::cos(tilt), -std::sin(tilt), 0), normal(std::sin(tilt), std::cos(tilt), 0);
    const struct
    {
        const char* name;
        float z;
        float turn;
        const unsigned char* rgb;
    } boxes[] = {{kDemoSlidingBoxName, -0.4f, 0.0f, kDemoSlidingBoxRGB},
                 {kDemoHoldingBoxName, 0.4f, 90.0f, kDemoHoldingBoxRGB}};
    for (const auto& b : boxes)
    {
        const Vector3f place = origin + down * (-kDemoPlankLength * 0.3f) +
                               normal * (0.05f + kDemoSlideBoxSize * 0.5f + 0.01f) + Vector3f(0, 0, b.z);
        Zemra::GameObject* box =
            NewLitBlock(scene, b.name, kDemoFrictionLayer, place,
                        Vector3f(kDemoSlideBoxSize, kDemoSlideBoxSize, kDemoSlideBoxSize), assets.box,
                        NewDemoLitMaterial(shared, assets, b.name, b.rgb));
        // Turned about its own up axis, then tilted with the plank.
        const float toRadians = 3.14159265f / 180.0f;
        box->QueryTransform()->SetRotation(
            Normalize(EulerToQuaternion(Vector3f(0, 0, -kDemoPlankTilt * toRadians)) *
                      EulerToQuaternion(Vector3f(0, b.turn * toRadians, 0))));
        AddBoxCollider(scene, box)->SetMaterial(PPtr<Zemra::PhysicMaterial>(material));
        auto* body = AddComponent<Zemra::Rigidbody>(scene, box, ClassID(Rigidbody));
        body->Reset();
        body->SetMass(1.0f);
    }

    // A lip across the plank's lower end, where the sliding box comes to rest.
    Zemra::GameObject* lip = NewLitBlock(scene, "Plank Lip", kDemoFrictionLayer,
                                         origin + down * (kDemoPlankLength * 0.5f - 0.05f) + normal * 0.15f,
                                         Vector3f(0.1f, 0.3f, 1.6f), assets.box,
                                         NewDemoLitMaterial(shared, assets, "DemoLip", kDemoPlankRGB));
    lip->QueryTransform()->SetLocalEulerAngles(Vector3f(0, 0, -kDemoPlankTilt));
    AddBoxCollider(scene, lip);

    // The shelf above the plank's upper half and the crate on it (at z 0, between the two boxes'
    // paths), which falls once the shelf has slid out from under it.
    const Vector3f shelfPlace = origin + kDemoShelfPlace;
    Zemra::GameObject* shelf =
        NewLitBlock(scene, kDemoShelfName, kDemoFrictionLayer, shelfPlace, kDemoShelfSize, assets.box,
                    NewDemoLitMaterial(shared, assets, kDemoShelfName, kDemoShelfRGB));
    AddBoxCollider(scene, shelf);
    MonoBehaviour* shuttle = AddBehaviour(scene, shelf, assets.shuttle);
    const Vector3f shelfEnd = shelfPlace + Vector3f(0, 0, kDemoShelfTravel);
    scene.SetScriptFields(shuttle, ScriptFields(scene)
                                       .Float(shelfPlace.x)
                                       .Float(shelfPlace.y)
                                       .Float(shelfPlace.z)
                                       .Float(shelfEnd.x)
                                       .Float(shelfEnd.y)
                                       .Float(shelfEnd.z)
                                       .Float(kDemoShelfSeconds)
                                       .Bytes());
    const Vector3f cratePlace(shelfPlace.x,
                              shelfPlace.y + kDemoShelfSize.y * 0.5f + kDemoShelfCrateSize * 0.5f, origin.z);
    Zemra::GameObject* crate =
        NewLitBlock(scene, kDemoShelfCrateName, kDemoFrictionLayer, cratePlace,
                    Vector3f(kDemoShelfCrateSize, kDemoShelfCrateSize, kDemoShelfCrateSize), assets.box,
                    NewDemoLitMaterial(shared, assets, kDemoShelfCrateName, kDemoShelfCrateRGB));
    AddBoxCollider(scene, crate);
    auto* crateBody = AddComponent<Zemra::Rigidbody>(scene, crate, ClassID(Rigidbody));
    crateBody->Reset();
    crateBody->SetMass(1.0f);

    AddDemoViewSun(scene, "Friction Sun", Vector3f(55, -30, 0), 0.6f, kDemoFrictionLayer, true);
    AddDemoViewCamera(scene, "Friction Camera", origin + Vector3f(0, 2.6f, -4.4f), Vector3f(28, 0, 0), 45.0f,
                      1.0f, kDemoFrictionSkyRGB, kDemoFrictionLayer, kDemoFrictionViewport);
}
