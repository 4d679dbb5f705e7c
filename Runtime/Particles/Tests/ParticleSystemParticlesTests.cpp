// The particle system's structure of arrays: every present array kept in step by resizing,
// copying, swapping and appending; the optional arrays; the views into one block; the two
// halves of the collision events.

#include "Runtime/Particles/ParticleSystemParticles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace Zemra;

namespace
{
// Particle i gets values derived from i in every present array.
void FillParticle(ParticleSystemParticles& particles, size_t i)
{
    const float v = static_cast<float>(i + 1);
    particles.position[i] = Vector3f(v, 0, 0);
    particles.velocity[i] = Vector3f(0, v, 0);
    particles.animatedVelocity[i] = Vector3f(0, 0, v);
    particles.rotation[i] = v * 2;
    particles.size[i] = v * 3;
    particles.color[i] = ColorRGBA32(uint8_t(i), 1, 2, 3);
    particles.randomSeed[i] = uint32_t(i * 7);
    particles.lifetime[i] = v * 4;
    particles.startLifetime[i] = v * 5;
    if (particles.UsesRotationalSpeed())
        particles.rotationalSpeed[i] = v * 6;
    if (particles.UsesAxisOfRotation())
        particles.axisOfRotation[i] = Vector3f(v, v, 0);
    for (int k = 0; k < particles.GetEmitAccumulatorCount(); ++k)
        particles.emitAccumulator[k][i] = v * 10 + float(k);
}

// Whether particle `i` of `a` holds what particle `j` of `b` holds, in every present array.
void ExpectSameParticle(const ParticleSystemParticles& a, size_t i, const ParticleSystemParticles& b,
                        size_t j)
{
    EXPECT_EQ(a.position[i].x, b.position[j].x);
    EXPECT_EQ(a.velocity[i].y, b.velocity[j].y);
    EXPECT_EQ(a.animatedVelocity[i].z, b.animatedVelocity[j].z);
    EXPECT_EQ(a.rotation[i], b.rotation[j]);
    EXPECT_EQ(a.size[i], b.size[j]);
    EXPECT_EQ(a.color[i].GetUInt32(), b.color[j].GetUInt32());
    EXPECT_EQ(a.randomSeed[i], b.randomSeed[j]);
    EXPECT_EQ(a.lifetime[i], b.lifetime[j]);
    EXPECT_EQ(a.startLifetime[i], b.startLifetime[j]);
    if (a.UsesRotationalSpeed())
        EXPECT_EQ(a.rotationalSpeed[i], b.rotationalSpeed[j]);
    if (a.UsesAxisOfRotation())
        EXPECT_EQ(a.axisOfRotation[i].x, b.axisOfRotation[j].x);
    for (int k = 0; k < a.GetEmitAccumulatorCount(); ++k)
        EXPECT_EQ(a.emitAccumulator[k][i], b.emitAccumulator[k][j]);
}

void MakeFull(ParticleSystemParticles& particles, size_t count)
{
    particles.EnableRotationalSpeed();
    particles.EnableAxisOfRotation();
    particles.SetEmitAccumulatorCount(2);
    ASSERT_TRUE(particles.SetCapacity(count));
    for (size_t i = 0; i < count; ++i)
        FillParticle(particles, i);
}

ParticleCollisionEvent EventWithBody(int32_t collider, int32_t body)
{
    return ParticleCollisionEvent(Vector3f(1, 2, 3), Vector3f(0, 1, 0), Vector3f(0, -4, 0), collider, body);
}
} // namespace

TEST(ParticleSystemParticlesTest, OptionalArraysStayEmptyUntilEnabledAndThenFollowTheCount)
{
    ParticleSystemParticles particles;
    EXPECT_EQ(particles.GetParticleCount(), 0u);
    EXPECT_EQ(particles.position.GetLabel(), kMemDynamicArray);

    ASSERT_TRUE(particles.SetCapacity(3));
    EXPECT_EQ(particles.startLifetime.size(), 3u);
    EXPECT_TRUE(particles.rotationalSpeed.empty());
    EXPECT_TRUE(particles.axisOfRotation.empty());
    EXPECT_TRUE(particles.emitAccumulator[0].empty());

    particles.EnableAxisOfRotation();
    ASSERT_EQ(particles.axisOfRotation.size(), 3u);
    for (const Vector3f& axis : particles.axisOfRotation)
        EXPECT_TRUE(axis.x == 0 && axis.y == 1 && axis.z == 0);

    particles.EnableRotationalSpeed();
    particles.SetEmitAccumulatorCount(1);
    ASSERT_TRUE(particles.SetCapacity(0));
    EXPECT_TRUE(particles.UsesRotationalSpeed());
    ASSERT_TRUE(particles.SetCapacity(5));
    EXPECT_EQ(particles.rotationalSpeed.size(), 5u);
    EXPECT_EQ(particles.axisOfRotation.size(), 5u);
    EXPECT_EQ(particles.emitAccumulator[0].size(), 5u);
    EXPECT_TRUE(particles.emitAccumulator[1].empty());

    // A smaller count leaves the higher array as it was and out of step.
    particles.SetEmitAccumulatorCount(2);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 5u);
    particles.SetEmitAccumulatorCount(1);
    ASSERT_TRUE(particles.SetCapacity(6));
    EXPECT_EQ(particles.emitAccumulator[1].size(), 5u);
}

TEST(ParticleSystemParticlesTest, CopyAndSwapMoveEveryPresentArray)
{
    ParticleSystemParticles particles;
    MakeFull(particles, 3);
    ParticleSystemParticles expected;
    MakeFull(expected, 3);

    particles.CopyParticle(1, 1);
    ExpectSameParticle(particles, 1, expected, 1);

    particles.SwapParticles(0, 2);
    ExpectSameParticle(particles, 0, expected, 2);
    ExpectSameParticle(particles, 2, expected, 0);
    ExpectSameParticle(particles, 1, expected, 1);

    // Killing particle 1: the last one moves into its place.
    particles.CopyParticle(1, 2);
    ASSERT_TRUE(particles.SetCapacity(2));
    ExpectSameParticle(particles, 1, expected, 0);
    EXPECT_EQ(particles.axisOfRotation.size(), 2u);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 2u);
}

TEST(ParticleSystemParticlesTest, AppendCopyTakesAxesAndAccumulatorsOnlyWhenAsked)
{
    ParticleSystemParticles source;
    MakeFull(source, 2);

    for (bool copyOptional : {false, true})
    {
        SCOPED_TRACE(copyOptional);
        ParticleSystemParticles target;
        MakeFull(target, 1);
        ASSERT_TRUE(target.SetCapacity(3));
        target.axisOfRotation[1] = target.axisOfRotation[2] = Vector3f(0, 0, 9);
        target.emitAccumulator[1][1] = target.emitAccumulator[1][2] = -1.0f;

        target.AppendCopy(source, 1, copyOptional, copyOptional);
        EXPECT_EQ(target.rotationalSpeed[2], source.rotationalSpeed[1]);
        EXPECT_EQ(target.position[1].x, source.position[0].x);
        EXPECT_EQ(target.startLifetime[2], source.startLifetime[1]);
        EXPECT_EQ(target.axisOfRotation[2].z, copyOptional ? source.axisOfRotation[1].z : 9.0f);
        EXPECT_EQ(target.emitAccumulator[1][1], copyOptional ? source.emitAccumulator[1][0] : -1.0f);
        if (copyOptional)
            ExpectSameParticle(target, 2, source, 1);
    }
}

TEST(ParticleSystemParticlesTest, AssignExternalLaysTheArraysOutInOneBlock)
{
    EXPECT_EQ(ParticleSystemParticles::GetMaxBytesPerParticle(), 84u);
    constexpr size_t kCount = 4;
    alignas(16) uint8_t block[kCount * ParticleSystemParticles::GetMaxBytesPerParticle()];

    ParticleSystemParticles particles;
    MakeFull(particles, 2);
    particles.AssignExternal(block, kCount);
    EXPECT_EQ(particles.GetParticleCount(), kCount);

    // Offsets per particle, in the block's order.
    struct Expected
    {
        const void* data;
        size_t offset;
    };
    const Expected table[] = {
        {particles.position.data(), 0},
        {particles.velocity.data(), 12},
        {particles.animatedVelocity.data(), 24},
        {particles.rotation.data(), 36},
        {particles.rotationalSpeed.data(), 40},
        {particles.size.data(), 44},
        {particles.color.data(), 48},
        {particles.randomSeed.data(), 52},
        {particles.lifetime.data(), 56},
        {particles.startLifetime.data(), 60},
        {particles.axisOfRotation.data(), 64},
        {particles.emitAccumulator[0].data(), 76},
        {particles.emitAccumulator[1].data(), 80},
    };
    for (const Expected& row : table)
        EXPECT_EQ(row.data, block + row.offset * kCount) << row.offset;
    EXPECT_FALSE(particles.position.OwnsData());

    // Growing past the view moves the arrays into storage of their own; the block is kept.
    (void)particles.SetCapacity(kCount + 1);
    EXPECT_TRUE(particles.position.OwnsData());
    EXPECT_EQ(particles.emitAccumulator[1].size(), kCount + 1);
}

TEST(ParticleSystemParticlesTest, CollisionEventsAlternateBetweenTwoHalves)
{
    ParticleSystemParticles particles;
    particles.SetUsesCollisionEvents(true);
    for (auto [collider, body] :
         std::initializer_list<std::pair<int32_t, int32_t>>{{5, 30}, {6, 10}, {7, 20}, {8, 10}})
        ASSERT_TRUE(particles.AddCollisionEvent(EventWithBody(collider, body)));
    particles.SortCollisionEvents();
    std::vector<int32_t> bodies;
    for (const ParticleCollisionEvent& event : particles.GetCurrentCollisionEvents())
        bodies.push_back(event.m_RigidBodyOrColliderInstanceID);
    EXPECT_EQ(bodies, (std::vector<int32_t>{10, 10, 20, 30}));

    // The frame's events are read from the retired half while the next frame writes.
    particles.FlipCollisionEvents();
    EXPECT_EQ(particles.GetRetiredCollisionEvents().size(), 4u);
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());
    (void)particles.AddCollisionEvent(EventWithBody(1, 1));
    particles.FlipCollisionEvents();
    EXPECT_EQ(particles.GetRetiredCollisionEvents().size(), 1u);
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());

    particles.FlipCollisionEvents();
    particles.FlipCollisionEvents();
    EXPECT_TRUE(particles.GetRetiredCollisionEvents().empty());
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());

    (void)particles.AddCollisionEvent(EventWithBody(1, 1));
    particles.FlipCollisionEvents();
    (void)particles.AddCollisionEvent(EventWithBody(2, 2));
    particles.SetUsesCollisionEvents(false);
    EXPECT_TRUE(particles.GetRetiredCollisionEvents().empty());
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());
    particles.SetUsesCollisionEvents(true);
    EXPECT_TRUE(particles.GetUsesCollisionEvents());
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());
}

TEST(ParticleSystemParticlesTest, RenderArraysSwapFramesOnlyWhenPresent)
{
    ColorRGBA32 colors[2] = {ColorRGBA32(1, 0, 0, 0), ColorRGBA32(2, 0, 0, 0)};
    float sizes[2] = {1, 2};
    float frames[2] = {0.25f, 0.75f};
    ParticleRenderArrays arrays;
    arrays.colors = colors;
    arrays.sizes = sizes;
    arrays.count = 2;
    arrays.Swap(0, 1);
    EXPECT_EQ(colors[0].r, 2);
    EXPECT_EQ(sizes[0], 2.0f);

    arrays.frames = frames;
    arrays.Swap(0, 1);
    EXPECT_EQ(colors[0].r, 1);
    EXPECT_EQ(frames[0], 0.75f);

    arrays.Reset();
    EXPECT_EQ(arrays.colors, nullptr);
    EXPECT_EQ(arrays.frames, nullptr);
    EXPECT_EQ(arrays.count, 0u);
}
