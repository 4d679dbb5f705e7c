#include "Runtime/Particles/CollisionModule.h"

#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

namespace Zemra
{
namespace
{
constexpr float kNoCandidate = std::numeric_limits<float>::max();

struct CollisionCandidate
{
    Vector3f normal;
    float distance = kNoCandidate;
    bool exact = false; // from a ray along the particle's own path
    int32_t colliderInstanceID = 0;
    int32_t bodyInstanceID = 0;
};

Vector3f ReflectVector(const Vector3f& u, const Vector3f& n)
{
    return u - n * (2.0f * Dot(u, n));
}

// Mixes the three cell numbers into 64 bits.
uint64_t MixCell(int32_t x, int32_t y, int32_t z)
{
    uint64_t h = 0xDEADBEEF186726FEull;
    for (int32_t value : {x, y, z})
    {
        h ^= uint64_t(uint32_t(value));
        h *= 0xC6A4A7935BD1E995ull;
        h ^= h >> 47;
    }
    return h;
}

int32_t CellOf(float value)
{
    const float cell = std::floor(value);
    // Out of the 32-bit range (or undefined) is held at its ends.
    return cell >= 2147483520.0f ? INT32_MAX : cell > -2147483520.0f ? int32_t(cell) : INT32_MIN;
}
} // namespace

uint64_t ParticleCollisionCache::Key(const Vector3f& x, const Vector3f& d, float v)
{
    const uint64_t h = MixCell(CellOf(x.x / v), CellOf(x.y / (4.0f * v)), CellOf(x.z / v));
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    uint64_t code;
    if (ax >= ay && ax >= az)
        code = d.x > 0.0f ? 0 : 1;
    else if (ay >= az)
        code = d.y > 0.0f ? 2 : 3;
    else
        code = d.z > 0.0f ? 4 : 5;
    return h ^ code;
}

bool ParticleCollisionCache::Lookup(const Vector3f& position, const Vector3f& direction, Entry& out,
                                    float cellSize) const
{
    const auto found = m_Entries.find(Key(position, direction, cellSize));
    if (found == m_Entries.end())
        return false;
    out = found->second;
    return true;
}

void ParticleCollisionCache::Store(const Vector3f& position, const Vector3f& direction, const Entry& entry,
                                   float cellSize)
{
    m_Entries[Key(position, direction, cellSize)] = entry;
}

CollisionModule::CollisionModule(const CollisionModule& other)
    : ParticleSystemModule(other), m_Type(other.m_Type), m_Dampen(other.m_Dampen), m_Bounce(other.m_Bounce),
      m_EnergyLossOnCollision(other.m_EnergyLossOnCollision), m_MinKillSpeed(other.m_MinKillSpeed),
      m_ParticleRadius(other.m_ParticleRadius), m_CollidesWith(other.m_CollidesWith),
      m_Quality(other.m_Quality), m_VoxelSize(other.m_VoxelSize),
      m_CollisionMessages(other.m_CollisionMessages)
{
    std::copy(std::begin(other.m_Planes), std::end(other.m_Planes), std::begin(m_Planes));
}

void CollisionModule::CheckConsistency()
{
    m_Dampen = m_Dampen > 0.0f ? std::min(m_Dampen, 1.0f) : 0.0f;
    m_Bounce = m_Bounce > 0.0f ? std::min(m_Bounce, 2.0f) : 0.0f;
    m_EnergyLossOnCollision = m_EnergyLossOnCollision > 0.0f ? std::min(m_EnergyLossOnCollision, 1.0f) : 0.0f;
    m_ParticleRadius = m_ParticleRadius >= 0.01f ? m_ParticleRadius : 0.01f;
}

void CollisionModule::UpdatePlanes(const ParticleSystemReadOnlyState& readOnly,
                                   ParticleSystemState& state) const
{
    state.collisionPlanes.clear();
    const Matrix4x4f M = readOnly.moveWithTransform ? state.worldToLocal : Matrix4x4f();
    for (const PPtr<Transform>& reference : m_Planes)
    {
        Transform* plane = reference;
        if (plane == nullptr)
            continue;
        const Matrix4x4f toWorld = plane->GetLocalToWorldMatrixNoScale();
        const Vector3f n = M.MultiplyVector3(toWorld.MultiplyVector3(Vector3f(0, 1, 0)));
        const Vector3f p = M.MultiplyPoint3(plane->GetPosition());
        const float length = Magnitude(n);
        if (!(length > 0.0f))
            continue;
        state.collisionPlanes.push_back({n / length, -Dot(p, n) / length});
    }
}

static void SubModuleTriggerCollision(ParticleSystem& system, ParticleSystemParticles& particles, size_t i)
{
    const std::vector<SubEmitterRecord>& records = system.GetState().subEmitterRecords[SubModule::kCollision];
    for (size_t j = 0; j < records.size(); ++j)
    {
        ParticleSystemEmissionState fresh;
        system.TriggerSubEmitter(fresh, records[j], SubModule::kCollision, int(j), particles, i, 0.0f, 1e-4f,
                                 1.0f);
    }
}

namespace
{
// What the world detection of one update reads.
struct WorldQuery
{
    const ParticleSystemParticles& particles;
    const ParticleSystemState& state;
    float dt;
    float voxel;
    bool local; // the particles live in the system's space
    bool useCache;

    Vector3f PreviousOf(size_t i) const
    {
        return particles.position[i] - (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
    }
    Vector3f ToWorld(const Vector3f& p) const { return local ? state.localToWorld.MultiplyPoint3(p) : p; }
};

// The first plane each particle of [first, count) touches; the number of particles touching one.
size_t FindPlaneCandidates(const std::vector<ParticleCollisionPlane>& planes,
                           const ParticleSystemParticles& particles, size_t first, size_t count, float radius,
                           std::vector<CollisionCandidate>& candidates)
{
    size_t found = 0;
    for (size_t i = first; i < count; ++i)
        for (const ParticleCollisionPlane& plane : planes)
            if (Dot(plane.normal, particles.position[i]) + plane.distance <= radius)
            {
                candidates[i] = {plane.normal, plane.distance, false, 0, 0};
                ++found;
                break;
            }
    return found;
}

// The cache's answers for the particles [from, to); the number answered.
size_t AnswerFromCache(const WorldQuery& query, const ParticleCollisionCache& cache, size_t from, size_t to,
                       std::vector<CollisionCandidate>& candidates)
{
    size_t answered = 0;
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f previous = query.ToWorld(query.PreviousOf(i));
        const Vector3f current = query.ToWorld(query.particles.position[i]);
        ParticleCollisionCache::Entry entry;
        if (cache.Lookup(previous, current - previous, entry, query.voxel))
        {
            candidates[i] = {entry.plane.normal, entry.plane.distance, false, entry.colliderInstanceID,
                             entry.bodyInstanceID};
            ++answered;
        }
    }
    return answered;
}

// One world segment per particle of [from, to): its path of this step, or with the cache a
// probe four cells long along it.
void BuildSegments(const WorldQuery& query, size_t from, size_t to, std::vector<BatchedRaycast>& segments,
                   std::vector<size_t>& owners, std::vector<CollisionCandidate>& candidates)
{
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f previous = query.PreviousOf(i);
        Vector3f end = query.particles.position[i];
        if (query.useCache)
        {
            const Vector3f step = end - previous;
            const float length = Magnitude(step);
            end = length > 0.0f ? previous + step * (4.0f * query.voxel / length) : previous;
        }
        candidates[i].exact = !query.useCache;
        BatchedRaycast segment;
        segment.userData = uint32_t(i);
        segment.start = query.ToWorld(previous);
        segment.end = query.ToWorld(end);
        segments.push_back(segment);
        owners.push_back(i);
    }
}

// Turns the batch's hits into their particles' candidates, in the particles' space, and
// stores them in the cache when it is used.
void TakeHits(const WorldQuery& query, std::span<const BatchedRaycastResult> hits,
              const std::vector<BatchedRaycast>& segments, const std::vector<size_t>& owners,
              ParticleCollisionCache& cache, std::vector<CollisionCandidate>& candidates)
{
    for (const BatchedRaycastResult& hit : hits)
    {
        if (hit.index < 0 || size_t(hit.index) >= owners.size())
            continue;
        const size_t i = owners[size_t(hit.index)];
        Vector3f point = hit.hit.point, normal = hit.hit.normal;
        if (query.local)
        {
            point = query.state.worldToLocal.MultiplyPoint3(point);
            normal = query.state.worldToLocal.MultiplyVector3(normal);
        }
        CollisionCandidate& candidate = candidates[i];
        candidate.normal = normal;
        candidate.distance = -Dot(point, normal);
        candidate.colliderInstanceID = hit.hit.colliderInstanceID;
        candidate.bodyInstanceID = hit.hit.rigidbodyInstanceID;
        if (query.useCache)
        {
            const BatchedRaycast& segment = segments[size_t(hit.index)];
            cache.Store(
                segment.start, segment.end - segment.start,
                {{normal, candidate.distance}, candidate.colliderInstanceID, candidate.bodyInstanceID},
                query.voxel);
        }
    }
}

// Where a particle at x moving at v meets its candidate's plane during this step; false when
// it does not.
bool ContactPoint(bool planes, float radius, const CollisionCandidate& candidate, const Vector3f& x,
                  const Vector3f& v, float dt, Vector3f& c)
{
    const Vector3f n = candidate.normal;
    const float D = candidate.distance;
    if (!planes)
    {
        const float a = Dot(n, v * dt);
        if (a >= 0.0f && !candidate.exact)
            return false;
        const float t = a != 0.0f ? -(D + Dot(n, x - v * dt)) / a : 0.0f;
        if (!candidate.exact && (t < 0.0f || t > 1.0f))
            return false;
        c = x - v * dt + v * (dt * t) + n * 0.00001f;
        return true;
    }
    const float e = radius;
    const float s = D + Dot(n, x);
    const float a = Dot(n, v);
    if (s > e || a == 0.0f)
        return false;
    c = x + v * (-(s - e) / a);
    return true;
}

// Records a collision event, in world space.
void AddWorldCollisionEvent(ParticleSystemParticles& particles, const ParticleSystemState& state, bool local,
                            const CollisionCandidate& candidate, Vector3f point, Vector3f velocity)
{
    Vector3f normal = candidate.normal;
    if (local)
    {
        point = state.localToWorld.MultiplyPoint3(point);
        normal = state.localToWorld.MultiplyVector3(normal);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    (void)particles.AddCollisionEvent(ParticleCollisionEvent(
        point, normal, velocity, candidate.colliderInstanceID, candidate.bodyInstanceID));
}
} // namespace

void CollisionModule::Update(ParticleSystem& system, ParticleSystemParticles& particles, size_t first,
                             float dt)
{
    const size_t N = particles.GetParticleCount();
    if (first >= N)
        return;
    ParticleSystemState& state = system.GetState();
    const ParticleSystemReadOnlyState& readOnly = system.GetReadOnlyState();
    particles.SetUsesCollisionEvents(m_CollisionMessages);
    const bool useCache = m_Quality > 0;
    IRaycast* raycast = GetRaycastInterface();
    const int64_t B = state.collisionBudget;
    size_t S = first;
    if (state.nextParticleToCollide >= 0 && size_t(state.nextParticleToCollide) < N)
        S = std::max(size_t(state.nextParticleToCollide), first);
    const float voxel = m_VoxelSize > 1e-6f ? m_VoxelSize : 1e-6f;

    std::vector<CollisionCandidate> candidates(N);
    size_t rays = 0, cached = 0, planes = 0;
    if (m_Type == kPlanes)
        planes =
            FindPlaneCandidates(state.collisionPlanes, particles, first, N, m_ParticleRadius, candidates);
    else if (raycast != nullptr)
    {
        const WorldQuery query{particles, state, dt, voxel, readOnly.moveWithTransform, useCache};
        size_t rayFrom = first, rayTo = N;
        if (useCache)
        {
            rayFrom = S;
            rayTo = std::min(N, S + size_t(std::max<int64_t>(B, 0)));
            cached += AnswerFromCache(query, m_Cache, first, S, candidates);
            cached += AnswerFromCache(query, m_Cache, rayTo, N, candidates);
        }
        std::vector<BatchedRaycast> segments;
        std::vector<size_t> owners;
        BuildSegments(query, rayFrom, rayTo, segments, owners, candidates);
        rays = segments.size();
        if (!segments.empty())
        {
            std::vector<BatchedRaycastResult> hits(segments.size());
            const int32_t count = raycast->RaycastBatch(segments.data(), int32_t(segments.size()),
                                                        hits.data(), m_CollidesWith, useCache);
            TakeHits(query, std::span<const BatchedRaycastResult>(hits.data(), size_t(std::max(count, 0))),
                     segments, owners, m_Cache, candidates);
        }
    }
    state.nextParticleToCollide = int64_t(S) + B;
    state.collisionBudget = std::max<int64_t>(B - int64_t(rays), 0);
    if (rays == 0 && cached == 0 && planes == 0)
        return;

    const float k = 1.0f - m_Dampen;
    const float bounceLoss = 1.0f - m_Bounce;
    const float minKill2 = m_MinKillSpeed * m_MinKillSpeed;
    size_t end = N;
    for (size_t i = first; i < end;)
    {
        const CollisionCandidate candidate = candidates[i];
        if (candidate.distance == kNoCandidate)
        {
            ++i;
            continue;
        }
        const Vector3f n = candidate.normal;
        const Vector3f x = particles.position[i];
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f c;
        if (!ContactPoint(m_Type == kPlanes, m_ParticleRadius, candidate, x, v, dt, c))
        {
            ++i;
            continue;
        }
        // Collide: mirror about the plane, keep (1 - dampen) of it and scale the normal part
        // by bounce.
        const Vector3f r = ReflectVector(x - c, n) * k;
        particles.position[i] = c + r - n * (bounceLoss * Dot(n, r));
        const Vector3f w = ReflectVector(v, n) * k;
        particles.velocity[i] = w - n * (bounceLoss * Dot(n, w)) - particles.animatedVelocity[i];
        SubModuleTriggerCollision(system, particles, i);
        particles.lifetime[i] -= m_EnergyLossOnCollision * particles.startLifetime[i];
        if (particles.GetUsesCollisionEvents() && candidate.colliderInstanceID != 0)
            AddWorldCollisionEvent(particles, state, readOnly.moveWithTransform, candidate, c, v);
        const Vector3f after = particles.velocity[i] + particles.animatedVelocity[i];
        if (particles.lifetime[i] < 0.0f || SqrMagnitude(after) < minKill2)
        {
            candidates[i] = candidates[end - 1];
            system.KillParticle(particles, i, end);
            continue;
        }
        ++i;
    }
    (void)particles.SetCapacity(end);
    if (particles.GetUsesCollisionEvents())
        particles.SortCollisionEvents();
}

int SubModule::GetSubEmitters(int kind, ParticleSystem* out[2]) const
{
    if (kind < kBirth || kind > kDeath)
        return 0;
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if (ParticleSystem* system = m_SubEmitters[kind * 2 + i])
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterCount(int kind) const
{
    ParticleSystem* systems[2];
    return GetSubEmitters(kind, systems);
}
} // namespace Zemra
