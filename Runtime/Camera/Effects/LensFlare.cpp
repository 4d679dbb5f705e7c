#include "Runtime/Camera/Effects/LensFlare.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Math/Color.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(FlareVertex) == 24, "position, colour, uv");
constexpr int kFlareChannels = 13;
// A directional flare's ray ends this far from the camera.
constexpr float kInfiniteFlareRayLength = 10000.0f;

void HandleLensFlareTransformChanged(Object* receiver, int32_t, MessageData&)
{
    auto* flare = static_cast<LensFlare*>(receiver);
    if (flare->GetHandle() != -1)
        flare->UpdateFlare();
}

void CleanupFlares()
{
    DeleteRenderingMaterial(&RenderingState::flareMaterial);
    if (RenderingState* area = GetRenderingState())
        area->flareManager.reset();
}

ColorRGBAf MultiplyFlareColors(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf ScaleFlareColor(const ColorRGBAf& a, float s)
{
    return ColorRGBAf(a.r * s, a.g * s, a.b * s, a.a * s);
}
} // namespace

FlareImageRect GetFlareImageRect(int layout, uint32_t index, float hx, float hy)
{
    const auto grid = [hx, hy](float x0, float y0, float w, float h, uint32_t col, uint32_t row)
    {
        return FlareImageRect{x0 + w * float(col) + hx, y0 + h * float(row) + hy,
                              x0 + w * float(col + 1) - hx, y0 + h * float(row + 1) - hy};
    };
    if (layout == 0)
    {
        if (index == 0)
            return FlareImageRect{hx, hy, 1 - hx, 0.5f - hy};
        const uint32_t k = index - 1;
        return grid(0.0f, 0.5f, 0.5f, 0.25f, k % 2, k / 2);
    }
    if (layout == 1)
    {
        if (index == 0)
            return FlareImageRect{0, 0, 1 - hx, 0.5f - hy};
        if (index == 1)
            return FlareImageRect{0, 0.5f, 0.5f - hx, 0.75f - hy};
        if (index == 2)
            return FlareImageRect{0, 0.75f, 0.5f - hx, 1 - hy};
        const uint32_t k = index - 3;
        return grid(0.5f, 0.5f, 0.25f, 0.125f, k % 2, k / 2);
    }
    // A square grid of (layout - 1) images a side; a negative layout reads as the 1 x 1 grid.
    const uint32_t n = layout >= 2 ? uint32_t(layout - 1) : 1u;
    const float f = 1.0f / float(n);
    return grid(0.0f, 0.0f, f, f, index % n, index / n);
}

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", 2048);
    transfer.Transfer(m_Position, "m_Position", 2048);
    transfer.Transfer(m_Size, "m_Size", 2048);
    ColorRGBAFloatsField color{&m_Color.r};
    transfer.Transfer(color, "m_Color", 2048);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", 2048);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", 2048);
    transfer.Transfer(m_Elements, "m_Elements", 2048);
    transfer.Transfer(m_UseFog, "m_UseFog");
}

ZEMRA_IMPLEMENT_SERIALIZE(Flare)

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

void Flare::DrawFlare(const Vector3f& p, const FlareEntry& entry, const VertexChannelMap& channels,
                      float brightness)
{
    if (m_HalfTexel[0] == -1.0f)
    {
        const Texture* texture = m_FlareTexture;
        m_HalfTexel[0] = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
        m_HalfTexel[1] = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
    }
    float dx = 1.0f, dy = 0.0f;
    const float lengthSqr = p.x * p.x + p.y * p.y;
    if (lengthSqr > 1e-5f)
    {
        const float length = std::sqrt(lengthSqr);
        dx = p.x / length;
        dy = p.y / length;
    }
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            brightness *= 1.0f - settings->CalcFogFactor(p.z);
    if (m_Elements.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* chunk = nullptr;
    uint16_t* noIndices = nullptr;
    const int vertexCount = int(m_Elements.size()) * 4;
    if (!vbo.GetChunk(kFlareChannels, vertexCount, 0, kDrawQuads, &chunk, &noIndices) || chunk == nullptr)
        return;
    auto* out = static_cast<FlareVertex*>(chunk);
    for (const FlareElement& element : m_Elements)
    {
        const FlareImageRect r =
            GetFlareImageRect(m_TextureLayout, element.m_ImageIndex, m_HalfTexel[0], m_HalfTexel[1]);
        const float t = element.m_Position;
        const Vector3f c((1 - t) * p.x, (1 - t) * p.y, p.z);
        float h = element.m_Size * p.z * 0.01f;
        if (element.m_Zoom)
            h *= brightness;
        const float sx = element.m_Rotate ? 1.4f * h * dx : h;
        const float sy = element.m_Rotate ? 1.4f * h * dy : h;
        ColorRGBAf color;
        if (element.m_UseLightColor)
        {
            color = MultiplyFlareColors(element.m_Color, entry.color);
            if (element.m_Fade)
                color = ScaleFlareColor(color, brightness);
        }
        else
        {
            color = ScaleFlareColor(element.m_Color, brightness);
        }
        const ColorRGBA32 packed = ConvertColorToColor32(color);
        *out++ = {Vector3f(c.x - sx, c.y - sy, p.z), packed, Vector2f(r.uMax, 1 - r.vMin)};
        *out++ = {Vector3f(c.x + sy, c.y - sx, p.z), packed, Vector2f(r.uMin, 1 - r.vMin)};
        *out++ = {Vector3f(c.x + sx, c.y + sy, p.z), packed, Vector2f(r.uMin, 1 - r.vMax)};
        *out++ = {Vector3f(c.x - sy, c.y + sx, p.z), packed, Vector2f(r.uMax, 1 - r.vMax)};
    }
    vbo.ReleaseChunk(vertexCount, 0);
    vbo.DrawChunk(channels);
}

Material* GetFlareMaterial()
{
    return EnsureRenderingMaterial(&RenderingState::flareMaterial, "Hidden/Internal-Flare");
}

FlareManager& GetFlareManager()
{
    GetFlareMaterial();
    // Made at its first use in a run and ended with the flares' class clean-up; flares are
    // drawn only while the area runs.
    RenderingState& area = *GetRenderingState();
    if (area.flareManager == nullptr)
        area.flareManager = std::make_unique<FlareManager>();
    return *area.flareManager;
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].inUse)
        {
            m_Entries[i] = FlareEntry();
            for (auto& [camera, visibility] : m_Visibility)
                visibility[i] = 0.0f;
            return int(i);
        }
    m_Entries.emplace_back();
    for (auto& [camera, visibility] : m_Visibility)
        visibility.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int index, const Flare* flare, const Vector3f& position, bool infinite,
                               const ColorRGBAf& color, uint32_t layers, uint32_t ignoreLayers,
                               float brightness, float fadeSpeed)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[size_t(index)];
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.position = position;
    entry.infinite = infinite;
    entry.color = color;
    entry.layers = layers;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int index)
{
    if (index >= 0 && size_t(index) < m_Entries.size())
        m_Entries[size_t(index)].inUse = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    m_Visibility[&camera].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Visibility.erase(&camera);
}

const std::vector<float>* FlareManager::GetVisibility(Camera& camera) const
{
    const auto found = m_Visibility.find(&camera);
    return found != m_Visibility.end() ? &found->second : nullptr;
}

void FlareManager::Clear()
{
    m_Entries.clear();
    m_Visibility.clear();
}

void FlareManager::UpdateVisibility()
{
    Camera* camera = RenderManagerExists() ? GetRenderManager().GetCurrentCamera() : nullptr;
    const auto found = camera != nullptr ? m_Visibility.find(camera) : m_Visibility.end();
    if (found == m_Visibility.end() || m_Entries.empty())
        return;
    std::vector<float>& visibility = found->second;
    visibility.resize(m_Entries.size(), 0.0f);
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0f;
    const Vector3f cameraPosition = camera->GetPosition();
    const Matrix4x4f& worldToClip = camera->GetWorldToClipMatrix();
    const Vector3f cameraAxisZ = camera->GetCameraToWorldMatrix().GetAxisZ();
    const float farPlane = camera->GetFar();
    IRaycast* raycast = GetRaycastInterface();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.inUse || (entry.layers & ~entry.ignoreLayers) == 0)
            continue;
        const float step = entry.fadeSpeed * delta;
        // A directional flare sits where its light comes from: opposite to its direction.
        const Vector3f point = entry.infinite ? cameraPosition - entry.position : entry.position;
        const Matrix4x4f& c = worldToClip;
        const auto row = [&](int r)
        { return c.Get(r, 0) * point.x + c.Get(r, 1) * point.y + c.Get(r, 2) * point.z + c.Get(r, 3); };
        const float w = row(3);
        const Vector3f d = point - cameraPosition;
        const float depth = -(d.x * cameraAxisZ.x + d.y * cameraAxisZ.y + d.z * cameraAxisZ.z);
        float target = 0.0f;
        if (entry.infinite || depth < farPlane)
        {
            const float x = w > 0.0f ? (row(0) / w + 1) * 0.5f : -1.0f;
            const float y = w > 0.0f ? (row(1) / w + 1) * 0.5f : -1.0f;
            if (x > 0.0f && x < 1.0f && y > 0.0f && y < 1.0f)
            {
                target = 1.0f;
                if (raycast != nullptr)
                {
                    RaycastRay ray;
                    ray.origin = cameraPosition;
                    float distance = kInfiniteFlareRayLength;
                    Vector3f direction = entry.infinite ? Vector3f(0, 0, 0) - entry.position : d;
                    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                                   direction.z * direction.z);
                    if (!entry.infinite)
                        distance = length;
                    if (length > 0.0f)
                    {
                        ray.direction = direction * (1.0f / length);
                        RaycastHitInfo hit;
                        if (raycast->Raycast(ray, ~entry.ignoreLayers, hit, distance))
                            target = 0.0f;
                    }
                }
            }
        }
        float& v = visibility[i];
        if (target > v)
            v = std::min(v + step, 1.0f);
        else if (target < v)
            v = std::max(v - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetFlareMaterial();
    Camera* camera = RenderManagerExists() ? GetRenderManager().GetCurrentCamera() : nullptr;
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    UpdateVisibility();
    const auto found = m_Visibility.find(camera);
    if (found == m_Visibility.end())
        return;
    const std::vector<float>& visibility = found->second;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    const Matrix4x4f identity;
    // The quads are in camera space.
    device.SetViewMatrix(identity.GetPtr());
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const float nearPlane = camera->GetNear();
    const Texture* lastTexture = nullptr;
    const VertexChannelMap* channels = nullptr;
    const int flareTextureName = FastPropertyName::Init("_FlareTexture");
    for (size_t i = 0; i < m_Entries.size() && i < visibility.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.inUse || !(visibility[i] > 0.0f))
            continue;
        Flare* flare = PPtr<Flare>(entry.flare);
        if (flare == nullptr)
            continue;
        const Vector3f p = entry.infinite
                               ? worldToCamera.MultiplyVector3(entry.position) * (-2.0f * nearPlane)
                               : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->m_FlareTexture;
        if (texture == nullptr)
            continue;
        if (texture != lastTexture)
        {
            if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
                global->SetTexture(flareTextureName, texture);
            channels = material->SetPass(0);
            lastTexture = texture;
        }
        if (channels != nullptr)
            flare->DrawFlare(p, entry, *channels, visibility[i] * entry.brightness);
    }
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

template <class TransferFunction> void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", 2048);
    ColorRGBAFloatsField color{&m_Color.r};
    transfer.Transfer(color, "m_Color", 2048);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    LayerMaskBitsField ignore{&m_IgnoreLayers};
    transfer.Transfer(ignore, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
}

ZEMRA_IMPLEMENT_SERIALIZE(LensFlare)

void LensFlare::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleLensFlareTransformChanged,
                           kMessageParameterInt);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = 6;
    m_Directional = false;
}

void LensFlare::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kDidLoadThreaded) == 0 && m_FlareHandle != -1)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    m_FlareHandle = GetFlareManager().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    GetFlareManager().DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void LensFlare::UpdateFlare()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position =
        m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    GetFlareManager().UpdateFlare(m_FlareHandle, m_Flare, position, m_Directional, m_Color,
                                  1u << (go->GetLayer() & 31u), m_IgnoreLayers, m_Brightness, m_FadeSpeed);
}

void FlareLayer::AddToManager()
{
    GameObject* go = GetGameObjectPtr();
    if (Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr)
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    GameObject* go = GetGameObjectPtr();
    if (Camera* camera = go != nullptr ? go->QueryComponent<Camera>() : nullptr)
        GetFlareManager().RemoveCamera(*camera);
}

void RenderCameraFlares(Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    FlareLayer* layer = go != nullptr ? go->QueryComponent<FlareLayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        GetFlareManager().RenderFlares();
}

void RegisterLensFlareClasses()
{
    ProvideClassImplementation(ClassID(Flare), &Flare::RegisterClass, nullptr, nullptr, &CleanupFlares);
    ProvideClassImplementation(ClassID(LensFlare), &LensFlare::RegisterClass, &LensFlare::InitializeClass);
    ProvideClassImplementation(ClassID(FlareLayer), &FlareLayer::RegisterClass);
}
} // namespace Zemra
