#pragma once
// What the procedural-assets target reads: byte 0 of an input picks the reader (modulo the
// count), the rest is its bytes. The object model with the texture and shader classes starts
// once per process through the start-up driver; no device exists.

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

enum FuzzProceduralReader : uint8_t
{
    kFuzzSubstanceArchive = 0,
    kFuzzProceduralMaterial = 1,
    kFuzzProceduralTexture = 2,
    kFuzzGeneratorPackage = 3,
    kFuzzCachedOutput = 4,
    kFuzzProceduralReaderCount = 5,
};

inline void StartFuzzProceduralObjectModel()
{
    static const bool s_Started = []
    {
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterShaderClasses();
        RegisterGraphicsClasses();
        RunStartupOrAbort(StartupLevel::GameCode);
        return true;
    }();
    (void)s_Started;
}
