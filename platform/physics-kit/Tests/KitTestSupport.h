#pragma once
// Test fixtures for the physics kit: a counting allocator, an output stream that keeps
// what it is told, a byte stream, and a fixture with an SDK and a scene.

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

// A growable byte stream in the machine's byte order; reading past the end answers 0.
class ByteStream : public PhysicsKit::Stream
{
public:
    uint8_t readByte() const override;
    uint16_t readWord() const override;
    uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, uint32_t size) const override;
    Stream& storeByte(uint8_t b) override;
    Stream& storeWord(uint16_t w) override;
    Stream& storeDword(uint32_t d) override;
    Stream& storeFloat(float f) override;
    Stream& storeDouble(double f) override;
    Stream& storeBuffer(const void* buffer, uint32_t size) override;
    std::vector<uint8_t> bytes;
    mutable size_t position = 0;
};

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

    CountingAllocator m_Allocator;
    RecordingOutput m_Output;
    PhysicsKit::PhysicsSDK* m_SDK = nullptr;
    PhysicsKit::Scene* m_Scene = nullptr;
};

} // namespace PhysicsKitTests
