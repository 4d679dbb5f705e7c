#pragma once
// Test fixtures for the physics kit: a counting allocator, an output stream that keeps
// what it is told, a byte stream, and a fixture with an SDK and a scene.

#include "platform/physics-kit/MemoryStream.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PhysicsKitTests
{

class CountingAllocator : public PhysicsKit::UserAllocator
{
public:
    void* malloc(size_t size, const char* file, int line) override;
    void* realloc(void* memory, size_t size) override;
    void free(void* memory) override;
    long live = 0;
    long total = 0;
};

class RecordingOutput : public PhysicsKit::UserOutputStream
{
public:
    void reportError(int code, const char* message, const char* file, int line) override;
    int reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
    bool contains(const std::string& fragment) const;
    std::vector<std::pair<int, std::string>> errors;
};

using ByteStream = PhysicsKit::MemoryStream;

class KitFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps once with timing method variable and delivers the reports.
    void Step(float dt = 0.02f);
    PhysicsKit::Actor* CreateStaticBox(const Vector3f& position, const Vector3f& halfExtents,
                                       uint16_t group = 0, uint32_t shapeFlags = 0, void* userData = nullptr);
    PhysicsKit::Actor* CreateDynamicBox(const Vector3f& position, const Vector3f& halfExtents,
                                        float density = 1.0f, uint32_t bodyFlags = 0);
    PhysicsKit::Actor* CreateDynamicSphere(const Vector3f& position, float radius, float density = 1.0f);
    PhysicsKit::Actor* CreateGround(float y = 0.0f);
    // A tearable cloth mesh cooked from the points and 16-bit triangles.
    PhysicsKit::ClothMesh* CookTearableCloth(const std::vector<Vector3f>& points,
                                             const std::vector<uint16_t>& triangles);

    CountingAllocator m_Allocator;
    RecordingOutput m_Output;
    PhysicsKit::PhysicsSDK* m_SDK = nullptr;
    PhysicsKit::Scene* m_Scene = nullptr;
};

} // namespace PhysicsKitTests
