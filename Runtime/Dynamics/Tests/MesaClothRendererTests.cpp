// The cloth renderer on the OpenGL ES 2.0 device on Mesa: a sheet that hangs from a box after
// the physics steps is drawn where the simulation put it, not in its rest pose.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Mesa's software driver keeps a few small allocations of its shader compiler until
// the process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

namespace
{
using RenderTesting::kMesaSize;
using RenderTesting::Mismatches;
using RenderTesting::Probe;

class MesaClothTest : public MesaRenderTest
{
protected:
    void ProvideAreas() override
    {
        MesaRenderTest::ProvideAreas();
        Zemra::RegisterDynamicsStartup();
    }
    void SetUp() override
    {
        MesaRenderTest::SetUp();
        if (IsSkipped())
            return;
        m_Time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Physics = static_cast<Zemra::PhysicsManager*>(CreateGameManagerFromCode(ClassID(PhysicsManager)));
        SetGameManager(ManagerContext_PhysicsManager, m_Physics);
    }
    void TearDown() override
    {
        if (m_Physics != nullptr)
        {
            for (Zemra::GameObject* object : m_Made)
                Zemra::DestroyObjectHighLevel(object, true);
            SetGameManager(ManagerContext_PhysicsManager, nullptr);
            SetGameManager(ManagerContext_TimeManager, nullptr);
            DeleteObject(m_Physics);
            DeleteObject(m_Time);
        }
        MesaRenderTest::TearDown();
    }
    // A game object with the components at the position, destroyed before the physics goes.
    Zemra::GameObject* MakeObject(const char* name, std::initializer_list<const char*> components,
                                  const Vector3f& position = Vector3f())
    {
        Zemra::GameObject* object = Zemra::CreateGameObjectWithHideFlags(name, true, 0, {"Transform"});
        object->QueryTransform()->SetPosition(position);
        Zemra::AddComponentsByNames(*object, components);
        m_Made.insert(m_Made.begin(), object);
        return object;
    }

    // A 1.6 x 1 sheet of 8 x 5 quads at depth 5, lying flat at height 0.8 (seen edge on from
    // the camera), its near row (z = 4.5) inside a box that holds it.
    Zemra::InteractiveCloth* NewHangingSheet(Material* material)
    {
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        for (int z = 0; z <= 5; ++z)
            for (int x = 0; x <= 8; ++x)
            {
                positions.emplace_back(-0.8f + 0.2f * float(x), 0.8f, 4.5f + 0.2f * float(z));
                normals.emplace_back(0, 1, 0);
                uvs.emplace_back(float(x) / 8.0f, float(z) / 5.0f);
            }
        std::vector<uint16_t> indices;
        for (int z = 0; z < 5; ++z)
            for (int x = 0; x < 8; ++x)
            {
                const uint16_t a = uint16_t(z * 9 + x), b = uint16_t(a + 1), c = uint16_t(a + 10),
                               d = uint16_t(a + 9);
                for (uint16_t i : {a, b, c, a, c, d})
                    indices.push_back(i);
            }
        auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetNormals(normals.data(), uint32_t(normals.size()));
        mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
        mesh->SetSubMeshCount(1, false);
        (void)mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                               kIndices16Bit);

        Zemra::GameObject* holderObject = MakeObject("holder", {"BoxCollider"}, Vector3f(0, 0.8f, 4.5f));
        holderObject->QueryComponent<Zemra::BoxCollider>()->SetSize(Vector3f(2, 0.1f, 0.1f));

        Zemra::GameObject* sheet = MakeObject("sheet", {"InteractiveCloth", "ClothRenderer"});
        auto* cloth = sheet->QueryComponent<Zemra::InteractiveCloth>();
        cloth->SetMesh(mesh);
        cloth->m_AttachedColliders.push_back(
            {PPtr<Zemra::Collider>(holderObject->QueryComponent<Zemra::BoxCollider>()), false, false});
        cloth->Create();
        auto* renderer = sheet->QueryComponent<Zemra::ClothRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
        return cloth;
    }

    Zemra::TimeManager* m_Time = nullptr;
    Zemra::PhysicsManager* m_Physics = nullptr;
    std::vector<Zemra::GameObject*> m_Made;
};
} // namespace

TEST_F(MesaClothTest, TheClothRendererDrawsTheSimulatedSheet)
{
    const float background[4] = {0, 0, 0.25f, 1};
    NewOrthographicCamera("camera", 0, background);
    const float orange[4] = {1, 0.5f, 0, 1};
    Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "cloth");
    material->SetColor(FastPropertyName::Init("_Color"), orange);
    Zemra::InteractiveCloth* cloth = NewHangingSheet(material);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);

    // Rest pose: the flat sheet is edge on; below it the background shows.
    const Probe bare[] = {{32, 44, {0, 0, 64, 255}}, {32, 38, {0, 0, 64, 255}}, {12, 36, {0, 0, 64, 255}}};
    EXPECT_EQ(Mismatches(DrawFrame(), {std::begin(bare), std::end(bare)}, 3), std::vector<std::string>());

    // Two seconds of fixed steps: the sheet has swung down and hangs from the box.
    for (int i = 0; i < 100; ++i)
        m_Physics->FixedUpdate();
    ASSERT_LT(cloth->GetSimulationVertices()[49].y, 0.5f);
    const std::vector<uint8_t> hanging = DrawFrame();
    // Pixel (32, 44) is world (0, 0.39), (32, 38) world (0, 0.2): inside the hanging sheet,
    // a unit long from the box down; (12, 36) is world (-0.61, 0.14), near its side.
    const Probe drawn[] = {
        {32, 44, {255, 128, 0, 255}}, {32, 38, {255, 128, 0, 255}}, {12, 36, {255, 128, 0, 255}}};
    EXPECT_EQ(Mismatches(hanging, {std::begin(drawn), std::end(drawn)}, 3), std::vector<std::string>());
    // Beside the sheet and below its far edge: still the background.
    const Probe around[] = {{2, 36, {0, 0, 64, 255}}, {32, 2, {0, 0, 64, 255}}};
    EXPECT_EQ(Mismatches(hanging, {std::begin(around), std::end(around)}, 3), std::vector<std::string>());
}
