#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Zemra
{
namespace
{
constexpr float kMinTuning = 1e-4f;
constexpr float kMaxTuning = 1e6f;

// NaN fails both comparisons and takes the lower bound.
float ClampSetting(float value, float low, float high)
{
    return value > low ? std::min(value, high) : low;
}
} // namespace

Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
}

void Physics2DSettings::InitializeClass()
{
    RegisterFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Register(&RecreateEmptyWorld2D);
    InitializePhysics2D();
}

void Physics2DSettings::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Unregister(&RecreateEmptyWorld2D);
    CleanupPhysics2D();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    ApplyToLibrary();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // A gravity the world cannot take (not finite) goes back to the default.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    for (float* value :
         {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
          &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
          &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = ClampSetting(*value, kMinTuning, kMaxTuning);
    m_MinPenetrationForPenalty = ClampSetting(m_MinPenetrationForPenalty, kMinTuning, 1.0f);
    // The queries and the contact filter index the matrix by layer: always 32 entries (a
    // missing layer collides with everything, extra entries are dropped).
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (b2World* world = GetPhysics2DWorld();
        world != nullptr && std::isfinite(m_Gravity.x) && std::isfinite(m_Gravity.y) && !world->IsLocked())
    {
        world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
        if (m_Gravity.x != 0.0f || m_Gravity.y != 0.0f)
            for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
                if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
                    WakeBody2D(*body);
    }
    ApplyToLibrary();
}

void Physics2DSettings::ApplyToLibrary()
{
    // The solver's own limits are compiled into Box2D 2.4: a value that differs from the
    // default cannot take effect, which is said once per setting.
    struct FixedSetting
    {
        const char* name;
        float value, defaultValue;
        float library; // in the setting's units
    };
    const FixedSetting fixed[] = {
        {"m_MaxLinearCorrection", m_MaxLinearCorrection, 0.2f, b2_maxLinearCorrection},
        {"m_MaxAngularCorrection", m_MaxAngularCorrection, 8.0f,
         b2_maxAngularCorrection / kDegreesToRadians2D},
        {"m_MaxTranslationSpeed", m_MaxTranslationSpeed, 100.0f, b2_maxTranslation},
        {"m_MaxRotationSpeed", m_MaxRotationSpeed, 360.0f, b2_maxRotation / kDegreesToRadians2D},
        {"m_BaumgarteScale", m_BaumgarteScale, 0.2f, b2_baumgarte},
        {"m_BaumgarteTimeOfImpactScale", m_BaumgarteTimeOfImpactScale, 0.75f, b2_toiBaumgarte},
    };
    for (size_t i = 0; i < std::size(fixed); ++i)
    {
        const uint32_t bit = 1u << i;
        if (fixed[i].value == fixed[i].defaultValue || (m_WarnedFixedSettings & bit) != 0)
            continue;
        m_WarnedFixedSettings |= bit;
        WarningString(
            FormatString("Physics2DSettings.%s %g cannot take effect: Box2D as built here fixes it at %g "
                         "(a limit per step inside its solver)",
                         fixed[i].name, double(fixed[i].value), double(fixed[i].library)));
    }

    // These two reach the library (see the header); the values are in range once checked, and
    // clamped here again for settings changed from code.
    const float threshold = ClampSetting(m_VelocityThreshold, kMinTuning, kMaxTuning);
    Physics2DLibraryValues values;
    values.restitutionThreshold = threshold;
    values.polygonRadius = ClampSetting(m_MinPenetrationForPenalty, kMinTuning, 1.0f);
    SetPhysics2DLibraryValues(values);
    // The threshold is kept per fixture and mixed into a contact when the contact is made, so
    // the live ones get it too and the change holds from the next step on, as for fixtures
    // built later. Skins stay as built: a polygon takes its radius when it is made.
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(threshold);
    for (b2Contact* contact = world->GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const
{
    if (layer1 < 0 || layer2 < 0 || layer1 >= kLayerCount || layer2 >= kLayerCount)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                                 kLayerCount - 1));
        return false;
    }
    if (static_cast<size_t>(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (layer1 < 0 || layer2 < 0 || layer1 >= kLayerCount || layer2 >= kLayerCount)
    {
        ErrorString(FormatString("Failed SetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                                 kLayerCount - 1));
        return;
    }
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    for (auto [row, bit] : {std::pair{layer1, layer2}, std::pair{layer2, layer1}})
    {
        if (ignore)
            m_LayerCollisionMatrix[row] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[row] |= 1u << bit;
    }
}

template <class TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kLocalTransformValueMask);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
}

ZEMRA_IMPLEMENT_SERIALIZE(Physics2DSettings)

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return GetGameManagerOfClass<Physics2DSettings>(ManagerContext_Physics2DSettings);
}
} // namespace Zemra
