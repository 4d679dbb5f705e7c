#include "Runtime/Graphics/GraphicsRegistration.h"

#include "Runtime/Graphics/GraphicsState.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureInternalCalls.h"
#include "Runtime/Graphics/VideoTexture.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/SettingsGraphicsServices.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
// The saved material properties name their textures by instance ID (read on demand).
ShaderLab::TexEnvTexture* ResolveSavedTexture(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object)
                                                                               : nullptr;
}

void SetMasterTextureLimit(int32_t limit, bool reloadTextures)
{
    Texture::SetMasterTextureLimit(limit, reloadTextures);
}

void SetAnisotropicFiltering(int32_t level)
{
    Texture::SetAnisotropicFiltering(level);
}

// The devices here offer no choice of colour space (no sRGB framebuffers): that entry stays
// empty, so gamma space applies. The LOD entries stay empty too: the LOD group manager
// (Runtime/Camera) reads the quality level's LOD bias and maximum level itself.
const SettingsGraphicsServices kTextureGraphicsServices = {
    &IsGfxDevicePresent, nullptr, &SetAnisotropicFiltering, &SetMasterTextureLimit, nullptr, nullptr,
};

void StartBuiltinTextures()
{
    if (!IsGfxDevicePresent())
    {
        PrintConsole("PlayerInitEngineGraphics: the built-in textures need a graphics device\n");
        StartupDriver::Fail();
        return;
    }
    SetSavedTextureResolver(&ResolveSavedTexture);
    BuiltinTextures::Create();
    SetSettingsGraphicsServices(&kTextureGraphicsServices);
    // The quality settings were loaded with the global managers, before the textures could
    // take their limits.
    if (Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr())
        quality->ApplySettings();
}

void StartSubstanceArchiveClass() {}

// Procedural materials a level queued are updated by each step of the preload queue while they wait.
void UpdateQueuedProcedurals(bool discardQueued)
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr && !system->AreQueuedMaterialsProcessed())
        system->Update(discardQueued);
}

// The preload queue's steps finish the uploads of textures the loading thread read and update
// the procedural materials a level queued.
void InstallPreloadStepWork()
{
    SetDeferredUploadsHandler(&Texture2D::ProcessDeferredUploads);
    SetProceduralUpdateHandler(&UpdateQueuedProcedurals);
}

void RemovePreloadStepWork()
{
    SetProceduralUpdateHandler(nullptr);
    SetDeferredUploadsHandler(nullptr);
}

void StopBuiltinTextures()
{
    SetSettingsGraphicsServices(nullptr);
    BuiltinTextures::Destroy();
    SetSavedTextureResolver(nullptr);
}
} // namespace

void RegisterGraphicsClasses()
{
    // The area's state lives from the first start-up step to the last clean-up. Textures size
    // and upload themselves by the caps in the graphics device area's state.
    RegisterGraphicsStateStartup();
    Zemra::RegisterGfxDeviceStateStartup();
    ProvideClassImplementation(ClassID(Texture), &Texture::RegisterClass);
    ProvideClassImplementation(ClassID(Texture2D), &Texture2D::RegisterClass);
    ProvideClassImplementation(ClassID(Cubemap), &Cubemap::RegisterClass);
    ProvideClassImplementation(ClassID(Texture3D), &Texture3D::RegisterClass);
    ProvideClassImplementation(ClassID(SparseTexture), &SparseTexture::RegisterClass);
    ProvideClassImplementation(ClassID(LowerResBlitTexture), &LowerResBlitTexture::RegisterClass);
    ProvideClassImplementation(ClassID(SubstanceArchive), &SubstanceArchive::RegisterClass,
                               &StartSubstanceArchiveClass);
    ProvideClassImplementation(ClassID(ProceduralMaterial), &ProceduralMaterial::RegisterClass);
    ProvideClassImplementation(ClassID(ProceduralTexture), &ProceduralTexture::RegisterClass);
    StartupDriver::Register(StartupLevel::GameCode, "texture internal calls", &AddTextureInternalCalls,
                            nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "deferred texture uploads", &InstallPreloadStepWork,
                            &RemovePreloadStepWork);
    RegisterVideoTextureClasses();
}

void RegisterGraphicsStartup()
{
    Zemra::RegisterShaderStartup();
    RegisterGraphicsClasses();
    StartupDriver::Register(StartupLevel::Graphics, "built-in textures", &StartBuiltinTextures,
                            &StopBuiltinTextures);
    // The procedural-texture system lives from the graphics start-up to shutdown.
    StartupDriver::Register(StartupLevel::Graphics, "procedural textures", &CreateSubstanceSystem,
                            &DestroySubstanceSystem);
}
