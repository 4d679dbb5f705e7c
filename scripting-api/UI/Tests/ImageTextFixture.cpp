#include "scripting-api/UI/Tests/ImageTextFixture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <map>

using namespace ZemraEngine;

ZRT_BEGIN_CLASS(VertexCapture, "ScriptingUITests.dll", "")
    ZRT_IMPLEMENTS(ZemraEngine::UI::IVertexModifier);
    ZRT_FIELD(fills);
    ZRT_METHOD(ModifyVertices);
ZRT_END_CLASS()

void VertexCapture::ModifyVertices(ZemraEngine::UI::VertexList* verts)
{
    ++fills;
    ImageTextTesting::Captured(gameObject()).assign(verts->begin(), verts->end());
}

namespace ImageTextTesting
{
namespace
{
std::map<int32_t, std::vector<UIVertex>>& CapturedByObject()
{
    static std::map<int32_t, std::vector<UIVertex>> s_Captured;
    return s_Captured;
}
} // namespace

std::vector<UIVertex>& Captured(GameObject* go)
{
    return CapturedByObject()[go->GetInstanceID()];
}

void ImageTextTest::SetUpGfxDevice()
{
    UIScriptTest::SetUpGfxDevice();
    std::function<void()> uiAreas = m_RegisterAreas;
    m_RegisterAreas = [uiAreas]
    {
        uiAreas();
        Zemra::RegisterFontStartup();
    };
}

void ImageTextTest::RegisterScriptClasses()
{
    UIScriptTest::RegisterScriptClasses();
    zrt::RegisterClasses<VertexCapture>();
}

void ImageTextTest::SetUp()
{
    CapturedByObject().clear();
    UIScriptTest::SetUp();
    m_Canvas = UITesting::NewCanvas("Canvas");
}

ZemraEngine::Texture2D* ImageTextTest::NewTexture(int32_t width, int32_t height)
{
    return NewTexture(width, height, [](int32_t, int32_t) { return 1.0f; });
}

ZemraEngine::Sprite* ImageTextTest::NewSprite(ZemraEngine::Texture2D* texture, const SpriteShape& shape)
{
    auto* sprite = CreateObjectFromCode<::Sprite>();
    sprite->SetRect(Rectf{shape.rect.x(), shape.rect.y(), shape.rect.width(), shape.rect.height()});
    sprite->SetBorder(Vector4f(shape.border.x, shape.border.y, shape.border.z, shape.border.w));
    sprite->SetPixelsToUnits(shape.pixelsPerUnit);
    SpriteMeshData& data = sprite->GetRenderData();
    data.texture = PPtr<::Texture2D>(ScriptingWrapperToNative<::Texture2D>(texture));
    data.textureRect = Rectf{shape.textureRect.x(), shape.textureRect.y(), shape.textureRect.width(),
                             shape.textureRect.height()};
    data.textureRectOffset = Vector2f(shape.textureRectOffset.x, shape.textureRectOffset.y);
    return zrt::Cast<ZemraEngine::Sprite>(ScriptingObjectFromNative(sprite));
}

ZemraEngine::Sprite* ImageTextTest::NewSprite(ZemraEngine::Texture2D* texture, const Vector4& border)
{
    const Rect whole(0.0f, 0.0f, float(texture->width()), float(texture->height()));
    SpriteShape shape;
    shape.rect = whole;
    shape.textureRect = whole;
    shape.border = border;
    return NewSprite(texture, shape);
}

GameObject* ImageTextTest::NewGraphicObject(const char* name, Transform* parent, const Vector2& size,
                                            const Vector2& pivot)
{
    RectTransform* rect = UITesting::NewRect(name, parent);
    rect->set_sizeDelta(size);
    rect->set_pivot(pivot);
    rect->gameObject()->AddComponent<CanvasRenderer>();
    return rect->gameObject();
}

std::vector<UIVertex> ImageTextTest::Rebuilt(UI::Graphic* graphic)
{
    Captured(graphic->gameObject()).clear();
    Canvas::ForceUpdateCanvases();
    return Captured(graphic->gameObject());
}
} // namespace ImageTextTesting
