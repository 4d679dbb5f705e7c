#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsState.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Math/XorshiftRandom.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kBuiltinHideFlags = kHideInHierarchy | kDontSave | kNotEditable; // 13
constexpr int kDimensionEntries = GraphicsState::kDimensionEntries;
constexpr int kAttenuationWidth = 1024;

using BuiltinState = GraphicsState::BuiltinTextures;

// The running area's record; none exists (nothing is made or found) while it is not started.
BuiltinState* State()
{
    GraphicsState* area = GetGraphicsState();
    return area != nullptr ? &area->builtinTextures : nullptr;
}

template <class T> T* Find(int32_t id)
{
    return id != 0 ? static_cast<T*>(FindObjectThreadSafe(id)) : nullptr;
}

// The built-in texture kept in `id`; null until it is made.
template <class T> T* FindBuiltin(int32_t BuiltinState::*id)
{
    const BuiltinState* state = State();
    return state != nullptr ? Find<T>(state->*id) : nullptr;
}

uint8_t ToByte(float value)
{
    const float u = value * 0.5f + 0.5f;
    if (u < 0.0f)
        return 0;
    if (u > 1.0f)
        return 255;
    return static_cast<uint8_t>(u * 255.0f + 0.5f);
}

template <class T> T* NewBuiltin()
{
    T* texture = CreateObjectFromCode<T>(kMemTexture);
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->GetSettings().m_Aniso = 0;
    return texture;
}

Texture2D* CreateColorTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool mipMaps = false)
{
    return CreateBuiltinTexture2D(
        4, 4, kTexFormatRGBA32,
        [=](Texture2D&, uint8_t* texel, int, int, int, int)
        { texel[0] = r, texel[1] = g, texel[2] = b, texel[3] = a; },
        mipMaps);
}

void MakeClamp(Texture2D* texture)
{
    texture->GetSettings().m_WrapMode = 1;
    texture->ApplySettings();
}

Texture3D* CreateVolume(int width, int height, int depth, int format, const uint8_t* texels)
{
    Texture3D* texture = NewBuiltin<Texture3D>();
    if (!texture->SucceededOrLogged(texture->InitTexture3D(width, height, depth, format, false)))
    {
        ErrorString("A built-in volume texture could not be made");
        return texture;
    }
    std::memcpy(texture->GetImageData(), texels, texture->GetDataSize());
    return texture;
}

void Publish(int texEnvIndex, Texture* texture)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const std::string vectorName = std::string(GetBuiltinTexEnvParamName(texEnvIndex)) + "_TexelSize";
    int vectorIndex = -1;
    if (!FindBuiltinVectorParam(vectorName.c_str(), &vectorIndex))
        vectorIndex = -1;
    values.textures[texEnvIndex].SetTextureFromObject(texture, nullptr, vectorIndex);
}
} // namespace

Texture2D* CreateBuiltinTexture2D(int width, int height, int format, const BuiltinTextureFill& fill,
                                  bool mipMaps)
{
    Texture2D* texture = NewBuiltin<Texture2D>();
    if (!texture->SucceededOrLogged(
            texture->InitTexture(width, height, format, mipMaps ? kTextureInitMipMaps : 0, 1, 0)))
    {
        ErrorString("A built-in texture could not be made");
        return texture;
    }
    const int bytes = GetBytesFromTextureFormat(format);
    uint8_t* data = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(*texture, data + (size_t(y) * width + x) * bytes, x, y, width, height);
    if (mipMaps)
        texture->Apply(true, false);
    else
        texture->UploadTexture(false);
    return texture;
}

float ComputeLightAttenuation(float distance)
{
    const float fadeStart = 0.64000005f;
    const float a = 1.0f / (1.0f + 25.0f * distance);
    if (distance < fadeStart)
        return a;
    if (distance > 1.0f)
        return 0.0f;
    return a * (1.0f + (distance - fadeStart) / -0.35999995f);
}

float ComputeLightAttenuationCoefficient(float range)
{
    return 25.0f / (range * range);
}

namespace
{
// The light attenuation ramp, 16 bits deep where the device takes it, else 8.
Texture2D* CreateAttenuationTexture()
{
    if (GetGraphicsCaps().SupportsTextureFormat(kTexFormatAlphaLum16))
        return CreateBuiltinTexture2D(
            kAttenuationWidth, 1, kTexFormatAlphaLum16,
            [](Texture2D&, uint8_t* t, int x, int, int w, int)
            {
                const float a = ComputeLightAttenuation(float(x) / float(w));
                const uint16_t value = static_cast<uint16_t>(a * 65535.0f + 0.5f);
                std::memcpy(t, &value, 2);
            },
            false);
    return CreateBuiltinTexture2D(
        kAttenuationWidth, 1, kTexFormatAlpha8,
        [](Texture2D&, uint8_t* t, int x, int, int w, int)
        {
            const float a = ComputeLightAttenuation(float(x) / float(w));
            t[0] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        },
        false);
}

// A 1 x 1 cube map of one colour on every face.
Cubemap* CreateGreyCube(const uint8_t grey[4])
{
    Cubemap* cube = NewBuiltin<Cubemap>();
    if (cube->SucceededOrLogged(cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, 0)))
    {
        for (int face = 0; face < 6; ++face)
            std::memcpy(cube->GetRawImageData(face), grey, 4);
        cube->UploadTexture(false);
    }
    else
        ErrorString("The built-in grey cube map could not be made");
    return cube;
}

// The 4 x 4 x 16 dither volume: slice i holds the pattern's cells below i, mirrored into the
// upper slices; point-filtered.
Texture3D* CreateDitherMask()
{
    static const int kPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    uint8_t texels[4 * 4 * 16];
    for (int i = 0; i < 8; ++i)
    {
        for (int j = 0; j < 16; ++j)
        {
            texels[i * 16 + j] = kPattern[j] < i ? 255 : 0;
            texels[(15 - i) * 16 + j] = kPattern[j] >= i ? 255 : 0;
        }
    }
    Texture3D* dither = CreateVolume(4, 4, 16, kTexFormatAlpha8, texels);
    dither->GetSettings().m_FilterMode = 0;
    dither->GetSettings().m_Aniso = 0;
    dither->ApplySettings();
    dither->UploadTexture3D(false);
    return dither;
}
} // namespace

namespace BuiltinTextures
{
bool IsCreated()
{
    const BuiltinState* state = State();
    return state != nullptr && state->created;
}

void Create()
{
    BuiltinState* running = State();
    if (running == nullptr || running->created)
        return;
    BuiltinState& state = *running;
    state.created = true;

    state.bump = CreateColorTexture(127, 127, 255, 127)->GetInstanceID();
    state.white = CreateColorTexture(255, 255, 255, 255)->GetInstanceID();
    state.black = CreateColorTexture(0, 0, 0, 0)->GetInstanceID();
    state.randomRotation =
        CreateBuiltinTexture2D(
            16, 16, kTexFormatRGBA32,
            [&state](Texture2D&, uint8_t* texel, int, int, int, int)
            {
                const uint32_t draw = state.random.Next();
                const float angle = static_cast<float>(draw & 0x7FFFFFu) * 1.192093e-7f * 6.2831855f;
                const float c = std::cos(angle), s = std::sin(angle);
                texel[0] = ToByte(c), texel[1] = ToByte(-s), texel[2] = ToByte(s), texel[3] = ToByte(c);
            },
            false)
            ->GetInstanceID();
    state.red = CreateColorTexture(255, 0, 0, 0, true)->GetInstanceID();
    state.grey = CreateColorTexture(127, 127, 127, 127)->GetInstanceID();

    Texture2D* ramp = CreateBuiltinTexture2D(
        256, 2, kTexFormatRGBA32,
        [](Texture2D&, uint8_t* t, int x, int, int, int)
        { t[0] = t[1] = t[2] = t[3] = static_cast<uint8_t>(x); },
        false);
    MakeClamp(ramp);
    state.greyRamp = ramp->GetInstanceID();

    Texture2D* halo = CreateBuiltinTexture2D(
        64, 64, kTexFormatAlpha8,
        [](Texture2D&, uint8_t* t, int x, int y, int w, int h)
        {
            const int hx = w / 2, hy = h / 2;
            const float dx = static_cast<float>(x - hx) / static_cast<float>(hx);
            const float dy = static_cast<float>(y - hy) / static_cast<float>(hy);
            const float r2 = dx * dx + dy * dy;
            t[0] = r2 > 1.0f ? 0 : static_cast<uint8_t>((1.0f - r2) * 255.0f + 0.5f);
        },
        false);
    MakeClamp(halo);
    state.haloFalloff = halo->GetInstanceID();

    Texture2D* attenuation = CreateAttenuationTexture();
    MakeClamp(attenuation);
    state.attenuation = attenuation->GetInstanceID();

    Texture2D* default2D = CreateBuiltinTexture2D(
        16, 16, kTexFormatRGBA32, [](Texture2D&, uint8_t* t, int, int, int, int) { std::memset(t, 128, 4); },
        false);
    state.default2D = default2D->GetInstanceID();
    const bool has3D = GetGraphicsCaps().has3DTexture;
    const uint8_t grey128[4] = {128, 128, 128, 128};
    if (has3D)
    {
        Texture3D* volume = CreateVolume(1, 1, 1, kTexFormatRGBA32, grey128);
        volume->UploadTexture3D(false);
        state.default3D = volume->GetInstanceID();
    }
    Cubemap* cube = CreateGreyCube(grey128);
    MakeClamp(cube);
    state.defaultCube = cube->GetInstanceID();
    if (has3D)
        state.ditherMask = CreateDitherMask()->GetInstanceID();

    state.dimensionIDs[kTexDim2D] = default2D->GetTextureID();
    if (has3D)
        state.dimensionIDs[kTexDim3D] = Find<Texture3D>(state.default3D)->GetTextureID();
    state.dimensionIDs[kTexDimCUBE] = cube->GetTextureID();
    state.dimensionIDs[kTexDimAny] = state.dimensionIDs[kTexDim2D];
    for (int dimension = 0; dimension < kDimensionEntries; ++dimension)
        ShaderLab::SetDefaultTextureIDForDimension(dimension, state.dimensionIDs[dimension]);

    // The device's built-in texture properties, in its order.
    const int32_t published[kBuiltinTexEnvCount] = {
        state.white,    state.black,    state.red,        state.grey,           state.grey,
        state.greyRamp, state.greyRamp, state.bump,       state.black,          state.black,
        state.black,    state.black,    state.ditherMask, state.randomRotation,
    };
    for (int i = 0; i < kBuiltinTexEnvCount; ++i)
    {
        if (published[i] != 0)
            Publish(i, Find<Texture>(published[i]));
    }
}

void Destroy()
{
    BuiltinState* running = State();
    if (running == nullptr || !running->created)
        return;
    BuiltinState& state = *running;
    if (IsGfxDevicePresent())
    {
        for (ShaderLab::TexEnv& slot : GetGfxDevice().GetBuiltinParamValues().textures)
            slot.SetTextureFromObject(nullptr, nullptr, -1);
    }
    for (int32_t id : {state.bump, state.white, state.black, state.randomRotation, state.red, state.grey,
                       state.greyRamp, state.haloFalloff, state.attenuation, state.default2D, state.default3D,
                       state.defaultCube, state.ditherMask})
    {
        if (Object* object = id != 0 ? FindObjectThreadSafe(id) : nullptr)
            DeleteObject(object);
    }
    for (int dimension = 0; dimension < kDimensionEntries; ++dimension)
        ShaderLab::SetDefaultTextureIDForDimension(dimension, 0);
    state = BuiltinState();
}
} // namespace BuiltinTextures

Texture2D* Texture2D::GetWhiteTexture()
{
    return FindBuiltin<Texture2D>(&BuiltinState::white);
}
Texture2D* GetBuiltinBlackTexture()
{
    return FindBuiltin<Texture2D>(&BuiltinState::black);
}
Texture2D* GetBuiltinAttenuationTexture()
{
    return FindBuiltin<Texture2D>(&BuiltinState::attenuation);
}
Texture2D* GetBuiltinHaloFalloffTexture()
{
    return FindBuiltin<Texture2D>(&BuiltinState::haloFalloff);
}
Texture2D* GetBuiltinRandomRotationTexture()
{
    return FindBuiltin<Texture2D>(&BuiltinState::randomRotation);
}
Texture2D* GetBuiltinGreyRampTexture()
{
    return FindBuiltin<Texture2D>(&BuiltinState::greyRamp);
}
Cubemap* GetBuiltinDefaultCubemap()
{
    return FindBuiltin<Cubemap>(&BuiltinState::defaultCube);
}
Texture3D* GetBuiltinDitherMaskTexture()
{
    return FindBuiltin<Texture3D>(&BuiltinState::ditherMask);
}
TextureID GetBuiltinBlackTextureID()
{
    Texture2D* black = GetBuiltinBlackTexture();
    return black != nullptr ? black->GetTextureID() : 0;
}
TextureID GetBuiltinTextureIDByIndex(int dimension)
{
    const BuiltinState* state = State();
    return state != nullptr && dimension >= 0 && dimension < kDimensionEntries
               ? state->dimensionIDs[dimension]
               : 0;
}
