#pragma once
// The project-wide 2D physics configuration (game-manager slot 16): gravity, the default
// material, solver iteration counts, the simulation library's tuning values, the trigger and
// start-inside rules of the queries, whether a change stops collision callbacks, and the
// layer collision matrix.
//
// The library (Box2D 2.4) compiles most of its tuning values in (preprocessor constants of its
// b2_common.h, with no setter in its interface). The velocity threshold becomes the restitution
// threshold of every fixture, those that exist when the settings apply and their contacts
// included; the minimum penetration for penalty becomes the skin radius of every polygon and
// edge this area builds from then on; the time to sleep and the two sleep tolerances drive
// this area's own sleeping of resting islands (the library's own sleeping, which would use its
// constants, is off). The correction and motion limits and the two Baumgarte factors live
// inside the library's solver and cannot change: they are stored, checked and serialized so
// that data round-trips, and each logs one warning the first time it is applied with a value
// other than its default. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
// The settings' angles are in degrees; the library's in radians.
constexpr float kDegreesToRadians2D = 0.017453292f;

class Physics2DSettings : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(Physics2DSettings, Physics2DSettings, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Class start-up: the former name of m_ChangeStopsCallbacks, the scene-unload callback,
    // then the 2D physics module itself; clean-up ends the module.
    static void InitializeClass();
    static void CleanupClass();

    // The values the library takes at run time (see the file comment).
    void ApplyToLibrary();
    // True when the two layers (0..31) do not collide; false with an error for other layers.
    [[nodiscard]] bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) const;
    void SetIgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);

    Vector2f m_Gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f; // degrees
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f; // degrees
    float m_MinPenetrationForPenalty = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f; // degrees
    bool m_RaycastsHitTriggers = true;
    bool m_RaycastsStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    // Entry i: bit j set when layers i and j collide; 32 entries once checked.
    std::vector<uint32_t> m_LayerCollisionMatrix;

private:
    // The settings fixed inside the library that have already warned (one bit each).
    uint32_t m_WarnedFixedSettings = 0;
};

// The settings in slot 16, or null.
Physics2DSettings* GetPhysics2DSettingsPtr();

// The values the library reads when this area builds fixtures and polygons (the defaults while
// no settings were applied); kept with the running module (Physics2DManager.cpp), so a new start
// begins from the defaults.
struct Physics2DLibraryValues
{
    float restitutionThreshold = 1.0f;
    float polygonRadius = 0.01f;
};
const Physics2DLibraryValues& GetPhysics2DLibraryValues();
// The settings' apply step hands them in; dropped while the module is not started.
void SetPhysics2DLibraryValues(const Physics2DLibraryValues& values);
} // namespace Zemra
