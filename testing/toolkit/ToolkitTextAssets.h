#pragma once
// Fonts and atlases built in code for the toolkit's tests, on the toolkit's script player. The
// bitmap font: size 16 on a 256 x 256 sheet; printable ASCII and a few Chinese characters,
// each glyph's image at (16 * (code % 16), 16 * (code / 16 % 16)). ASCII: advance 10, image
// 8 x 12 one pixel right of and two below the pen ('A' then 'V' kerned by -2); the space has
// no image. Chinese (你好世界中文): advance 16, image 14 x 14.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Text/BMFont.h"
#include "toolkit/Core/Text/UIFont.h"

#include <string>

namespace TextTesting
{
inline zrt::String* S(const std::string& utf8)
{
    return zrt::String::New(utf8);
}

inline std::string Utf8(zrt::String* text)
{
    return zrt::String::ToUTF8(text);
}

inline void AddGlyph(BMFont* font, int32_t code, int32_t advance, int32_t width, int32_t height,
                     int32_t offsetX, int32_t offsetY)
{
    BMGlyph* glyph = font->GetGlyph(code, true);
    glyph->x = 16 * (code % 16);
    glyph->y = 16 * (code / 16 % 16);
    glyph->width = width;
    glyph->height = height;
    glyph->offsetX = offsetX;
    glyph->offsetY = offsetY;
    glyph->advance = advance;
}

inline const char16_t* ChineseGlyphs()
{
    return u"你好世界中文";
}

inline BMFont* MakeGlyphData()
{
    BMFont* data = BMFont::New();
    data->set_charSize(16);
    data->set_texWidth(256);
    data->set_texHeight(256);
    AddGlyph(data, ' ', 10, 0, 0, 0, 0);
    for (int32_t c = '!'; c <= '~'; ++c)
        AddGlyph(data, c, 10, 8, 12, 1, 2);
    for (const char16_t* c = ChineseGlyphs(); *c != 0; ++c)
        AddGlyph(data, *c, 16, 14, 14, 1, 1);
    data->GetGlyph('V')->SetKerning('A', -2);
    return data;
}

// A material of a shader named `shaderName` (one empty pass) over a new texture of that size.
inline ZemraEngine::Material* NewMaterial(const std::string& shaderName, int32_t width = 256,
                                          int32_t height = 256)
{
    ::Shader* shader = CreateObjectFromCode<::Shader>();
    (void)shader->SetScript("Shader \"" + shaderName + "\" { SubShader { Pass { } } }");
    auto* material =
        ZemraEngine::Material::New(zrt::Cast<ZemraEngine::Shader>(ScriptingObjectFromNative(shader)));
    material->set_mainTexture(ZemraEngine::Texture2D::New(width, height));
    return material;
}

// A font asset on a game object of its own.
inline UIFont* NewBitmapFont(const std::string& name = "Test Font")
{
    UIFont* font = ZemraEngine::GameObject::New(name)->AddComponent<UIFont>();
    font->mFont = MakeGlyphData();
    return font;
}

inline UIAtlas* NewAtlas(const std::string& name = "Test Atlas")
{
    return ZemraEngine::GameObject::New(name)->AddComponent<UIAtlas>();
}

inline UISpriteData* AddSprite(UIAtlas* atlas, const std::string& name, int32_t x, int32_t y, int32_t width,
                               int32_t height)
{
    UISpriteData* sprite = UISpriteData::New();
    sprite->name = S(name);
    sprite->SetRect(x, y, width, height);
    atlas->mSprites->Add(sprite);
    return sprite;
}
} // namespace TextTesting
