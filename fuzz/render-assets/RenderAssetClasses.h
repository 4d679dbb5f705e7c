#pragma once
// The assets and scene settings the render-assets target reads: byte 0 of an input picks the
// class (modulo the count), the rest is the object's stored bytes. The object model with the
// shader, camera and mesh classes starts once per process through the start-up driver; no
// device exists.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/UIStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>

// New classes go at the end: the regression inputs pick theirs by byte 0.
constexpr int32_t kFuzzRenderAssetClasses[] = {
    ClassID(Material),        ClassID(ComputeShader),       ClassID(Shader),        ClassID(ScriptMapper),
    ClassID(Camera),          ClassID(RenderTexture),       ClassID(OcclusionArea), ClassID(OcclusionPortal),
    ClassID(Light),           ClassID(LineRenderer),        ClassID(TrailRenderer), ClassID(WindZone),
    ClassID(RenderSettings),  ClassID(LightmapSettings),    ClassID(LightProbes),   ClassID(Skybox),
    ClassID(LightProbeGroup), ClassID(SkinnedMeshRenderer), ClassID(Sprite),        ClassID(SpriteRenderer),
    ClassID(RectTransform),   ClassID(CanvasGroup),         ClassID(LODGroup),      ClassID(Projector),
    ClassID(Flare),           ClassID(LensFlare),           ClassID(FlareLayer),    ClassID(Canvas),
    ClassID(CanvasRenderer),  ClassID(GraphicsSettings),    ClassID(CGProgram)};

inline Object* CreateFuzzRenderAsset(int32_t classId)
{
    static const bool s_Started = []
    {
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterShaderClasses();
        Zemra::RegisterCameraClasses();
        Zemra::RegisterFiltersClasses();
        Zemra::RegisterUIClasses();
        RunStartupOrAbort(StartupLevel::GameCode);
        return true;
    }();
    (void)s_Started;
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}
