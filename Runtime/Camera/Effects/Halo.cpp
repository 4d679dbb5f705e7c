#include "Runtime/Camera/Effects/Halo.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Math/FloatToInt.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "position, colour, uv");
constexpr int kHaloChannels = 13;

void OnHaloTransformChanged(Object* receiver, int32_t, MessageData&)
{
    auto* halo = static_cast<Halo*>(receiver);
    if (halo->GetHandle() != 0)
        halo->UpdateHalo();
}
} // namespace

HaloManager* GetHaloManagerPtr()
{
    return GetGameManagerOfClass<HaloManager>(ManagerContext_HaloManager);
}

Material* EnsureHaloMaterial()
{
    return EnsureRenderingMaterial(&RenderingState::haloMaterial, "Hidden/Internal-Halo");
}

ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float size)
{
    if (z <= -2.0f * size)
        return color;
    // In double: the depth times 255 may be beyond the float range while the ratio is not.
    const int g = TruncateFloatToInt(std::floor(double(z) * -255.0 / double(size) - 255.0 + 0.5), 0, 255);
    const auto scale = [g](uint8_t byte) { return uint8_t(int(byte) * (g + 1) / 256); };
    return ColorRGBA32(scale(color.r), scale(color.g), scale(color.b), scale(color.a));
}

HaloManager::~HaloManager()
{
    if (m_Registered && RenderManagerExists())
        GetRenderManager().RemoveRenderable(this);
}

void HaloManager::AwakeAfterLoad(int32_t mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    if (!m_Registered && RenderManagerExists())
    {
        GetRenderManager().AddRenderable(this, 3000);
        m_Registered = true;
    }
}

void HaloManager::StaticCleanup()
{
    DeleteRenderingMaterial(&RenderingState::haloMaterial);
}

int32_t HaloManager::AddHalo()
{
    HaloEntry entry;
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size,
                             uint32_t layers)
{
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int32_t handle)
{
    const auto found = std::find_if(m_Halos.begin(), m_Halos.end(),
                                    [handle](const HaloEntry& entry) { return entry.handle == handle; });
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

void HaloManager::RenderRenderable(const CullResults&)
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (m_Halos.empty() || camera == nullptr)
        return;
    Material* material = EnsureHaloMaterial();
    if (material == nullptr)
        return;
    const size_t count = std::min(m_Halos.size(), kMaxDrawnHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* chunk = nullptr;
    uint16_t* noIndices = nullptr;
    if (!vbo.GetChunk(kHaloChannels, int(count) * kHaloVertexCount, 0, kDrawTriangleStrip, &chunk,
                      &noIndices))
        return;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const uint32_t mask = camera->GetCullingMask();
    auto* out = static_cast<HaloVertex*>(chunk);
    int written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(entry.position);
        const float s = entry.size;
        // Nearer than its size, off the camera's layers, or with no place (a NaN position or
        // size, which would reach the shared strip and the colour's fade): not drawn.
        if (!(p.z <= -s) || std::isnan(p.x) || std::isnan(p.y) || (entry.layers & mask) == 0)
            continue;
        const ColorRGBA32 color = FadeHaloColor(entry.color, p.z, s);
        const Vector3f centre(p.x, p.y, p.z + 0.333f * s);
        const auto put = [&](const Vector3f& position, float u, float v) {
            *out++ = {position, color, {u, v}};
        };
        const auto ring = [&](float dx, float dy, float u, float v)
        {
            put(Vector3f(p.x + dx, p.y + dy, p.z), u, v);
            put(centre, 0.5f, 0.5f);
        };
        put(centre, 0.5f, 0.5f);
        put(centre, 0.5f, 0.5f);
        ring(-s, 0, 0, 0.5f);
        ring(-s, -s, 0, 0);
        ring(0, -s, 0.5f, 0);
        ring(s, -s, 1, 0);
        ring(s, 0, 1, 0.5f);
        ring(s, s, 1, 1);
        ring(0, s, 0.5f, 1);
        ring(-s, s, 0, 1);
        put(Vector3f(p.x - s, p.y, p.z), 0, 0.5f);
        put(centre, 0.5f, 0.5f);
        put(centre, 0.5f, 0.5f);
        ++written;
    }
    vbo.ReleaseChunk(written * kHaloVertexCount, 0);

    // The vertices are in camera space.
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    const Matrix4x4f identity;
    device.SetViewMatrix(identity.GetPtr());
    if (const VertexChannelMap* channels = material->SetPass(0))
        vbo.DrawChunk(*channels);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

template <class TransferFunction> void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", kSimpleEditorMask);
    transfer.Transfer(m_Size, "m_Size", kSimpleEditorMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(Halo)

void Halo::StaticInitialize()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnHaloTransformChanged, kMessageParameterInt);
}

void Halo::Reset()
{
    Behaviour::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if ((mode & kDidLoadThreaded) == 0 && m_Handle != 0)
        UpdateHalo();
    EnsureHaloMaterial();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (manager == nullptr)
        return;
    m_Handle = manager->AddHalo();
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (manager == nullptr || transform == nullptr)
        return;
    manager->UpdateHalo(m_Handle, transform->GetPosition(), m_Color, m_Size, 1u << (go->GetLayer() & 31u));
}

void RegisterHaloClasses()
{
    ProvideClassImplementation(ClassID(Halo), &Halo::RegisterClass, &Halo::StaticInitialize);
    ProvideClassImplementation(ClassID(HaloLayer), &HaloLayer::RegisterClass);
    ProvideClassImplementation(ClassID(HaloManager), &HaloManager::RegisterClass, nullptr, nullptr,
                               &HaloManager::StaticCleanup);
}
} // namespace Zemra
