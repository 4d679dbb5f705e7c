#pragma once
// The small textures the engine makes for itself once per process: plain colours for unset
// texture properties, a flat normal map, a grey ramp, a random-rotation texture, the halo
// falloff, the light attenuation ramp, default textures per dimension and a dither mask for
// level-of-detail cross-fades. They carry hide flags 13 and live until the process ends.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <functional>

class Texture2D;
class Texture3D;
class Cubemap;

namespace BuiltinTextures
{
// Creates every built-in texture once and publishes them as the device's built-in texture
// properties; later calls return at once. Needs the graphics device and the registered
// texture classes (graphics start-up level, after the device and the shader system).
void Create();
[[nodiscard]] bool IsCreated();
// Deletes the textures and clears the published slots (shutdown, tests).
void Destroy();
} // namespace BuiltinTextures

// Writes one texel: (texture, the texel's bytes, x, y, width, height).
using BuiltinTextureFill =
    std::function<void(Texture2D& texture, uint8_t* texel, int x, int y, int width, int height)>;
// A new registered 2D texture of one image with hide flags 13 and anisotropy 0 whose top
// level `fill` writes texel by texel (rows from y = 0 upwards, x fastest, rows packed by the
// format's bytes per texel); then applied with mip maps generated when `mipMaps` is set,
// else uploaded as it is. Needs the graphics device and the registered texture classes.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, const BuiltinTextureFill& fill,
                                  bool mipMaps);

// Null before creation (the white one is Texture2D::GetWhiteTexture).
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloFalloffTexture();
Texture2D* GetBuiltinRandomRotationTexture();
Texture2D* GetBuiltinGreyRampTexture();
Cubemap* GetBuiltinDefaultCubemap();
Texture3D* GetBuiltinDitherMaskTexture();
TextureID GetBuiltinBlackTextureID();
// Default texture of a dimension: 0 for entries 0 and 1, and for 3 without 3D textures.
TextureID GetBuiltinTextureIDByIndex(int dimension);

// d: distance over range (0 at the light, 1 at its range); fades to 0 from 0.64 to 1.
float ComputeLightAttenuation(float distance);
// 25 / range², the quadratic attenuation constant of vertex lights.
float ComputeLightAttenuationCoefficient(float range);
