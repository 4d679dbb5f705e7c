#include "Runtime/Graphics/GraphicsRegistration.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureInternalCalls.h"
#include "Runtime/Utilities/StartupDriver.h"

void RegisterGraphicsClasses()
{
    ProvideClassImplementation(ClassID(Texture), &Texture::RegisterClass);
    ProvideClassImplementation(ClassID(Texture2D), &Texture2D::RegisterClass);
    ProvideClassImplementation(ClassID(Cubemap), &Cubemap::RegisterClass);
    ProvideClassImplementation(ClassID(Texture3D), &Texture3D::RegisterClass);
    ProvideClassImplementation(ClassID(SparseTexture), &SparseTexture::RegisterClass);
    ProvideClassImplementation(ClassID(LowerResBlitTexture), &LowerResBlitTexture::RegisterClass);
    StartupDriver::Register(StartupLevel::GameCode, "texture internal calls", &AddTextureInternalCalls,
                            nullptr);
}
