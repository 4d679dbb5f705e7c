#include "Runtime/Filters/SpriteInternalCalls.h"

#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <iterator>

namespace
{
using Zemra::SpriteRenderer;

const Sprite& SpriteOf(zrt::Object* wrapper)
{
    return *ScriptingWrapperToNativeOrThrow<Sprite>(wrapper);
}

// The texture rectangle and its offset exist only for rectangle-packed sprites.
const SpriteMeshData& RectanglePackedData(zrt::Object* wrapper, const char* what)
{
    const SpriteMeshData& data = SpriteOf(wrapper).GetRenderData();
    if (data.IsTightlyPacked())
        RaiseZemraException("Sprite is not rectangle-packed. %s is invalid.", what);
    return data;
}

Rectf Sprite_get_rect(zrt::Object* self)
{
    return SpriteOf(self).GetRect();
}

float Sprite_get_pixelsPerUnit(zrt::Object* self)
{
    return SpriteOf(self).GetPixelsToUnits();
}

zrt::Object* Sprite_get_texture(zrt::Object* self)
{
    return ScriptingObjectFromNative(SpriteOf(self).GetTexture());
}

Rectf Sprite_get_textureRect(zrt::Object* self)
{
    return RectanglePackedData(self, "TextureRect").textureRect;
}

void Sprite_Internal_GetTextureRectOffset(zrt::Object* sprite, Vector2f* output)
{
    *output = RectanglePackedData(sprite, "TextureRectOffset").textureRectOffset;
}

Vector4f Sprite_get_border(zrt::Object* self)
{
    return SpriteOf(self).GetBorder();
}

SpriteRenderer& SpriteRendererOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<SpriteRenderer>(self);
}

void SpriteRenderer_SetSprite_INTERNAL(zrt::Object* self, zrt::Object* sprite)
{
    SpriteRendererOf(self).SetSprite(GetInstanceIDFromScriptingWrapper(sprite));
}

void SpriteRenderer_INTERNAL_get_color(zrt::Object* self, ColorRGBAf* value)
{
    *value = SpriteRendererOf(self).GetColor();
}

void SpriteRenderer_INTERNAL_set_color(zrt::Object* self, const ColorRGBAf* value)
{
    SpriteRendererOf(self).SetColor(*value);
}

Vector4f DataUtility_GetInnerUV(zrt::Object* sprite)
{
    return SpriteOf(sprite).GetInnerUV();
}

Vector4f DataUtility_GetOuterUV(zrt::Object* sprite)
{
    return SpriteOf(sprite).GetOuterUV();
}

Vector4f DataUtility_GetPadding(zrt::Object* sprite)
{
    return SpriteOf(sprite).GetPadding();
}

void DataUtility_Internal_GetMinSize(zrt::Object* sprite, Vector2f* output)
{
    const Vector4f& border = SpriteOf(sprite).GetBorder();
    *output = Vector2f(border.x + border.z, border.y + border.w);
}

#define ZEMRA_SPRITE_DATA_CALL(method)                                                                       \
    {                                                                                                        \
        "ZemraEngine.Sprites.DataUtility::" #method, ZEMRA_INTERNAL_CALL(DataUtility_##method)               \
    }

const EngineInternalCall kSpriteCalls[] = {
    ZEMRA_ENGINE_CALL(Sprite, get_rect),
    ZEMRA_ENGINE_CALL(Sprite, get_pixelsPerUnit),
    ZEMRA_ENGINE_CALL(Sprite, get_texture),
    ZEMRA_ENGINE_CALL(Sprite, get_textureRect),
    ZEMRA_ENGINE_CALL(Sprite, Internal_GetTextureRectOffset),
    ZEMRA_ENGINE_CALL(Sprite, get_border),
    ZEMRA_ENGINE_CALL(SpriteRenderer, SetSprite_INTERNAL),
    ZEMRA_ENGINE_CALL(SpriteRenderer, INTERNAL_get_color),
    ZEMRA_ENGINE_CALL(SpriteRenderer, INTERNAL_set_color),
    ZEMRA_SPRITE_DATA_CALL(GetInnerUV),
    ZEMRA_SPRITE_DATA_CALL(GetOuterUV),
    ZEMRA_SPRITE_DATA_CALL(GetPadding),
    ZEMRA_SPRITE_DATA_CALL(Internal_GetMinSize),
};
#undef ZEMRA_SPRITE_DATA_CALL
} // namespace

namespace Zemra
{
void AddSpriteInternalCalls()
{
    AddEngineInternalCallList(kSpriteCalls, std::size(kSpriteCalls));
}
} // namespace Zemra
