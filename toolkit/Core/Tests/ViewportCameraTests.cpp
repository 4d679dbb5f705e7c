// The orthographic and viewport cameras on real cameras of the player drawing on Mesa's 64 x 64
// frame: the pixel-sized orthographic size, and a camera framed by two markers that draws its
// quad into just that part of the frame.

#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "toolkit/Core/Cameras/UIOrthoCamera.h"
#include "toolkit/Core/Cameras/UIViewport.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using ZemraEngine::Camera;
using ZemraEngine::CameraClearFlags;
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

constexpr int32_t kQuadLayer = 2;

class ViewportCameraTest : public MesaScriptPlayerTest
{
protected:
    void RegisterStartup() override { RegisterToolkitCoreStartup(); }
    void SetUp() override
    {
        MesaScriptPlayerTest::SetUp();
        if (IsSkipped())
            return;
        AddBuiltinShader("Unlit/Transparent Colored");
        SetScreenSizeIOS(kFrameSize, kFrameSize);
    }
    void TearDown() override { MesaScriptPlayerTest::TearDown(); }

    static Camera* NewCamera(const char* name, const Color& background, float depth, int32_t cullingMask)
    {
        Camera* camera = GameObject::New(name)->AddComponent<Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(1.0f);
        camera->set_clearFlags(CameraClearFlags::SolidColor);
        camera->set_backgroundColor(background);
        camera->set_depth(depth);
        camera->set_cullingMask(cullingMask);
        return camera;
    }

    // A white quad over (0, 0)..(1, 1), 5 units in front of the origin, on the quad layer.
    static void NewWhiteQuad()
    {
        auto array = [](auto... values)
        {
            using T = std::common_type_t<decltype(values)...>;
            zrt::Array<T>* items = zrt::Array<T>::New(int32_t(sizeof...(values)));
            int32_t i = 0;
            ((items->begin()[i++] = values), ...);
            return items;
        };
        ZemraEngine::Mesh* mesh = ZemraEngine::Mesh::New();
        mesh->set_vertices(array(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)));
        mesh->set_uv(array(Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)));
        mesh->set_colors32(
            array(ZemraEngine::Color32(255, 255, 255, 255), ZemraEngine::Color32(255, 255, 255, 255),
                  ZemraEngine::Color32(255, 255, 255, 255), ZemraEngine::Color32(255, 255, 255, 255)));
        mesh->set_triangles(array(0, 1, 2, 2, 3, 0));
        mesh->RecalculateBounds();
        ZemraEngine::Material* material =
            ZemraEngine::Material::New(ZemraEngine::Shader::Find("Unlit/Transparent Colored"));
        material->set_mainTexture(ZemraEngine::Texture2D::whiteTexture());
        GameObject* quad = GameObject::New("Quad");
        quad->set_layer(kQuadLayer);
        quad->transform()->set_position(Vector3(0, 0, 5));
        quad->AddComponent<ZemraEngine::MeshFilter>()->set_mesh(mesh);
        quad->AddComponent<ZemraEngine::MeshRenderer>()->set_sharedMaterial(material);
    }

    static std::string Colour(const std::vector<uint8_t>& frame, int x, int y)
    {
        const uint8_t* p = Pixel(frame, x, y);
        const auto channel = [](uint8_t value) { return value > 200 ? '1' : value < 55 ? '0' : '?'; };
        return {channel(p[0]), channel(p[1]), channel(p[2])};
    }
};

TEST_F(ViewportCameraTest, AnOrthographicCameraSpansOneUnitPerPixel)
{
    Camera* camera = NewCamera("UI Camera", Color::black(), 0.0f, -1);
    camera->set_orthographic(false);
    camera->gameObject()->AddComponent<UIOrthoCamera>();
    Frame();
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 32.0f) << "half the 64-pixel height";

    camera->transform()->set_localScale(Vector3(1, 2.0f / 64, 1));
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 1.0f);

    camera->transform()->set_localScale(Vector3(1, 1, 1));
    camera->set_rect(Rect(0, 0, 1, 0.5f));
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 16.0f) << "the lower half of the screen";
}

TEST_F(ViewportCameraTest, AViewportCameraDrawsIntoThePartTheMarkersFrame)
{
    // The main camera sees -1..1 and clears the frame to blue; nothing is on its layers.
    Camera* main = NewCamera("Main", Color::blue(), 0.0f, 1 << 0);
    GameObject* topLeft = GameObject::New("Top Left");
    topLeft->transform()->set_position(Vector3(-0.5f, 0.5f, 0));
    GameObject* bottomRight = GameObject::New("Bottom Right");
    bottomRight->transform()->set_position(Vector3(0.5f, -0.5f, 0));

    // The framed camera clears its part to green and draws the quad's layer.
    Camera* framed = NewCamera("Framed", Color::green(), 1.0f, 1 << kQuadLayer);
    UIViewport* viewport = framed->gameObject()->AddComponent<UIViewport>();
    viewport->sourceCamera = main;
    viewport->fullSize = 2.0f;
    Frame();
    EXPECT_TRUE(framed->rect() == Rect(0, 0, 1, 1)) << "without markers it stays as it was";
    viewport->topLeft = topLeft->transform();
    viewport->bottomRight = bottomRight->transform();
    NewWhiteQuad();
    Frame();

    // The markers are seen at (16, 48) and (48, 16): the middle half of the frame.
    EXPECT_TRUE(framed->rect() == Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(framed->orthographicSize(), 1.0f) << "fullSize x the framed height share";
    const std::vector<uint8_t> frame = DrawnFrame();
    EXPECT_EQ(Colour(frame, 8, 8), "001") << "outside: the main camera's clear";
    EXPECT_EQ(Colour(frame, 56, 40), "001");
    EXPECT_EQ(Colour(frame, 20, 20), "010") << "inside, beside the quad: the framed camera's clear";
    EXPECT_EQ(Colour(frame, 44, 44), "111") << "the quad in the upper right of the framed part";
    EXPECT_EQ(Colour(frame, 36, 36), "111");
    EXPECT_EQ(Colour(frame, 28, 36), "010");

    // Markers seen the other way round give a negative height and size, applied as computed.
    topLeft->transform()->set_position(Vector3(-0.5f, -0.5f, 0));
    bottomRight->transform()->set_position(Vector3(0.5f, 0.5f, 0));
    Frame();
    EXPECT_FLOAT_EQ(framed->orthographicSize(), -1.0f);
}
} // namespace
