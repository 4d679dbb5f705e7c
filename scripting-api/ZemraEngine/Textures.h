#pragma once
// Textures and sprites as game and toolkit code hold them: a texture's size, 2D textures
// made and painted by script code, render textures, sprites (a rectangle of a texture with
// a border) and their renderer, and the UV rectangles widgets lay sprites out with. A null
// or destroyed `this` or sprite argument raises NullReferenceException in script code.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
// Pixel formats of textures, numbered as the serialized textures and the devices number them.
// Script code paints only the plain ones (Alpha8 to BGRA32); a compressed texture keeps no
// pixels for scripts.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    PVRTC_RGB2 = 30,
    PVRTC_2BPP_RGB [[deprecated("Use PVRTC_RGB2")]] = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_2BPP_RGBA [[deprecated("Use PVRTC_RGBA2")]] = 31,
    PVRTC_RGB4 = 32,
    PVRTC_4BPP_RGB [[deprecated("Use PVRTC_RGB4")]] = 32,
    PVRTC_RGBA4 = 33,
    PVRTC_4BPP_RGBA [[deprecated("Use PVRTC_RGBA4")]] = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    ATF_RGB_DXT1 = 38,
    ATF_RGBA_JPG = 39,
    ATF_RGB_JPG = 40,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
};
ZRT_ENUM(TextureFormat);

class Texture : public Object
{
    ZRT_CLASS(Texture, Object)
public:
    // Pixels of the texture's data.
    int32_t width();
    int32_t height();
};

// Pixel access raises ZemraException "Texture '<name>' is not readable, ..." when the texture
// keeps no pixels for scripts.
class Texture2D : public Texture
{
    ZRT_CLASS(Texture2D, Texture)
public:
    // ARGB32 with mip maps.
    static Texture2D* New(int32_t width, int32_t height);
    // A width or height outside 0..10000 or an unknown format raises ZemraException "Failed to
    // create texture because of invalid parameters." and leaves no texture behind.
    static Texture2D* New(int32_t width, int32_t height, TextureFormat format, bool mipmap,
                          bool linear = false);
    // The engine's shared white texture.
    static Texture2D* whiteTexture();

    // Colours 0..1 per channel; (x, y) from the bottom left. Seen after Apply.
    void SetPixel(int32_t x, int32_t y, const Color& color);
    // (u, v) 0..1 across the texture, filtered between the four nearest pixels.
    Color GetPixelBilinear(float u, float v);
    // Hands the pixels to the device (updating the mip maps first when asked).
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
};

// A texture showing a camera's frames (the shell's capture). Frames reach it once per frame
// while it plays.
class WebCamTexture : public Texture
{
    ZRT_CLASS(WebCamTexture, Texture)
public:
    // The first camera at its own size.
    static WebCamTexture* New();
    void Play();
    void Stop();
    [[nodiscard]] bool isPlaying();
    // Whether a new frame reached the texture this frame.
    [[nodiscard]] bool didUpdateThisFrame();
};

class RenderTexture : public Texture
{
    ZRT_CLASS(RenderTexture, Texture)
public:
    int32_t width();
    int32_t height();
};

class Sprite : public Object
{
    ZRT_CLASS(Sprite, Object)
public:
    // The rectangle in its texture's pixels before trimming.
    Rect rect();
    float pixelsPerUnit();
    // Null without one.
    Texture2D* texture();
    // The trimmed rectangle stored in the texture (pixels, y up) and what was trimmed at the
    // left and the bottom; a tightly packed sprite has neither and raises ZemraException.
    Rect textureRect();
    Vector2 textureRectOffset();
    // Pixels: x left, y bottom, z right, w top.
    Vector4 border();
};

class SpriteRenderer : public Renderer
{
    ZRT_CLASS(SpriteRenderer, Renderer)
public:
    // Null clears it.
    void set_sprite(Sprite* value);
    Color color();
    void set_color(const Color& value);
};

namespace Sprites
{
// Rectangles as (left, bottom, right, top).
class DataUtility
{
public:
    // Texture coordinates of the sprite's texture rectangle, and of its part inside the
    // border; (0, 0, 1, 1) without a texture.
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetInnerUV(Sprite* sprite);
    // Pixels trimmed away around the texture rectangle.
    static Vector4 GetPadding(Sprite* sprite);
    // (left + right, bottom + top) of the border, pixels.
    static Vector2 GetMinSize(Sprite* sprite);
};
} // namespace Sprites

void RegisterTextureClasses();
} // namespace ZemraEngine
