#pragma once
// The game-code classes and the physics area started for one test, a time manager and a
// physics manager in their slots, and helpers that make game objects with components and
// run fixed steps the way the player loop does.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <initializer_list>

class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new active game object with a Transform and the named components, at the position.
    static Zemra::GameObject* Make(const char* name, std::initializer_list<const char*> components,
                                   const Vector3f& position = Vector3f());
    static Zemra::Transform& TransformOf(Zemra::GameObject* gameObject)
    {
        return *gameObject->QueryTransform();
    }
    template <class T> static T* Get(Zemra::GameObject* gameObject)
    {
        return static_cast<T*>(gameObject->QueryComponentDerivedFrom(T::kClassID));
    }
    // A static box collider of the size at the position (a trigger when asked).
    static Zemra::BoxCollider* StaticBox(const Vector3f& position, const Vector3f& size,
                                         bool trigger = false);
    // `count` fixed steps of the physics manager.
    void Step(int count = 1);

    Zemra::TimeManager* m_Time = nullptr;
    Zemra::PhysicsManager* m_Manager = nullptr;
};

inline void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The object's bytes as the write transfer stores them.
std::vector<uint8_t> WriteBytes(Object& object);
