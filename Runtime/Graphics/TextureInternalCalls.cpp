#include "Runtime/Graphics/TextureInternalCalls.h"

#include "Runtime/Graphics/VideoTexture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/DownloadBindings.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <iterator>

namespace
{
int32_t Texture_Internal_GetWidth(zrt::Object* texture)
{
    return ScriptingWrapperToNativeOrThrow<Texture>(texture)->GetDataWidth();
}

int32_t Texture_Internal_GetHeight(zrt::Object* texture)
{
    return ScriptingWrapperToNativeOrThrow<Texture>(texture)->GetDataHeight();
}

void Texture2D_Internal_Create(zrt::Object* mono, int32_t width, int32_t height, int32_t format,
                               int32_t mipmap, int32_t linear, intptr_t nativeTex)
{
    auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    if (!texture->SucceededOrLogged(
            texture->InitTexture(width, height, format, mipmap != 0 ? kTextureInitMipMaps : 0, 1, nativeTex)))
    {
        DeleteObject(texture);
        RaiseZemraException("Failed to create texture because of invalid parameters.");
    }
    texture->SetStoredColorSpace(linear != 0 ? 0 : 1);
    if (mono != nullptr)
        ConnectScriptingWrapper(mono, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void WebCamTexture_Internal_CreateWebCamTexture(zrt::Object* mono, zrt::String* device, int32_t width,
                                                int32_t height, int32_t fps)
{
    auto* texture = CreateObjectFromCode<WebCamTexture>(kMemTexture);
    texture->m_DeviceName = device != nullptr ? zrt::String::ToUTF8(device) : std::string();
    texture->m_RequestedWidth = width;
    texture->m_RequestedHeight = height;
    texture->m_RequestedFPS = float(fps);
    if (mono != nullptr)
        ConnectScriptingWrapper(mono, texture);
}

void WebCamTexture_Play(zrt::Object* self)
{
    ScriptingWrapperToNativeOrThrow<WebCamTexture>(self)->Play();
}

void WebCamTexture_Stop(zrt::Object* self)
{
    ScriptingWrapperToNativeOrThrow<WebCamTexture>(self)->Stop();
}

bool WebCamTexture_get_isPlaying(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<WebCamTexture>(self)->IsPlaying();
}

bool WebCamTexture_get_didUpdateThisFrame(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<WebCamTexture>(self)->DidUpdateThisFrame();
}

zrt::Object* Texture2D_get_whiteTexture()
{
    return ScriptingObjectFromNative(Texture2D::GetWhiteTexture());
}

// The texture behind `self` when script code may touch its pixels.
Texture2D& ReadableTexture(zrt::Object* self)
{
    Texture2D& texture = *ScriptingWrapperToNativeOrThrow<Texture2D>(self);
    if (!texture.GetIsReadable())
        RaiseZemraException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
            "You can make the texture readable in the Texture Import Settings.",
            texture.GetName());
    return texture;
}

void Texture2D_INTERNAL_CALL_SetPixel(zrt::Object* self, int32_t x, int32_t y, const ColorRGBAf* color)
{
    ReadableTexture(self).SetPixel(0, x, y, *color);
}

ColorRGBAf Texture2D_GetPixelBilinear(zrt::Object* self, float u, float v)
{
    return ReadableTexture(self).GetPixelBilinear(0, u, v);
}

void Texture2D_Apply(zrt::Object* self, int32_t updateMipmaps, int32_t makeNoLongerReadable)
{
    ReadableTexture(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// A new texture of the download's image: JPEG, else PNG, else (and before the download is
// done) the 8 x 8 error picture.
zrt::Object* WWW_GetTexture(zrt::Object* self, int32_t markNonReadable)
{
    WWW& download = GetDownloadOrThrow(self);
    auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const bool done = download.IsDownloadingDone();
    // Bytes that are no image give the error picture.
    LoadMemoryBufferIntoTexture(*texture, done ? download.GetData() : nullptr, done ? download.GetSize() : 0,
                                markNonReadable != 0);
    return ScriptingObjectFromNative(texture);
}

const EngineInternalCall kTextureCalls[] = {
    ZEMRA_ENGINE_CALL(Texture, Internal_GetWidth),
    ZEMRA_ENGINE_CALL(Texture, Internal_GetHeight),
    ZEMRA_ENGINE_CALL(Texture2D, Internal_Create),
    ZEMRA_ENGINE_CALL(Texture2D, get_whiteTexture),
    ZEMRA_ENGINE_CALL(Texture2D, INTERNAL_CALL_SetPixel),
    ZEMRA_ENGINE_CALL(Texture2D, GetPixelBilinear),
    ZEMRA_ENGINE_CALL(Texture2D, Apply),
    ZEMRA_ENGINE_CALL(WWW, GetTexture),
    ZEMRA_ENGINE_CALL(WebCamTexture, Internal_CreateWebCamTexture),
    ZEMRA_ENGINE_CALL(WebCamTexture, Play),
    ZEMRA_ENGINE_CALL(WebCamTexture, Stop),
    ZEMRA_ENGINE_CALL(WebCamTexture, get_isPlaying),
    ZEMRA_ENGINE_CALL(WebCamTexture, get_didUpdateThisFrame),
};
} // namespace

void AddTextureInternalCalls()
{
    AddEngineInternalCallList(kTextureCalls, std::size(kTextureCalls));
}
