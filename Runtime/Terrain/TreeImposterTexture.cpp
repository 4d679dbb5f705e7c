#include "Runtime/Terrain/TreeImposterTexture.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainObjects.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kImposterPi = 3.14159265358979f;
constexpr float kTurnThreshold = 0.0017453292f;
constexpr uint32_t kImposterHideFlags = 13;

// The change reduced into (-pi, pi] by whole turns.
float AngleChange(float from, float to)
{
    const float twoPi = 2.0f * kImposterPi;
    float delta = to - from;
    delta -= std::trunc(delta / twoPi) * twoPi;
    if (delta > kImposterPi)
        delta -= twoPi;
    return delta;
}
} // namespace

ImposterLayout ComputeImposterLayout(const std::vector<float>& aspectRatios)
{
    ImposterLayout layout;
    float total = 0.0f;
    for (float aspect : aspectRatios)
        total += float(TreeImposterTexture::kStripHeight) * std::min(aspect, 1.0f) + 1.0f;
    const uint32_t needed = uint32_t(total + 0.5f);
    uint32_t power = 1;
    while (power < needed && power < (1u << 30))
        power <<= 1;
    uint32_t width = needed - power / 2 < power - needed ? power / 2 : power;
    layout.width = std::min<uint32_t>(std::max<uint32_t>(width, 1), TreeImposterTexture::kMaximumWidth);
    float running = 0.0f;
    for (float aspect : aspectRatios)
    {
        const float length =
            total > 0.0f ? float(TreeImposterTexture::kStripHeight) * std::min(aspect, 1.0f) / total : 0.0f;
        ImposterStrip strip;
        strip.x = running + 1.0f / float(layout.width);
        strip.y = 0.0f;
        strip.width = length - 2.0f / float(layout.width);
        strip.height = 1.0f;
        layout.strips.push_back(strip);
        running += length;
    }
    return layout;
}

TreeImposterTexture::TreeImposterTexture(const TreeDatabase* database) : m_Database(database)
{
    m_Available = RenderTexture::IsEnabled();
    if (!m_Available)
        return;
    std::vector<float> aspects;
    if (m_Database != nullptr)
        for (const TreeDatabase::Prototype& prototype : m_Database->GetPrototypes())
            aspects.push_back(prototype.treeAspectRatio);
    m_Layout = ComputeImposterLayout(aspects);
    m_PlainTexture = MakeTexture(false);
    m_MipMappedTexture = MakeTexture(true);
    if (m_PlainTexture == nullptr || m_MipMappedTexture == nullptr)
    {
        m_Available = false;
        return;
    }
    m_CameraObject = CreateGameObjectWithHideFlags("Imposter Camera", true, kImposterHideFlags, {"Camera"});
    m_Camera = m_CameraObject != nullptr ? m_CameraObject->QueryComponent<Camera>() : nullptr;
    if (m_Camera == nullptr)
        return;
    // It renders only when asked, into the current texture, from a solid grey.
    m_Camera->SetTargetTexture(GetCurrentTexture()->GetInstanceID());
    m_Camera->SetClearFlags(kClearSolidColor);
    const float grey[4] = {0.2f, 0.2f, 0.2f, 0.0f};
    m_Camera->SetBackgroundColor(grey);
    m_Camera->SetOrthographic(true);
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

TreeImposterTexture::~TreeImposterTexture()
{
    if (m_CameraObject != nullptr)
        DestroyObjectHighLevel(m_CameraObject, true);
    DeleteObject(m_PlainTexture);
    DeleteObject(m_MipMappedTexture);
}

RenderTexture* TreeImposterTexture::MakeTexture(bool mipMaps) const
{
    auto* texture = CreateTerrainObject<RenderTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kImposterHideFlags);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(int(m_Layout.width));
    texture->SetHeight(kStripHeight);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetMipMap(mipMaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->AwakeAfterLoad(0);
    return texture;
}

TreeImposterTexture::Update TreeImposterTexture::UpdateImposters(float pitch, float yaw, bool textureLost)
{
    Update update;
    if (m_UnchangedFrames >= kSteadyFrames && !m_UsingMipMaps)
    {
        m_UsingMipMaps = true;
        update.switchedTexture = true;
    }
    else if (!textureLost)
    {
        if (!std::isinf(m_LastPitch) && std::fabs(AngleChange(m_LastPitch, pitch)) < kTurnThreshold &&
            !std::isinf(m_LastYaw) && std::fabs(AngleChange(m_LastYaw, yaw)) < kTurnThreshold)
        {
            ++m_UnchangedFrames;
            return update;
        }
        m_UnchangedFrames = 0;
        if (m_UsingMipMaps)
        {
            m_UsingMipMaps = false;
            update.switchedTexture = true;
        }
    }
    update.render = true;
    m_LastPitch = pitch;
    m_LastYaw = yaw;
    return update;
}

bool TreeImposterTexture::UpdateImposters(Camera& camera)
{
    if (!m_Available || m_Camera == nullptr || !IsGfxDevicePresent())
        return false;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    Transform* transform = camera.GetGameObject().QueryTransform();
    const Vector3f angles =
        transform != nullptr ? QuaternionToEuler(transform->GetRotation()) : Vector3f(0, 0, 0);
    RenderTexture* current = GetCurrentTexture();
    const bool lost = current == nullptr || !current->IsCreated();
    // A texture not made yet (the first update) or lost with the device is drawn again at once.
    const Update update = UpdateImposters(angles.x, angles.y, lost);
    if (!update.render)
        return false;
    if (update.switchedTexture)
        m_Camera->SetTargetTexture(GetCurrentTexture()->GetInstanceID());
    RenderStrips(angles.x, angles.y);
    return update.switchedTexture;
}

void TreeImposterTexture::RenderStrips(float pitch, float yaw)
{
    Transform* transform = m_CameraObject->QueryTransform();
    if (transform == nullptr)
        return;
    const float toDegrees = 57.295776f;
    transform->SetLocalEulerAngles(Vector3f(pitch * toDegrees, yaw * toDegrees, 0.0f));
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();
    RenderManager& renders = GetRenderManager();
    Camera* remembered = renders.GetCurrentCamera();
    m_Camera->SetNormalizedViewportRect(Rectf{0, 0, 1, 1});
    m_Camera->SetClearFlags(kClearSolidColor);
    renders.SetCurrentCamera(m_Camera);
    m_Camera->SetupRender(2);
    m_Camera->ClearTarget(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    for (size_t p = 0; p < m_Layout.strips.size(); ++p)
        RenderPrototype(p, m_Layout.strips[p]);
    renders.SetCurrentCamera(remembered);
    // Without a camera to go back to, the screen is the target again.
    if (remembered != nullptr)
        remembered->SetupRender(2);
    else
        (void)RenderTexture::SetActive(nullptr);
}

void TreeImposterTexture::RenderPrototype(size_t index, const ImposterStrip& strip)
{
    if (m_Database == nullptr || index >= m_Database->GetPrototypes().size())
        return;
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[index];
    Mesh* mesh = prototype.mesh;
    if (prototype.imposterMaterials.empty() || mesh == nullptr)
        return;
    Transform* transform = m_CameraObject->QueryTransform();
    // Looking at the middle of the tree from twice its size away.
    const Vector3f centre(0.0f, prototype.treeVisibleHeight - prototype.treeHeight / 2.0f, 0.0f);
    const Vector3f forward = transform->TransformDirection(Vector3f(0, 0, 1));
    transform->SetPosition(centre - forward * (2.0f * (prototype.treeHeight + prototype.treeWidth)));
    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(Rectf{strip.x, strip.y, strip.width, strip.height});
    m_Camera->SetAspect(std::min(prototype.treeAspectRatio, 1.0f));
    m_Camera->SetOrthographicSize(std::max(prototype.treeHeight, prototype.treeWidth) / 2.0f);
    m_Camera->SetupRender(2);
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f identity;
    for (size_t k = 0; k < prototype.imposterMaterials.size(); ++k)
    {
        Material* material = prototype.imposterMaterials[k];
        if (material == nullptr || k >= mesh->GetSubMeshCount())
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!ShaderPassAllowedByQuality(pass, *material))
                continue;
            const VertexChannelMap* channels = material->SetPass(pass);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrix(identity.GetPtr());
            DrawMeshSubmesh(*channels, *mesh, int(k));
        }
    }
}

void TreeImposterTexture::GetBillboardFactors(float& pitchFactor, float& upFactor) const
{
    float degrees = m_LastPitch * 180.0f / kImposterPi;
    if (degrees > 90.0f)
        degrees -= 360.0f;
    pitchFactor = 1.0f - std::cos(degrees * kImposterPi / 180.0f);
    const float magnitude = std::fabs(degrees);
    upFactor = 0.0f;
    if (magnitude >= 40.0f)
    {
        const float t = std::clamp((magnitude - 40.0f) / 50.0f, 0.0f, 1.0f);
        upFactor = 3.0f * t * t - 2.0f * t * t * t;
    }
    upFactor = std::max(upFactor, 0.1f);
}
} // namespace Zemra
