// A material, compute shader, shader, shader-name map, camera, render texture, occlusion area
// portal, light, line or trail renderer, wind zone, render or lightmap settings, light probes,
// skybox, light probe group, skinned mesh renderer, sprite or sprite renderer read from the
// bytes, then awoken (a compute shader lays out its buffers, a material builds its sheet, a
// render texture repairs its description) and queried (a line builds its strip, a wind zone
// blows at a box, probes are interpolated, a skinned mesh renderer takes its bounds); a
// sprite's stored bytes are also traced as a block of pixels; a LOD group is selected by a
// manager of its own, a projector computes its matrices, a flare's images are looked up, a
// canvas answers its tree's settings and lays itself out, graphics settings have their shader
// references remapped and a stored program answers its script name.

#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Effects/Projector.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Filters/LineRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteOutline.h"
#include "Runtime/Filters/TrailRenderer.h"
#include "Runtime/Filters/WindZone.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/UI/Canvas.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/render-assets/RenderAssetClasses.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// Remaps every reference to the next even ID, as a copy would.
struct NextIDFunctor : GenerateIDFunctor
{
    int32_t GenerateInstanceID(int32_t instanceId, int32_t) override
    {
        return int32_t(uint32_t(instanceId) + 2u);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    Object* object =
        CreateFuzzRenderAsset(kFuzzRenderAssetClasses[data[0] % std::size(kFuzzRenderAssetClasses)]);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        object->TransferRead(transfer);
        transfer.EndReading();
    }
    object->CheckConsistency();
    if (object->GetClassID() != ClassID(Shader))
        object->AwakeAfterLoad(0);
    if (auto* camera = dynamic_cast<Zemra::Camera*>(object))
    {
        Vector3f screen;
        (void)camera->WorldToScreenPoint(Vector3f(1, 2, 3), screen);
        camera->GetRenderRectangle(true);
    }
    if (auto* light = dynamic_cast<Zemra::Light*>(object))
    {
        Zemra::VertexLightData record;
        light->BuildVertexLight(record);
        Matrix4x4f cookie;
        light->ComputeCookieMatrix(light->GetWorldToLocalMatrix(), cookie);
        (void)light->HasEffect(); // exercised for its reads of the stored fields
    }
    if (auto* line = dynamic_cast<Zemra::LineRenderer*>(object))
    {
        line->GetWorldAABB();
        const std::vector<Vector3f>& points = line->GetPositions();
        if (points.size() >= 2)
        {
            std::vector<LineVertex> strip(points.size() * 2);
            MinMaxAABB bounds;
            LineParameters parameters = line->GetParameters();
            parameters.outVertices = strip.data();
            parameters.outAABB = &bounds;
            BuildLine(parameters, points.data(), int(points.size()));
        }
    }
    if (auto* trail = dynamic_cast<Zemra::TrailRenderer*>(object))
    {
        trail->GetWorldAABB();
        LookupLineGradient(trail->GetColors(), 0.5f);
    }
    if (auto* wind = dynamic_cast<Zemra::WindZone*>(object))
        wind->ComputeWindForce(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), 2.0f);
    if (auto* probes = dynamic_cast<LightProbes*>(object))
    {
        float sh[27];
        float weights[4];
        float t = 0;
        for (const Vector3f& p :
             {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.2f, 0.3f, -4.0f), Vector3f(9, -9, 9)})
        {
            int cell = -1;
            Zemra::InterpolateLightProbe(*probes, p, nullptr, sh, cell, weights, t);
        }
    }
    if (auto* settings = dynamic_cast<LightmapSettings*>(object))
    {
        settings->AppendLightmaps(settings->GetLightmaps());
        (void)settings->UseDualLightmapsInForward(); // exercised for its reads of the stored fields
    }
    if (auto* settings = dynamic_cast<RenderSettings*>(object))
    {
        settings->CalcFogFactor(10.0f);
        settings->SetupAmbient();
    }
    if (auto* sprite = dynamic_cast<Sprite*>(object))
    {
        sprite->GetBounds();
        sprite->GetInnerUV();
        sprite->GetPadding();
        // Up to 16 x 16 pixels of the input as an alpha block for the outline tracer.
        const int width = int(std::min<size_t>(16, bytes.size() / 4)),
                  height = width > 0 ? int(std::min<size_t>(16, bytes.size() / 4 / size_t(width))) : 0;
        OutlinePathList list;
        TraceAlphaOutline(list, bytes.data(), width, height, data[0], 1, data[0] % 3, data[0] % 2,
                          float(int(data[0] % 5) - 1) / 3, 1.0f);
        std::vector<Vector2f> vertices;
        std::vector<int32_t> indices;
        TessellateOutline(list, vertices, indices);
    }
    if (auto* texture = dynamic_cast<RenderTexture*>(object))
        texture->RuntimeMemorySize();
    if (auto* mapper = dynamic_cast<ScriptMapper*>(object))
        mapper->FindShader(" Glossy");
    if (auto* skinned = dynamic_cast<Zemra::SkinnedMeshRenderer*>(object))
    {
        skinned->SetBlendShapeWeight(0, skinned->GetBlendShapeWeight(0));
        skinned->GetWorldAABB();
        MinMaxAABB bounds;
        (void)skinned->CalculateBoneBasedBounds(bounds);
    }
    if (auto* group = dynamic_cast<Zemra::LODGroup*>(object))
    {
        // A manager of its own: the group's levels selected for a near and an orthographic view.
        Zemra::LODGroupManager manager;
        manager.AddLODGroup(*group, group->m_LocalReferencePoint, group->m_Size);
        manager.SetMaximumLODLevel(data[0] % 10);
        uint8_t masks[2];
        float fades[2];
        Zemra::LODParameters parameters;
        parameters.worldCameraPosition = Vector3f(0, 0, 2);
        manager.CalculateLODMasks(parameters, masks, fades);
        parameters.isOrthographic = true;
        manager.CalculateLODMasks(parameters, masks, fades);
        manager.RemoveLODGroup(*group);
    }
    if (auto* projector = dynamic_cast<Zemra::Projector*>(object))
    {
        projector->ComputeMatrices();
        projector->GetRenderQueue();
    }
    if (auto* flare = dynamic_cast<Zemra::Flare*>(object))
        for (const Zemra::FlareElement& element : flare->m_Elements)
            Zemra::GetFlareImageRect(flare->m_TextureLayout, element.m_ImageIndex, 0.01f, 0.01f);
    if (auto* settings = dynamic_cast<GraphicsSettings*>(object))
    {
        RemapTransfer remap(0, true);
        NextIDFunctor next;
        remap.SetGenerateIDFunctor(&next);
        settings->TransferRemap(remap);
    }
    if (auto* program = dynamic_cast<CGProgram*>(object))
        program->GetScriptClassName();
    if (auto* canvas = dynamic_cast<Zemra::UI::Canvas*>(object))
    {
        canvas->GetRenderMode();
        (void)canvas->GetPixelPerfect();
        canvas->RecomputeCachedSortingLayerValue();
        canvas->UpdateCanvasRectTransform(true);
        canvas->GetBounds();
    }
    DeleteObject(object);
    return 0;
}
