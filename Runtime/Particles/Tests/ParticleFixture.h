#pragma once
// The game code and the particle area started for one test, a time manager on a fake clock
// and a delayed-call manager in their slots, and a frame as the player loop runs the legacy
// particles: the time update, the LegacyParticles stage, the frame's delayed calls and the
// pending renderers.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "base/Math/Vector3.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of `seconds`.
    void Frame(double seconds);
    // A new active game object with a Transform and the named components, at the position.
    static Zemra::GameObject* Make(std::initializer_list<const char*> components,
                                   const Vector3f& position = Vector3f(0, 0, 0));
    template <class T> static T* Get(Zemra::GameObject* gameObject)
    {
        return static_cast<T*>(gameObject->QueryComponentDerivedFrom(T::kClassID));
    }
    // An ellipsoid emitter of one point (no ellipsoid, no random or emitter velocity) with a
    // steady rate and life, plus the named components.
    static Zemra::EllipsoidParticleEmitter* PointEmitter(float rate, float energy,
                                                         std::initializer_list<const char*> components,
                                                         const Vector3f& position = Vector3f(0, 0, 0));

    Zemra::TimeManager* m_Time = nullptr;
};

inline void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
