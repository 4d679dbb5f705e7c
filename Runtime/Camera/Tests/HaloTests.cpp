// Halos: entry handles, the fade between one and two sizes from the camera, and the strip
// the halo manager draws at queue 3000 for the camera's layers.

#include "Runtime/Camera/Effects/Halo.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/GfxDevice/VBO.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Zemra;

TEST(HaloManagerEntries, HandlesFollowTheLastEntry)
{
    HaloManager manager(kMemBaseObject, CreateDefault);
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    manager.DeleteHalo(3);
    EXPECT_EQ(manager.AddHalo(), 3) << "the last handle is given out again";
    manager.DeleteHalo(1);
    EXPECT_EQ(manager.GetHalos().front().handle, 2) << "the others keep their order";
    manager.UpdateHalo(9, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 7.0f, 2);
    manager.DeleteHalo(9);
    ASSERT_EQ(manager.GetHalos().size(), 2u);
    EXPECT_EQ(manager.GetHalos()[0].size, 1.0f);
    EXPECT_EQ(manager.GetHalos()[0].color, ColorRGBA32(0, 0, 0, 255));
}

TEST(HaloManagerEntries, HalosFadeInBetweenOneAndTwoSizesFromTheCamera)
{
    const ColorRGBA32 grey(128, 128, 128, 255);
    EXPECT_EQ(FadeHaloColor(grey, -7.5f, 5.0f), ColorRGBA32(64, 64, 64, 128)); // (128 + 1) / 256
    EXPECT_EQ(FadeHaloColor(grey, -10.0f, 5.0f), grey);
    EXPECT_EQ(FadeHaloColor(grey, -12.0f, 5.0f), grey);
    // The same fade at the far end of the float range, where the depth times 255 and twice the
    // size are beyond it.
    EXPECT_EQ(FadeHaloColor(grey, -3e38f, 2e38f), ColorRGBA32(64, 64, 64, 128));
}

class HaloRenderTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_Camera = NewCamera("main", 0);
        // The halo material comes from the engine's own "Hidden/Internal-Halo".
        auto* mapper = static_cast<ScriptMapper*>(CreateGameManagerFromCode(ClassID(ScriptMapper)));
        SetGameManager(ManagerContext_ScriptMapper, mapper);
        m_Manager = static_cast<HaloManager*>(CreateGameManagerFromCode(ClassID(HaloManager)));
        SetGameManager(ManagerContext_HaloManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }
    void TearDown() override { RenderTest::TearDown(); }
    Halo* NewHalo(const Vector3f& position, float size, uint32_t layer = 0)
    {
        GameObject* go = NewGameObject("halo", position);
        go->SetLayer(layer);
        auto* halo = Add<Halo>(go, ClassID(Halo));
        halo->Reset();
        halo->m_Size = size;
        halo->UpdateHalo();
        return halo;
    }
    struct Vertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float u, v;
    };
    std::vector<Vertex> Draw()
    {
        device->ClearLog();
        GetRenderManager().RenderCameras();
        RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
        std::vector<Vertex> vertices;
        if (vbo == nullptr || device->Calls("DynamicVBO.DrawChunk").empty())
            return vertices;
        vertices.resize(vbo->m_Vertices.size() / sizeof(Vertex));
        std::memcpy(vertices.data(), vbo->m_Vertices.data(), vertices.size() * sizeof(Vertex));
        return vertices;
    }
    Camera* m_Camera = nullptr;
    HaloManager* m_Manager = nullptr;
};

// The camera sits at the origin looking down +z: camera space is world space with z negated.
TEST_F(HaloRenderTest, HalosInFrontAndOnTheCamerasLayersAreDrawnAsOneStrip)
{
    Halo* near = NewHalo(Vector3f(0, 0, 7.5f), 5.0f);
    NewHalo(Vector3f(1, 2, 20), 2.0f);
    NewHalo(Vector3f(0, 0, 4), 5.0f);                    // nearer than its size
    Halo* hidden = NewHalo(Vector3f(0, 0, 30), 1.0f, 3); // layer 3
    ASSERT_EQ(m_Manager->GetHalos().size(), 4u);
    m_Camera->SetCullingMask(~(1u << 3));

    const std::vector<Vertex> strip = Draw();
    ASSERT_EQ(strip.size(), 2u * kHaloVertexCount);
    EXPECT_EQ(device->Calls("DynamicVBO.GetChunk"),
              std::vector<std::string>{"DynamicVBO.GetChunk(13,84,0,1)"});
    // The centre is raised a third of the size towards the viewer; the first ring point is
    // left of it at the halo's depth.
    EXPECT_NEAR(strip[0].position.z, -7.5f + 0.333f * 5.0f, 1e-5f);
    EXPECT_EQ(strip[2].position, Vector3f(-5, 0, -7.5f));
    EXPECT_EQ(strip[2].u, 0.0f);
    EXPECT_EQ(strip[2].v, 0.5f);
    EXPECT_EQ(strip[0].color, ColorRGBA32(64, 64, 64, 128));
    EXPECT_EQ(strip[kHaloVertexCount].color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(strip[kHaloVertexCount + 2].position, Vector3f(-1, 2, -20));

    // Disabled halos leave the manager; the rest still draw.
    near->SetEnabled(false);
    hidden->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetHalos().size(), 2u);
    EXPECT_EQ(Draw().size(), size_t(kHaloVertexCount));
}

TEST_F(HaloRenderTest, ALightWithItsHaloOnKeepsOneEntryWhileEnabled)
{
    GameObject* go = NewGameObject("lamp", Vector3f(1, 2, 3));
    auto* light = Add<Light>(go, ClassID(Light));
    light->Reset();
    light->SetRange(4.0f);
    EXPECT_EQ(light->GetHaloHandle(), 0) << "no halo until it is switched on";
    light->SetDrawHalo(true);
    light->RecomputeDerived();
    ASSERT_NE(light->GetHaloHandle(), 0);
    ASSERT_EQ(m_Manager->GetHalos().size(), 1u);
    const HaloEntry& entry = m_Manager->GetHalos()[0];
    EXPECT_EQ(entry.position, Vector3f(1, 2, 3));
    EXPECT_EQ(entry.size, 0.5f * 4.0f) << "the default halo strength times the range";
    const float* color = light->GetColor();
    EXPECT_EQ(entry.color.r, ConvertColorChannelToByte(color[0] * 0.5f * light->GetIntensity() * color[3]));

    light->SetEnabled(false);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    EXPECT_EQ(light->GetHaloHandle(), 0);
    light->SetEnabled(true);
    EXPECT_EQ(m_Manager->GetHalos().size(), 1u) << "enabled again, a new entry";
}

// The player's object clean-up deletes every object, the area's own materials among them, before
// the classes' clean-ups run: the halo class's clean-up then finds its material gone and leaves it
// (deleting it again corrupted the heap at exit). A later draw makes a new one.
TEST_F(HaloRenderTest, TheClassCleanUpLeavesAMaterialTheObjectCleanUpDeleted)
{
    NewHalo(Vector3f(0, 0, 10), 2.0f);
    ASSERT_FALSE(Draw().empty());
    Material* material = GetRenderingMaterial(&RenderingState::haloMaterial);
    ASSERT_NE(material, nullptr);
    DeleteObject(material);
    EXPECT_EQ(GetRenderingMaterial(&RenderingState::haloMaterial), nullptr);
    HaloManager::StaticCleanup();
    EXPECT_FALSE(Draw().empty()) << "drawn with a material made anew";
    EXPECT_NE(GetRenderingMaterial(&RenderingState::haloMaterial), nullptr);
}

// Halos valid to store but degenerate to draw: a size of 0, a negative or a NaN one, a halo at
// NaN (a script's position made of a zero-length direction). The strip is drawn without an
// undefined conversion, and holds only finite vertices.
TEST_F(HaloRenderTest, DegenerateHalosDrawWithoutNaNReachingTheOthers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NewHalo(Vector3f(0, 0, 7.5f), 5.0f);
    NewHalo(Vector3f(1, 0, 10), 0.0f);
    NewHalo(Vector3f(2, 0, 10), -3.0f);
    NewHalo(Vector3f(3, 0, 10), nan);
    NewHalo(Vector3f(nan, nan, nan), 2.0f);
    const std::vector<Vertex> strip = Draw();
    // The plain halo and those of size 0 and -3; the two with no place are left out.
    ASSERT_EQ(strip.size(), 3u * kHaloVertexCount);
    for (size_t i = 0; i < strip.size(); ++i)
        EXPECT_TRUE(std::isfinite(strip[i].position.x) && std::isfinite(strip[i].position.y) &&
                    std::isfinite(strip[i].position.z))
            << i;
}
