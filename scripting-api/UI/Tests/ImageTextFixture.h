#pragma once
// The images' and texts' tests: the scripted UI's player with the font area too, a component
// that keeps a copy of the vertices its graphic generates (it plays the vertex modifier, so it
// sees what the fill produced, before the canvas renderer), and builders of textures and
// sprites as the data would hold them.

#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/Tests/UITestClasses.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <cstdint>
#include <vector>

// Copies the vertex list it is handed into ImageTextTesting::Captured(its game object), unchanged.
class VertexCapture : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(VertexCapture, ZemraEngine::MonoBehaviour)
public:
    int32_t fills = 0;
    void ModifyVertices(ZemraEngine::UI::VertexList* verts);
};

namespace ImageTextTesting
{
// The vertices of the last fill the capture on the object saw.
std::vector<ZemraEngine::UIVertex>& Captured(ZemraEngine::GameObject* go);

// A sprite's rectangles as stored: the source rectangle (pixels), the part kept in the texture
// and where it lies there, the trimmed margin at the left and bottom, the border.
struct SpriteShape
{
    ZemraEngine::Rect rect;
    ZemraEngine::Rect textureRect;
    ZemraEngine::Vector2 textureRectOffset;
    ZemraEngine::Vector4 border;
    float pixelsPerUnit = 100.0f;
};

class ImageTextTest : public UITesting::UIScriptTest
{
protected:
    void SetUpGfxDevice() override;
    void RegisterScriptClasses() override;
    void SetUp() override;

public:
    // The builders are open to the other fixtures of the area (the controls' sprite swaps).
    // An RGBA32 texture without mip maps, `alpha(x, y)` its texels' alpha (white otherwise).
    template <class Alpha>
    static ZemraEngine::Texture2D* NewTexture(int32_t width, int32_t height, Alpha alpha)
    {
        ZemraEngine::Texture2D* texture =
            ZemraEngine::Texture2D::New(width, height, ZemraEngine::TextureFormat::RGBA32, false);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                texture->SetPixel(x, y, ZemraEngine::Color(1.0f, 1.0f, 1.0f, alpha(x, y)));
        texture->Apply(false);
        return texture;
    }
    static ZemraEngine::Texture2D* NewTexture(int32_t width, int32_t height);
    static ZemraEngine::Sprite* NewSprite(ZemraEngine::Texture2D* texture, const SpriteShape& shape);
    // A sprite covering the whole texture, with that border.
    static ZemraEngine::Sprite* NewSprite(ZemraEngine::Texture2D* texture,
                                          const ZemraEngine::Vector4& border = ZemraEngine::Vector4());

protected:
    // A graphic of type T with its canvas renderer and a vertex capture, on a new rect transform
    // of that size and pivot under the parent.
    template <class T>
    static T* NewGraphic(const char* name, ZemraEngine::Transform* parent, const ZemraEngine::Vector2& size,
                         const ZemraEngine::Vector2& pivot = ZemraEngine::Vector2(0.5f, 0.5f))
    {
        ZemraEngine::GameObject* go = NewGraphicObject(name, parent, size, pivot);
        go->AddComponent<VertexCapture>();
        return go->AddComponent<T>();
    }
    // The vertices of the graphic's rebuild in the canvases' update run now; empty when it was
    // not rebuilt.
    static std::vector<ZemraEngine::UIVertex> Rebuilt(ZemraEngine::UI::Graphic* graphic);

    ZemraEngine::Canvas* m_Canvas = nullptr;

private:
    static ZemraEngine::GameObject* NewGraphicObject(const char* name, ZemraEngine::Transform* parent,
                                                     const ZemraEngine::Vector2& size,
                                                     const ZemraEngine::Vector2& pivot);
};
} // namespace ImageTextTesting
