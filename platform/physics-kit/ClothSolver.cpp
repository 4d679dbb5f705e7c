// The cloth step: position-based dynamics over a few sub-steps of at most 1/120 s. Each
// sub-step moves the free particles by their velocity and the accelerations, places the
// attached ones on their shapes, then satisfies the constraints the descriptor's iteration
// count times: stretching along every edge, bending across every shared edge (with the
// bending flag), the enclosed volume under pressure (with the pressure flag) and the skinned
// cloth's constraint spheres; then self collision and collision with the scene's shapes, and
// velocities from the moves. Edges stretched past the tear factor split a particle.

#include "platform/physics-kit/KitInternal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace PhysicsKit
{

namespace
{
constexpr float kLongestSubstep = 1.0f / 120.0f;
constexpr int kMostSubsteps = 8;
// Tears taken in per step, so that a cloth torn to shreds at once stays stable.
constexpr int kMostTearsPerStep = 8;
// The shell round a particle's sphere, as a share of its radius, within which it touches a
// surface it rests on.
constexpr float kContactSkin = 0.25f;

// A stiffness given for the whole step, spread over the iterations.
float IterationStiffness(float stiffness, uint32_t iterations)
{
    const float k = std::clamp(stiffness, 0.0f, 1.0f);
    return k >= 1.0f ? 1.0f : 1.0f - std::pow(1.0f - k, 1.0f / float(iterations));
}

// The point of segment [a, b] closest to p.
Vector3f ClosestOnSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float length = SqrMagnitude(ab);
    const float t = length > 0.0f ? std::clamp(Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}
} // namespace

void Cloth::step(SceneImpl& scene, float dt)
{
    if (!(dt > 0.0f) || m_Positions.empty() || (m_Desc.flags & kClothStatic))
        return;
    if (m_Sleeping)
    {
        if (!shouldWake(scene))
        {
            // The caller of a skinned cloth refills the output buffers with the skin each
            // frame: a cloth asleep on its skin writes where it rests again.
            if (!m_ConstrainPositions.empty())
                writeOutput(true);
            return;
        }
        wakeUp(m_Desc.wakeUpCounter > 0.0f ? m_Desc.wakeUpCounter : kDefaultWakeCounter);
    }
    Vector3f acceleration = m_Desc.externalAcceleration;
    if (m_Desc.flags & kClothGravity)
    {
        Vector3f gravity;
        m_Scene->getGravity(gravity);
        acceleration += gravity;
    }
    const int substeps = int(std::clamp(std::ceil(dt / kLongestSubstep), 1.0f, float(kMostSubsteps)));
    const float h = dt / float(substeps);
    int tears = 0;
    for (int s = 0; s < substeps; ++s)
    {
        substep(scene, h, acceleration);
        if (m_Desc.flags & kClothTearable)
            while (tears < kMostTearsPerStep && tear())
                ++tears;
        tearAttachments();
    }
    computeNormals();
    updateSleep(dt);
    writeOutput(true);
}

void Cloth::substep(SceneImpl& scene, float h, const Vector3f& acceleration)
{
    const size_t count = m_Positions.size();
    m_Predicted.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (m_InverseMass[i] > 0.0f)
            m_Velocities[i] += acceleration * h;
        m_Predicted[i] = m_Positions[i] + m_Velocities[i] * h;
    }
    for (const Attachment& attachment : m_Attachments)
    {
        const Pose pose = attachment.shape->getGlobalPose();
        for (size_t k = 0; k < attachment.particles.size(); ++k)
            m_Predicted[attachment.particles[k]] = pose.transformPoint(attachment.local[k]);
    }

    const uint32_t iterations = std::max<uint32_t>(m_Desc.solverIterations, 1);
    const float stretch = IterationStiffness(m_Desc.stretchingStiffness, iterations);
    const float bend = IterationStiffness(m_Desc.bendingStiffness, iterations);
    const bool pressure = (m_Desc.flags & kClothPressure) && std::fabs(m_RestVolume) > 1e-9f;
    for (uint32_t it = 0; it < iterations; ++it)
    {
        solveLinks(m_Stretch, stretch);
        if (m_Desc.flags & kClothBending)
            solveHinges(bend);
        if (pressure)
            solvePressure();
        solveConstraintSpheres();
    }
    if ((m_Desc.flags & kClothSelfCollision) && m_Desc.selfCollisionThickness > 0.0f)
        solveSelfCollision();
    if (!(m_Desc.flags & kClothDisableCollision))
        collide(scene, h);
    pullAttachedBodies(h);

    for (size_t i = 0; i < count; ++i)
    {
        // A particle thrown beyond what floats hold (forces past all measure) stays put.
        const Vector3f velocity = (m_Predicted[i] - m_Positions[i]) / h;
        if (!IsFinite(m_Predicted[i]) || !IsFinite(velocity))
        {
            m_Velocities[i] = Vector3f();
            continue;
        }
        m_Velocities[i] = velocity;
        m_Positions[i] = m_Predicted[i];
    }
    if ((m_Desc.flags & kClothDamping) && m_Desc.dampingCoefficient > 0.0f)
        dampLinks();
}

void Cloth::solveLinks(const std::vector<Link>& links, float stiffness)
{
    if (stiffness <= 0.0f)
        return;
    for (const Link& link : links)
    {
        const float wa = m_InverseMass[link.a], wb = m_InverseMass[link.b];
        const float w = wa + wb;
        if (w <= 0.0f)
            continue;
        Vector3f d = m_Predicted[link.b] - m_Predicted[link.a];
        const float length = Magnitude(d);
        if (length < 1e-9f)
            continue;
        const Vector3f correction = d * ((length - link.rest) / (length * w) * stiffness);
        m_Predicted[link.a] += correction * wa;
        m_Predicted[link.b] -= correction * wb;
    }
}

void Cloth::solveHinges(float stiffness)
{
    // C = |(c + d - a - b) / 2| - rest: its gradient is half the unit direction for c and d and
    // minus that for a and b, and it does not vanish while the hinge is flat, so a small bend
    // is already put right.
    if (stiffness <= 0.0f)
        return;
    for (const Hinge& hinge : m_Bend)
    {
        const float w = 0.25f * (m_InverseMass[hinge.a] + m_InverseMass[hinge.b] + m_InverseMass[hinge.c] +
                                 m_InverseMass[hinge.d]);
        if (w <= 0.0f)
            continue;
        const Vector3f offset =
            (m_Predicted[hinge.c] + m_Predicted[hinge.d] - m_Predicted[hinge.a] - m_Predicted[hinge.b]) *
            0.5f;
        const float length = Magnitude(offset);
        if (length < 1e-9f)
            continue;
        const Vector3f step = offset * (0.5f * (length - hinge.rest) / (length * w) * stiffness);
        m_Predicted[hinge.a] += step * m_InverseMass[hinge.a];
        m_Predicted[hinge.b] += step * m_InverseMass[hinge.b];
        m_Predicted[hinge.c] -= step * m_InverseMass[hinge.c];
        m_Predicted[hinge.d] -= step * m_InverseMass[hinge.d];
    }
}

void Cloth::dampLinks()
{
    // Spring damping: the part of two linked particles' relative velocity along their edge
    // fades by the coefficient each sub-step; a cloth moving as a whole keeps its speed.
    const float d = std::clamp(m_Desc.dampingCoefficient, 0.0f, 1.0f);
    for (const Link& link : m_Stretch)
    {
        const float wa = m_InverseMass[link.a], wb = m_InverseMass[link.b];
        const float w = wa + wb;
        const Vector3f axis = m_Positions[link.b] - m_Positions[link.a];
        const float length = Magnitude(axis);
        if (w <= 0.0f || length < 1e-9f)
            continue;
        const Vector3f e = axis / length;
        const float along = Dot(m_Velocities[link.b] - m_Velocities[link.a], e) * d / w;
        m_Velocities[link.a] += e * (along * wa);
        m_Velocities[link.b] -= e * (along * wb);
    }
}

void Cloth::solvePressure()
{
    // The volume the particles enclose is brought to pressure x the rest volume along its
    // gradient (each corner moves with the area-weighted normal of its triangles).
    const size_t count = m_Predicted.size();
    m_Gradient.assign(count, Vector3f());
    float volume = 0.0f;
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const Vector3f& a = m_Predicted[m_Triangles[t]];
        const Vector3f& b = m_Predicted[m_Triangles[t + 1]];
        const Vector3f& c = m_Predicted[m_Triangles[t + 2]];
        volume += Dot(a, Cross(b, c));
        m_Gradient[m_Triangles[t]] += Cross(b, c);
        m_Gradient[m_Triangles[t + 1]] += Cross(c, a);
        m_Gradient[m_Triangles[t + 2]] += Cross(a, b);
    }
    volume /= 6.0f;
    float denominator = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        m_Gradient[i] /= 6.0f;
        denominator += m_InverseMass[i] * SqrMagnitude(m_Gradient[i]);
    }
    if (denominator < 1e-12f)
        return;
    const float s = (volume - m_Desc.pressure * m_RestVolume) / denominator;
    for (size_t i = 0; i < count; ++i)
        m_Predicted[i] -= m_Gradient[i] * (s * m_InverseMass[i]);
}

void Cloth::solveConstraintSpheres()
{
    // Skinned cloth: each particle stays within its maximum distance of its constrain
    // position (the bias stretches the sphere into a capsule along the constrain normal) and
    // outside its collision sphere, which lies behind the skin along the normal.
    const size_t count = m_Predicted.size();
    if (m_ConstrainPositions.size() < count || m_ConstrainCoefficients.size() < count * 4)
        return;
    const bool normals = m_ConstrainNormals.size() >= count;
    for (size_t i = 0; i < count; ++i)
    {
        const float* c = &m_ConstrainCoefficients[i * 4];
        const Vector3f& anchor = m_ConstrainPositions[i];
        const Vector3f n = normals ? m_ConstrainNormals[i] : Vector3f();
        const float maxDistance = std::max(c[0], 0.0f);
        const float bias = std::clamp(c[1], -1.0f, 1.0f);
        const Vector3f axisEnd = anchor + n * (bias * maxDistance);
        const float radius = maxDistance * (1.0f - std::fabs(bias));
        Vector3f& p = m_Predicted[i];
        const Vector3f centre = ClosestOnSegment(p, anchor, axisEnd);
        const Vector3f away = p - centre;
        const float distance = Magnitude(away);
        if (distance > radius)
            p = distance > 1e-9f ? centre + away * (radius / distance) : centre;
        const float sphereRadius = c[2];
        if (!normals || !(sphereRadius > 0.0f))
            continue;
        const Vector3f sphere = anchor - n * (std::max(c[3], 0.0f) + sphereRadius);
        const Vector3f out = p - sphere;
        const float depth = Magnitude(out);
        if (depth < sphereRadius && depth > 1e-9f)
            p = sphere + out * (sphereRadius / depth);
    }
}

void Cloth::solveSelfCollision()
{
    // Particles closer than the self-collision thickness push each other apart, unless an
    // edge joins them. Neighbours are found through a grid of cells that size.
    const float thickness = m_Desc.selfCollisionThickness;
    const size_t count = m_Predicted.size();
    const auto cellOf = [thickness](const Vector3f& p)
    {
        return std::array<int32_t, 3>{int32_t(std::floor(p.x / thickness)),
                                      int32_t(std::floor(p.y / thickness)),
                                      int32_t(std::floor(p.z / thickness))};
    };
    const auto key = [](int32_t x, int32_t y, int32_t z)
    { return (uint64_t(uint32_t(x) * 73856093u) << 32) ^ uint64_t(uint32_t(y) * 19349663u) ^ uint32_t(z); };
    std::unordered_multimap<uint64_t, uint32_t> grid;
    grid.reserve(count);
    // Cells are counted in int32: particles further out than that take no part.
    const float reach = thickness * 2e9f;
    const auto inGrid = [reach](const Vector3f& p)
    { return std::fabs(p.x) < reach && std::fabs(p.y) < reach && std::fabs(p.z) < reach; };
    for (uint32_t i = 0; i < count; ++i)
        if (inGrid(m_Predicted[i]))
        {
            const auto c = cellOf(m_Predicted[i]);
            grid.emplace(key(c[0], c[1], c[2]), i);
        }
    std::unordered_map<uint64_t, bool> linked;
    for (const Link& link : m_Stretch)
        linked[(uint64_t(std::min(link.a, link.b)) << 32) | std::max(link.a, link.b)] = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!inGrid(m_Predicted[i]))
            continue;
        const auto c = cellOf(m_Predicted[i]);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    const auto range = grid.equal_range(key(c[0] + dx, c[1] + dy, c[2] + dz));
                    for (auto it = range.first; it != range.second; ++it)
                    {
                        const uint32_t j = it->second;
                        if (j <= i || linked.count((uint64_t(i) << 32) | j))
                            continue;
                        const float w = m_InverseMass[i] + m_InverseMass[j];
                        const Vector3f d = m_Predicted[j] - m_Predicted[i];
                        const float distance = Magnitude(d);
                        if (w <= 0.0f || distance >= thickness)
                            continue;
                        const Vector3f direction = distance > 1e-9f ? d / distance : Vector3f(0, 1, 0);
                        const Vector3f push = direction * ((thickness - distance) / w);
                        m_Predicted[i] -= push * m_InverseMass[i];
                        m_Predicted[j] += push * m_InverseMass[j];
                    }
                }
    }
}

void Cloth::collide(SceneImpl& scene, float h)
{
    const float radius = std::max(m_Desc.thickness, 1e-4f);
    Bounds3 bounds;
    for (size_t i = 0; i < m_Predicted.size(); ++i)
    {
        bounds.include(m_Predicted[i]);
        bounds.include(m_Positions[i]);
    }
    bounds.min -= Vector3f(radius, radius, radius);
    bounds.max += Vector3f(radius, radius, radius);
    std::vector<const Shape*> shapes;
    GatherClothShapes(scene, bounds, m_Desc.collisionGroup, shapes);
    if (shapes.empty())
        return;
    const bool twoWay = (m_Desc.flags & kClothCollisionTwoWay) && m_Desc.collisionResponseCoefficient > 0.0f;
    const float friction = std::clamp(m_Desc.friction, 0.0f, 1.0f);
    // A particle within the skin of a surface touches it (friction) without being pushed out.
    const float skin = radius * kContactSkin;
    for (size_t i = 0; i < m_Predicted.size(); ++i)
    {
        if (m_InverseMass[i] <= 0.0f)
            continue;
        for (const Shape* shape : shapes)
        {
            ClothContact contact;
            if (!SphereShapeContact(*shape, m_Predicted[i], radius + skin, contact))
                continue;
            Vector3f& p = m_Predicted[i];
            contact.depth -= skin;
            if (contact.depth > 0.0f)
                p += contact.normal * contact.depth;
            // Friction: the particle's slide over the surface, relative to the surface's
            // own motion, shortens by the friction coefficient.
            Actor& actor = shape->getActor();
            const Vector3f surface = actor.getPointVelocity(p) * h;
            Vector3f slide = (p - m_Positions[i]) - surface;
            slide -= contact.normal * Dot(slide, contact.normal);
            p -= slide * friction;
            if (twoWay && contact.depth > 0.0f && actor.isDynamic() && !actor.readBodyFlag(kBodyKinematic))
                actor.addForceAtPos(
                    contact.normal * (-contact.depth * m_Mass[i] / h * m_Desc.collisionResponseCoefficient),
                    p, kImpulse, true);
        }
    }
}

void Cloth::pullAttachedBodies(float h)
{
    // Two-way attachments: the edges leaving an attached particle pull its shape's body by
    // how far they are stretched, scaled by the attachment response.
    const float response = m_Desc.attachmentResponseCoefficient;
    if (response <= 0.0f)
        return;
    for (const Attachment& attachment : m_Attachments)
    {
        if (!(attachment.flags & kClothAttachmentTwoWay))
            continue;
        Actor& actor = attachment.shape->getActor();
        if (!actor.isDynamic() || actor.readBodyFlag(kBodyKinematic))
            continue;
        for (const Link& link : m_Stretch)
        {
            const bool aHeld = m_InverseMass[link.a] <= 0.0f, bHeld = m_InverseMass[link.b] <= 0.0f;
            if (aHeld == bHeld)
                continue;
            const uint32_t held = aHeld ? link.a : link.b, free = aHeld ? link.b : link.a;
            if (std::find(attachment.particles.begin(), attachment.particles.end(), held) ==
                attachment.particles.end())
                continue;
            const Vector3f d = m_Predicted[free] - m_Predicted[held];
            const float length = Magnitude(d);
            if (length <= link.rest || length < 1e-9f)
                continue;
            const Vector3f impulse = d * ((length - link.rest) / length * m_Mass[free] / h * response);
            actor.addForceAtPos(impulse, m_Predicted[held], kImpulse, true);
        }
    }
}

bool Cloth::tear()
{
    // The edge stretched furthest past the tear factor splits one of its particles: the
    // triangles round it on the far side of the plane across the edge take a new particle.
    const float factor = m_Desc.tearFactor;
    const Link* worst = nullptr;
    float worstRatio = factor;
    for (const Link& link : m_Stretch)
    {
        if (link.rest <= 0.0f)
            continue;
        const float ratio = Magnitude(m_Positions[link.b] - m_Positions[link.a]) / link.rest;
        if (ratio > worstRatio)
        {
            worstRatio = ratio;
            worst = &link;
        }
    }
    if (worst == nullptr || m_Positions.size() >= capacity())
        return false;
    const Link link = *worst;
    for (const auto& [split, toward] : {std::pair{link.a, link.b}, std::pair{link.b, link.a}})
    {
        const Vector3f origin = m_Positions[split];
        const Vector3f across = m_Positions[toward] - origin;
        std::vector<size_t> moving;
        size_t staying = 0;
        for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
        {
            const uint32_t* corner = &m_Triangles[t];
            if (corner[0] != split && corner[1] != split && corner[2] != split)
                continue;
            const Vector3f centre =
                (m_Positions[corner[0]] + m_Positions[corner[1]] + m_Positions[corner[2]]) / 3.0f;
            if (Dot(centre - origin, across) > 0.0f)
                moving.push_back(t);
            else
                ++staying;
        }
        if (moving.empty() || staying == 0)
            continue;
        const uint32_t added = static_cast<uint32_t>(m_Positions.size());
        m_Positions.push_back(m_Positions[split]);
        m_Velocities.push_back(m_Velocities[split]);
        m_Rest.push_back(m_Rest[split]);
        m_Normals.push_back(m_Normals[split]);
        m_Parents.push_back(split);
        m_Mass.push_back(m_Mass[split]);
        m_InverseMass.push_back(1.0f / m_Mass[split]);
        for (std::vector<Vector3f>* constrained : {&m_ConstrainPositions, &m_ConstrainNormals})
            if (constrained->size() == added)
                constrained->push_back((*constrained)[split]);
        if (m_ConstrainCoefficients.size() == size_t(added) * 4)
            for (int k = 0; k < 4; ++k)
                m_ConstrainCoefficients.push_back(m_ConstrainCoefficients[size_t(split) * 4 + k]);
        for (size_t t : moving)
            for (int k = 0; k < 3; ++k)
                if (m_Triangles[t + k] == split)
                    m_Triangles[t + k] = added;
        build();
        return true;
    }
    return false;
}

void Cloth::tearAttachments()
{
    // A tearable attachment lets go of a particle once an edge from it is stretched past
    // the attachment tear factor.
    for (size_t a = m_Attachments.size(); a-- > 0;)
    {
        if (!(m_Attachments[a].flags & kClothAttachmentTearable))
            continue;
        for (const Link& link : m_Stretch)
            for (uint32_t end : {link.a, link.b})
            {
                if (a >= m_Attachments.size() || link.rest <= 0.0f)
                    continue;
                Attachment& attachment = m_Attachments[a];
                const auto slot = std::find(attachment.particles.begin(), attachment.particles.end(), end);
                if (slot == attachment.particles.end())
                    continue;
                const float length = Magnitude(m_Positions[link.b] - m_Positions[link.a]);
                if (length > m_Desc.attachmentTearFactor * link.rest)
                    detach(a, size_t(slot - attachment.particles.begin()));
            }
    }
}

bool Cloth::shouldWake(SceneImpl& scene) const
{
    // A sleeping cloth wakes when a shape it hangs from moves, or when a body near it moves
    // faster than the sleep velocity.
    for (const Attachment& attachment : m_Attachments)
    {
        const Pose pose = attachment.shape->getGlobalPose();
        for (size_t k = 0; k < attachment.particles.size(); ++k)
            if (SqrMagnitude(pose.transformPoint(attachment.local[k]) -
                             m_Positions[attachment.particles[k]]) > 1e-8f)
                return true;
    }
    if (m_Desc.flags & kClothDisableCollision)
        return false;
    Bounds3 bounds;
    for (const Vector3f& p : m_Positions)
        bounds.include(p);
    const float radius = std::max(m_Desc.thickness, 1e-4f);
    bounds.min -= Vector3f(radius, radius, radius);
    bounds.max += Vector3f(radius, radius, radius);
    std::vector<const Shape*> shapes;
    GatherClothShapes(scene, bounds, m_Desc.collisionGroup, shapes);
    const float threshold = sleepVelocity();
    for (const Shape* shape : shapes)
    {
        const Actor& actor = shape->getActor();
        if (actor.isDynamic() && !actor.isSleeping() &&
            (SqrMagnitude(actor.getLinearVelocity()) > threshold * threshold ||
             SqrMagnitude(actor.getAngularVelocity()) > threshold * threshold))
            return true;
    }
    return false;
}

float Cloth::sleepVelocity() const
{
    // The descriptor's, else the SDK's.
    if (m_Desc.sleepLinearVelocity >= 0.0f)
        return m_Desc.sleepLinearVelocity;
    return std::sqrt(std::max(m_Scene->getPhysicsSDK().getParameter(kParamSleepLinearVelocitySquared), 0.0f));
}

void Cloth::updateSleep(float dt)
{
    // Asleep once every particle has stayed slower than the sleep velocity for the wake
    // counter's time.
    const float threshold = sleepVelocity();
    float fastest = 0.0f;
    for (const Vector3f& v : m_Velocities)
        fastest = std::max(fastest, SqrMagnitude(v));
    if (fastest >= threshold * threshold)
    {
        m_WakeCounter = m_Desc.wakeUpCounter > 0.0f ? m_Desc.wakeUpCounter : kDefaultWakeCounter;
        return;
    }
    m_WakeCounter -= dt;
    if (m_WakeCounter > 0.0f)
        return;
    m_WakeCounter = 0.0f;
    m_Sleeping = true;
    std::fill(m_Velocities.begin(), m_Velocities.end(), Vector3f());
}

} // namespace PhysicsKit
