#include "scripting-api/ZemraEngine/Textures.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(TextureFormat, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_CLASS(Texture, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Texture2D, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WebCamTexture, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(RenderTexture, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Sprite, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SpriteRenderer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterTextureClasses()
{
    zrt::RegisterClasses<Texture, Texture2D, WebCamTexture, RenderTexture, Sprite, SpriteRenderer>();
    zrt::ClassOf<TextureFormat>();
}

// ---- Texture ----

int32_t Texture::width()
{
    return EngineCall<"Texture::Internal_GetWidth", int32_t(Texture*)>(this);
}

int32_t Texture::height()
{
    return EngineCall<"Texture::Internal_GetHeight", int32_t(Texture*)>(this);
}

Texture2D* Texture2D::New(int32_t width, int32_t height)
{
    return New(width, height, TextureFormat::ARGB32, true);
}

Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Texture2D* created = zrt::New<Texture2D>();
    EngineCall<"Texture2D::Internal_Create",
               void(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t)>(
        created, width, height, int32_t(format), mipmap ? 1 : 0, linear ? 1 : 0, intptr_t(0));
    return created;
}

WebCamTexture* WebCamTexture::New()
{
    WebCamTexture* created = zrt::New<WebCamTexture>();
    EngineCall<"WebCamTexture::Internal_CreateWebCamTexture",
               void(WebCamTexture*, zrt::String*, int32_t, int32_t, int32_t)>(created, zrt::String::New(""),
                                                                              0, 0, 0);
    return created;
}

void WebCamTexture::Play()
{
    EngineCall<"WebCamTexture::Play", void(WebCamTexture*)>(this);
}

void WebCamTexture::Stop()
{
    EngineCall<"WebCamTexture::Stop", void(WebCamTexture*)>(this);
}

bool WebCamTexture::isPlaying()
{
    return EngineCall<"WebCamTexture::get_isPlaying", bool(WebCamTexture*)>(this);
}

bool WebCamTexture::didUpdateThisFrame()
{
    return EngineCall<"WebCamTexture::get_didUpdateThisFrame", bool(WebCamTexture*)>(this);
}

Texture2D* Texture2D::whiteTexture()
{
    return static_cast<Texture2D*>(EngineCall<"Texture2D::get_whiteTexture", Object*()>());
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color)
{
    EngineCall<"Texture2D::INTERNAL_CALL_SetPixel", void(Texture2D*, int32_t, int32_t, const Color*)>(
        this, x, y, &color);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    return EngineCall<"Texture2D::GetPixelBilinear", Color(Texture2D*, float, float)>(this, u, v);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    EngineCall<"Texture2D::Apply", void(Texture2D*, int32_t, int32_t)>(this, updateMipmaps ? 1 : 0,
                                                                       makeNoLongerReadable ? 1 : 0);
}

int32_t RenderTexture::width()
{
    return EngineCall<"RenderTexture::Internal_GetWidth", int32_t(RenderTexture*)>(this);
}

int32_t RenderTexture::height()
{
    return EngineCall<"RenderTexture::Internal_GetHeight", int32_t(RenderTexture*)>(this);
}

// ---- Sprite ----

Rect Sprite::rect()
{
    return EngineCall<"Sprite::get_rect", Rect(Sprite*)>(this);
}

float Sprite::pixelsPerUnit()
{
    return EngineCall<"Sprite::get_pixelsPerUnit", float(Sprite*)>(this);
}

Texture2D* Sprite::texture()
{
    return static_cast<Texture2D*>(EngineCall<"Sprite::get_texture", Object*(Sprite*)>(this));
}

Rect Sprite::textureRect()
{
    return EngineCall<"Sprite::get_textureRect", Rect(Sprite*)>(this);
}

Vector2 Sprite::textureRectOffset()
{
    Vector2 offset;
    EngineCall<"Sprite::Internal_GetTextureRectOffset", void(Sprite*, Vector2*)>(this, &offset);
    return offset;
}

Vector4 Sprite::border()
{
    return EngineCall<"Sprite::get_border", Vector4(Sprite*)>(this);
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    EngineCall<"SpriteRenderer::SetSprite_INTERNAL", void(SpriteRenderer*, Sprite*)>(this, value);
}

Color SpriteRenderer::color()
{
    Color value;
    EngineCall<"SpriteRenderer::INTERNAL_get_color", void(SpriteRenderer*, Color*)>(this, &value);
    return value;
}

void SpriteRenderer::set_color(const Color& value)
{
    EngineCall<"SpriteRenderer::INTERNAL_set_color", void(SpriteRenderer*, const Color*)>(this, &value);
}

Vector4 Sprites::DataUtility::GetOuterUV(Sprite* sprite)
{
    return EngineCall<"Sprites.DataUtility::GetOuterUV", Vector4(Sprite*)>(sprite);
}

Vector4 Sprites::DataUtility::GetInnerUV(Sprite* sprite)
{
    return EngineCall<"Sprites.DataUtility::GetInnerUV", Vector4(Sprite*)>(sprite);
}

Vector4 Sprites::DataUtility::GetPadding(Sprite* sprite)
{
    return EngineCall<"Sprites.DataUtility::GetPadding", Vector4(Sprite*)>(sprite);
}

Vector2 Sprites::DataUtility::GetMinSize(Sprite* sprite)
{
    Vector2 size;
    EngineCall<"Sprites.DataUtility::Internal_GetMinSize", void(Sprite*, Vector2*)>(sprite, &size);
    return size;
}
} // namespace ZemraEngine
