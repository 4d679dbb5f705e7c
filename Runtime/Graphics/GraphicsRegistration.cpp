#include "Runtime/Graphics/GraphicsRegistration.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Shaders/SavedPropertySheet.h"

namespace
{
// The saved material properties name their textures by instance ID (read on demand).
ShaderLab::TexEnvTexture* ResolveSavedTexture(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object)
                                                                               : nullptr;
}

void InstallSavedTextureResolver()
{
    SetSavedTextureResolver(&ResolveSavedTexture);
}

void RemoveSavedTextureResolver()
{
    SetSavedTextureResolver(nullptr);
}
} // namespace

void RegisterGraphicsClasses()
{
    ProvideClassImplementation(ClassID(Texture), &Texture::RegisterClass, &InstallSavedTextureResolver,
                               nullptr, &RemoveSavedTextureResolver);
    ProvideClassImplementation(ClassID(Texture2D), &Texture2D::RegisterClass);
    ProvideClassImplementation(ClassID(Cubemap), &Cubemap::RegisterClass);
    ProvideClassImplementation(ClassID(Texture3D), &Texture3D::RegisterClass);
    ProvideClassImplementation(ClassID(SparseTexture), &SparseTexture::RegisterClass);
}
