#include "Runtime/Camera/Culling/LODGroup.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Settings/QualitySettings.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Zemra
{
namespace
{
void HandleLODGroupTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(data.data.intValue);
}

constexpr int kLODTransformScaleChanged = 8;
} // namespace

LODGroupManager::LODGroupManager()
{
    // Entry 0 belongs to no group and is never selected.
    m_Entries.emplace_back();
}

LODGroupManager& LODGroupManager::Instance()
{
    return GetLODGroupManager();
}

LODGroupManager& GetLODGroupManager()
{
    return *GetRenderingState()->lodGroupManager;
}

bool LODGroupManagerExists()
{
    const RenderingState* area = GetRenderingState();
    return area != nullptr && area->lodGroupManager != nullptr;
}

void ApplyQualityLODSettings(LODGroupManager& manager)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    if (level == nullptr)
        return;
    manager.SetLODBias(level->lodBias);
    manager.SetMaximumLODLevel(level->maximumLODLevel);
}

void CreateLODGroupManager()
{
    RenderingState* area = EnsureRenderingState();
    if (area != nullptr && area->lodGroupManager == nullptr)
        area->lodGroupManager = std::make_unique<LODGroupManager>();
}

void DestroyLODGroupManager()
{
    if (RenderingState* area = GetRenderingState())
        area->lodGroupManager.reset();
}

void LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = static_cast<int>(m_Entries.size());
    m_Entries.emplace_back();
    group.SetLODGroupIndex(index);
    UpdateLODGroupParameters(index, group, worldReferencePoint, worldSize);
}

void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup& group,
                                               const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupEntry& entry = m_Entries[static_cast<size_t>(index)];
    entry.worldReferencePoint = worldReferencePoint;
    entry.owner = &group;
    const std::vector<LOD>& lods = group.GetLODs();
    // The consistency check keeps at most eight LODs; a longer list here is cut too, so
    // that the distances stay within the entry.
    const int count = std::min(static_cast<int>(lods.size()), kMaximumLODLevels);
    entry.lodCount = count;
    float maxDistance = 0.0f;
    for (int i = 0; i < kMaximumLODLevels; ++i)
    {
        entry.distances[i] = i < count ? worldSize / lods[static_cast<size_t>(i)].screenRelativeHeight : 0.0f;
        if (i < count)
            maxDistance = std::max(maxDistance, entry.distances[i]);
    }
    entry.maxDistanceSqr = maxDistance * maxDistance;
    const float t = group.m_ScreenRelativeTransitionHeight;
    if (t > 1e-5f && count > 0)
    {
        const float h0 = lods[0].screenRelativeHeight;
        entry.fadeDistance = worldSize / (h0 - t) - worldSize / h0;
    }
    else
    {
        entry.fadeDistance = 0.0f;
    }
}

void LODGroupManager::RemoveLODGroup(LODGroup& group)
{
    const int index = group.GetLODGroupIndex();
    if (index <= 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    const size_t last = m_Entries.size() - 1;
    LODGroup* lastOwner = m_Entries[last].owner;
    if (lastOwner != nullptr && lastOwner != &group)
        lastOwner->SetLODGroupIndex(index);
    m_Entries[static_cast<size_t>(index)] = m_Entries[last];
    m_Entries.pop_back();
    group.SetLODGroupIndex(-1);
}

void LODGroupManager::CalculateLODMasks(const LODParameters& parameters, uint8_t* outMasks,
                                        float* outFades) const
{
    float viewHeight;
    if (parameters.isOrthographic)
    {
        viewHeight = 2.0f * parameters.orthoSize;
    }
    else
    {
        const float angle = parameters.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f;
        viewHeight = static_cast<float>(2.0 * std::tan(static_cast<double>(angle)));
    }
    const float k = viewHeight / m_LODBias;
    if (m_Entries.empty())
        return;
    outMasks[0] = 0;
    outFades[0] = 0.0f;
    // Past the eighth level nothing qualifies; clamped so that the first bit stays in range.
    const int m = std::clamp(m_MaximumLODLevel, 0, kMaximumLODLevels);
    for (size_t g = 1; g < m_Entries.size(); ++g)
    {
        const LODGroupEntry& entry = m_Entries[g];
        uint32_t mask = 0;
        float fade = 0.0f;
        uint32_t b = 1u << m;
        const float F = entry.fadeDistance;
        if (!parameters.isOrthographic)
        {
            const Vector3f d = parameters.worldCameraPosition - entry.worldReferencePoint;
            const float s = k * k * (d.x * d.x + d.y * d.y + d.z * d.z);
            if (s <= entry.maxDistanceSqr)
            {
                for (int i = m; i < entry.lodCount; ++i, b <<= 1)
                {
                    if (s < entry.distances[i] * entry.distances[i])
                    {
                        const float r = F != 0.0f ? entry.distances[i] - std::sqrt(s) : 0.0f;
                        if (F != 0.0f && r < F)
                        {
                            mask = b | (b << 1);
                            fade = r / F;
                        }
                        else
                        {
                            mask = b;
                            fade = 1.0f;
                        }
                        break;
                    }
                }
            }
        }
        else
        {
            for (int i = m; i < entry.lodCount; ++i, b <<= 1)
            {
                if (k < entry.distances[i])
                {
                    const float r = entry.distances[i] - k;
                    if (r < F)
                    {
                        mask = b | (b << 1);
                        fade = r / F;
                    }
                    else
                    {
                        mask = b;
                        fade = 1.0f;
                    }
                    break;
                }
            }
        }
        outMasks[g] = static_cast<uint8_t>(mask & 0xFFu);
        outFades[g] = fade;
    }
}

LODGroup::~LODGroup()
{
    // Unregistration happens through Deactivate; the claimed renderers only forget us.
    for (Renderer* renderer : m_CachedRenderers)
        if (renderer->GetLODGroup() == this)
            renderer->SetLODGroup(nullptr);
}

template <class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
}

ZEMRA_IMPLEMENT_SERIALIZE(LODGroup)

void LODGroup::InitializeClass()
{
    CreateLODGroupManager();
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleLODGroupTransformChanged,
                           kMessageParameterInt);
}

void LODGroup::CleanupClass()
{
    DestroyLODGroupManager();
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > static_cast<size_t>(kMaximumLODLevels))
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    RemoveFromManager();
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        AddToManager();
    if (m_LODGroupIndex != -1)
    {
        RemoveFromManager();
        AddToManager();
    }
}

void LODGroup::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    RemoveFromManager();
}

Vector3f LODGroup::GetWorldReferencePoint()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    return transform != nullptr ? transform->TransformPointFrom(m_LocalReferencePoint)
                                : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceSize()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetWorldRotationAndScale();
    return m_Size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

void LODGroup::AddToManager()
{
    if (!LODGroupManagerExists())
        return;
    if (!m_Enabled)
        m_LODGroupIndex = 0;
    else
        GetLODGroupManager().AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceSize());
    RegisterCachedRenderers();
}

void LODGroup::RemoveFromManager()
{
    if (m_LODGroupIndex == -1)
        return;
    ClearCachedRenderers();
    if (m_LODGroupIndex == 0)
        m_LODGroupIndex = -1;
    else if (LODGroupManagerExists())
        GetLODGroupManager().RemoveLODGroup(*this);
    else
        m_LODGroupIndex = -1;
}

void LODGroup::RegisterCachedRenderers()
{
    const bool haveScene = HasRendererScene();
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        const uint32_t bit = i < 32 ? 1u << i : 0u;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            const bool inScene = haveScene && renderer->GetSceneHandle() != kInvalidSceneHandle;
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                if (inScene)
                {
                    SceneNode& node = GetRendererScene().GetNode(renderer->GetSceneHandle());
                    node.lodGroupIndex = static_cast<uint32_t>(m_LODGroupIndex);
                    node.lodMask = bit;
                }
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner == this)
            {
                if (inScene)
                    GetRendererScene().GetNode(renderer->GetSceneHandle()).lodMask |= bit;
            }
            else
            {
                const std::string message = std::string("Renderer '") + renderer->GetName() +
                                            "' is registered with more than one LODGroup ('" + GetName() +
                                            "' and '" + owner->GetName() + "').";
                WarningStringObject(message, renderer->GetInstanceID());
            }
        }
    }
}

void LODGroup::ClearCachedRenderers()
{
    const bool haveScene = HasRendererScene();
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (haveScene && renderer->GetSceneHandle() != kInvalidSceneHandle)
        {
            SceneNode& node = GetRendererScene().GetNode(renderer->GetSceneHandle());
            node.lodGroupIndex = 0;
            node.lodMask = 0;
        }
    }
    m_CachedRenderers.clear();
}

void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    if (index < 0 || !HasRendererScene())
        return;
    for (Renderer* renderer : m_CachedRenderers)
        if (renderer->GetSceneHandle() != kInvalidSceneHandle)
            GetRendererScene().GetNode(renderer->GetSceneHandle()).lodGroupIndex =
                static_cast<uint32_t>(index);
}

void LODGroup::OnTransformChanged(int changeMask)
{
    if (m_LODGroupIndex == -1)
        return;
    const Vector3f point = GetWorldReferencePoint();
    // A disabled group (index 0) has no entry of its own.
    if (m_LODGroupIndex == 0 || !LODGroupManagerExists())
        return;
    LODGroupManager& manager = GetLODGroupManager();
    if ((changeMask & kLODTransformScaleChanged) != 0)
        manager.UpdateLODGroupParameters(m_LODGroupIndex, *this, point, GetWorldSpaceSize());
    else
        manager.GetEntry(static_cast<size_t>(m_LODGroupIndex)).worldReferencePoint = point;
}

void LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer, uint32_t& outIndex, uint32_t& outMask) const
{
    outMask = 0;
    const int32_t id = renderer.GetInstanceID();
    for (size_t i = 0; i < m_LODs.size() && i < 32; ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == id)
                outMask |= 1u << i;
    outIndex = static_cast<uint32_t>(std::max(m_LODGroupIndex, 0));
}

void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    for (size_t i = 0; i < m_CachedRenderers.size(); ++i)
        if (m_CachedRenderers[i] == renderer)
        {
            m_CachedRenderers[i] = m_CachedRenderers.back();
            m_CachedRenderers.pop_back();
            return;
        }
}

void RegisterLODGroupClass()
{
    ProvideClassImplementation(ClassID(LODGroup), &LODGroup::RegisterClass, &LODGroup::InitializeClass,
                               nullptr, &LODGroup::CleanupClass);
}
} // namespace Zemra
