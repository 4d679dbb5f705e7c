#include "Runtime/UI/CanvasManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshIntermediateRenderer.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/UI/Canvas.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <algorithm>
#include <memory>

namespace Zemra::UI
{
namespace
{
// The one pointer to the area's state: made by the Canvas class start-up, ended by its clean-up.
CanvasManager* s_CanvasManager = nullptr;

// One sub-batch of a camera-space or world-space canvas, queued for the render loops: sorted
// by its sorting canvas's layer and order, then by its place in the canvases' drawing order.
class CanvasSubBatchRenderer : public MeshIntermediateRendererWithDistanceSortingOrder
{
public:
    CanvasSubBatchRenderer(uint16_t order, int16_t layerIndex, int16_t sortingOrder)
        : MeshIntermediateRendererWithDistanceSortingOrder(order), m_SortingLayerIndex(layerIndex),
          m_SortingOrder(sortingOrder)
    {
    }
    int16_t GetSortingLayerIndex() const override { return m_SortingLayerIndex; }
    int16_t GetSortingOrder() const override { return m_SortingOrder; }
    void SetCustomProperties(const RendererPropertyBlock& properties)
    {
        GetOrCreateCustomProperties() = properties;
        ComputeCustomPropertiesHash();
    }

private:
    int16_t m_SortingLayerIndex;
    int16_t m_SortingOrder;
};

void SetGUIZTestMode(float value)
{
    // Looked up each time: the name table starts again with the shader system.
    const int name = FastPropertyName::Init("zemra_GUIZTestMode");
    if (ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalShaderProperties())
        globals->SetFloat(name, value);
}

void CallScriptWillRenderCanvases()
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    if (s_CanvasManager == nullptr)
        return;
    CanvasManager& area = *s_CanvasManager;
    if (!area.willRenderLookedUp)
    {
        // Optional: until the scripting API has the class, there is nothing to tell.
        ScriptingClassPtr klass = GetEngineScriptingClassInNamespace("ZemraEngine", "Canvas", true);
        area.willRenderMethod =
            klass != nullptr ? Scripting::ClassFindMethod(klass, "SendWillRenderCanvases", 0) : nullptr;
        area.willRenderLookedUp = true;
    }
    if (area.willRenderMethod == nullptr)
        return;
    zrt::Object* exception = nullptr;
    Scripting::InvokeMethod(area.willRenderMethod, nullptr, nullptr, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

void HookUpdateCanvasRects()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->UpdateCanvasRects();
}
void HookUpdateCameraCanvases()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->UpdateCameraCanvases();
}
void HookSendWillRenderCanvases()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->SendWillRenderCanvases();
}
void HookRenderWorldCanvases()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->RenderWorldCanvases();
}
void HookRenderCameraCanvases()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->RenderCameraCanvases();
}
void HookRenderOverlays()
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->RenderOverlays();
}

struct CanvasHook
{
    FrameStage stage;
    const char* name;
    FrameHooks::Function function;
};

const CanvasHook kCanvasHooks[] = {
    {FrameStage::CanvasScreenFitHook, "canvas rects", &HookUpdateCanvasRects},
    {FrameStage::CanvasCameraUpdateHook, "canvas camera placement", &HookUpdateCameraCanvases},
    {FrameStage::CanvasWillRenderHook, "canvas will render", &HookSendWillRenderCanvases},
    {FrameStage::CanvasWorldSpaceBatchHook, "canvas world space", &HookRenderWorldCanvases},
    {FrameStage::CanvasCameraBatchHook, "canvas camera space", &HookRenderCameraCanvases},
    {FrameStage::CanvasRenderOverlaysHook, "canvas overlays", &HookRenderOverlays},
};
} // namespace

CanvasManager* GetCanvasManager()
{
    return s_CanvasManager;
}

void CreateCanvasManager()
{
    if (s_CanvasManager != nullptr)
        return;
    s_CanvasManager = new CanvasManager();
    for (const CanvasHook& hook : kCanvasHooks)
        if (!FrameHooks::Add(hook.stage, hook.name, hook.function))
            StartupDriver::Fail();
}

void DestroyCanvasManager()
{
    for (const CanvasHook& hook : kCanvasHooks)
        (void)FrameHooks::Remove(hook.stage, hook.name);
    delete s_CanvasManager;
    s_CanvasManager = nullptr;
}

void SetWillRenderCanvasesFunction(WillRenderCanvasesFunction function)
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->willRenderCanvases = function;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
    {
        auto place = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                                  [canvas](const Canvas* listed)
                                  { return listed->GetSortingOrder() > canvas->GetSortingOrder(); });
        m_Canvases.insert(place, canvas);
    }
    else
        m_Canvases.push_back(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    m_DirtyRenderers.erase(canvas);
}

int32_t CanvasManager::GetCanvasIndex(const Canvas* canvas) const
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    return static_cast<int32_t>(found - m_Canvases.begin());
}

bool CanvasManager::IsListed(const Canvas* canvas) const
{
    return std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end();
}

void CanvasManager::SortCanvases()
{
    // Each pass draws one mode in list order: order within a mode is what counts.
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(),
                     [](const Canvas* a, const Canvas* b)
                     {
                         const RenderMode modeA = a->GetRenderMode();
                         const RenderMode modeB = b->GetRenderMode();
                         if (modeA != modeB)
                             return modeA < modeB;
                         if (modeA == kRenderModeScreenSpaceOverlay)
                             return a->GetSortingOrder() < b->GetSortingOrder();
                         if (modeA == kRenderModeScreenSpaceCamera)
                             return a->GetPlaneDistance() > b->GetPlaneDistance();
                         return false;
                     });
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(renderer);
}

void CanvasManager::ForgetRenderer(CanvasRenderer* renderer)
{
    for (auto& [canvas, renderers] : m_DirtyRenderers)
    {
        (void)canvas;
        renderers.erase(renderer);
    }
}

bool CanvasManager::HasDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer) const
{
    auto found = m_DirtyRenderers.find(canvas);
    return found != m_DirtyRenderers.end() && found->second.count(renderer) != 0;
}

void CanvasManager::ProcessDirtyRenderers(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // Taken out first: applying may record renderers again.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(found->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->ApplyDirtyFlags();
}

void CanvasManager::UpdateCanvasRects()
{
    ASSERT_MAIN_THREAD("CanvasManager::UpdateCanvasRects");
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::UpdateCameraCanvases()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeScreenSpaceCamera)
            canvas->UpdateCameraPlacement();
}

void CanvasManager::SendWillRenderCanvases()
{
    if (willRenderCanvases != nullptr)
        willRenderCanvases();
    else
        CallScriptWillRenderCanvases();
}

void CanvasManager::RenderOverlays()
{
    ASSERT_MAIN_THREAD("CanvasManager::RenderOverlays");
    // Nothing listed: nothing on the device changes.
    if (m_Canvases.empty() || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    if (RenderManagerExists())
    {
        const RectInt viewport = RectfToRectInt(GetRenderManager().GetWindowRect());
        device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    SetGUIZTestMode(8.0f);
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
            canvas->RenderOverlay();
}

void CanvasManager::AddRenderersOfMode(int mode)
{
    if (m_Canvases.empty())
        return;
    SetGUIZTestMode(4.0f);
    uint16_t counter = 0;
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        if (canvas->GetRenderMode() == mode)
            canvas->AddRenderersForCamera(
                mode == kRenderModeScreenSpaceCamera ? canvas->GetWorldCamera() : nullptr, counter);
}

void CanvasManager::RenderCameraCanvases()
{
    AddRenderersOfMode(kRenderModeScreenSpaceCamera);
}

void CanvasManager::RenderWorldCanvases()
{
    AddRenderersOfMode(kRenderModeWorldSpace);
}

void Canvas::RenderOverlay()
{
    const bool has = UpdateBatches();
    if (!has && m_NestedCanvases.empty())
        return;
    GfxDevice* device = IsGfxDevicePresent() ? &GetGfxDevice() : nullptr;
    if (device != nullptr)
        device->SetSRGBWrite(GetActiveColorSpace() == 1);
    size_t nextNested = 0;
    if (!has)
    {
        for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
            nested->RenderOverlay();
    }
    else
    {
        for (auto& [index, batch] : m_Batches)
        {
            (void)index;
            for (int i = 0; i < batch.GetSubBatchCount(); ++i)
            {
                if (batch.nestedSlots[static_cast<size_t>(i)])
                {
                    if (nextNested < m_NestedCanvases.size())
                        m_NestedCanvases[nextNested++]->RenderOverlay();
                    continue;
                }
                SetOverlayMatrices();
                DrawSubBatch(batch, i);
            }
        }
    }
    if (device != nullptr)
        device->SetSRGBWrite(false);
}

Matrix4x4f Canvas::GetOverlayMatrix() const
{
    const Vector2f screen = CanvasScreenSize();
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f);
    Transform* transform = GetTransformPtr();
    if (transform != nullptr)
        projection.MultiplyInPlace(transform->GetLocalToWorldMatrix());
    return projection;
}

void Canvas::SetOverlayMatrices()
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f projection = GetOverlayMatrix();
    const Matrix4x4f identity;
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
}

void Canvas::DrawSubBatch(CanvasBatch& batch, int subBatch)
{
    const int32_t materialID = batch.materials[static_cast<size_t>(subBatch)];
    Object* object = materialID != 0 ? PPtrToObject(materialID) : nullptr;
    Mesh* mesh = batch.GetMesh();
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Material)) || mesh == nullptr ||
        static_cast<uint32_t>(subBatch) >= mesh->GetSubMeshCount() || !IsGfxDevicePresent())
        return;
    auto* material = static_cast<Material*>(object);
    Shader* shader = material->GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    ShaderLab::RuntimeSubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (sub == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    const RendererPropertyBlock* properties = batch.propertyBlocks[static_cast<size_t>(subBatch)].get();
    for (int pass = 0; pass < sub->GetPassCount(); ++pass)
    {
        if (sub->GetPass(pass)->GetLightModeKind() != ShaderLab::kLightModeAlways)
            continue;
        const VertexChannelMap* channels = material->SetPass(pass, subShaderIndex);
        if (channels == nullptr)
            continue;
        if (properties != nullptr)
            properties->ApplyToDevice(GetGfxDevice());
        DrawMeshSubmesh(*channels, *mesh, subBatch);
    }
}

void Canvas::AddRenderersForCamera(Camera* camera, uint16_t& counter)
{
    if (camera != nullptr && !(camera->IsActive() && camera->GetEnabled()))
        return;
    const bool has = UpdateBatches();
    if (!has && m_NestedCanvases.empty())
        return;
    if (!has)
    {
        for (Canvas* nested : std::vector<Canvas*>(m_NestedCanvases))
            nested->AddRenderersForCamera(camera, counter);
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    const int layer = gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
    Transform* transform = GetTransformPtr();
    const Matrix4x4f matrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    size_t nextNested = 0;
    for (auto& [index, batch] : m_Batches)
    {
        (void)index;
        for (int i = 0; i < batch.GetSubBatchCount(); ++i)
        {
            if (batch.nestedSlots[static_cast<size_t>(i)])
            {
                if (nextNested < m_NestedCanvases.size())
                    m_NestedCanvases[nextNested++]->AddRenderersForCamera(camera, counter);
                continue;
            }
            ++counter;
            AddSubBatchRenderer(batch, i, matrix, layer, camera, counter);
        }
    }
}

void Canvas::AddSubBatchRenderer(CanvasBatch& batch, int subBatch, const Matrix4x4f& matrix, int layer,
                                 Camera* camera, uint16_t order)
{
    Mesh* mesh = batch.GetMesh();
    // A batch left without geometry (too many vertices) has no submesh to draw.
    if (mesh == nullptr || static_cast<uint32_t>(subBatch) >= mesh->GetSubMeshCount())
        return;
    Canvas* sorting = this;
    while (!sorting->m_OverrideSorting && sorting->m_ParentCanvas != nullptr)
        sorting = sorting->m_ParentCanvas;
    const auto layerIndex =
        static_cast<int16_t>(TagManager::GetSortingLayerIndexFromId(sorting->m_SortingLayerID));
    auto renderer = std::make_unique<CanvasSubBatchRenderer>(order, layerIndex, sorting->m_SortingOrder);
    renderer->Initialize(matrix, mesh, GetRootCanvas()->GetBounds(),
                         MaterialPPtr(batch.materials[static_cast<size_t>(subBatch)]), layer, false, false,
                         subBatch);
    if (const RendererPropertyBlock* properties = batch.propertyBlocks[static_cast<size_t>(subBatch)].get())
        renderer->SetCustomProperties(*properties);
    (camera != nullptr ? camera->GetIntermediateRenderers() : GetSceneIntermediateRenderers())
        .Add(std::move(renderer));
}
} // namespace Zemra::UI
