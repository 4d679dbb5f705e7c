// SDK creation, parameters, memory routing, descriptor validity and the mesh objects.

#include "platform/physics-kit/CookedFormat.h"
#include "platform/physics-kit/KitInternal.h"

#include <LinearMath/btAlignedAllocator.h>
#include <LinearMath/btQuickprof.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PhysicsKit
{

namespace
{
// The one SDK, from its creation to its release; blocks go to its user allocator.
PhysicsSDK* g_SDK = nullptr;

// Every block carries a 16-byte header naming the allocator that made it (null: the C
// library), so blocks freed after the SDK went away still go back where they came from.
struct BlockHeader
{
    UserAllocator* allocator;
    void* base;
};
static_assert(sizeof(BlockHeader) <= 16, "the block header fits its 16 bytes");

void* RoutedAllocFrom(UserAllocator* allocator, size_t size, int alignment)
{
    if (alignment < 16)
        alignment = 16;
    const size_t total = size + static_cast<size_t>(alignment) + 16;
    void* base = allocator ? allocator->malloc(total, __FILE__, __LINE__) : std::malloc(total);
    if (!base)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(base) + 16;
    start = (start + static_cast<uintptr_t>(alignment) - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(start - 16);
    header->allocator = allocator;
    header->base = base;
    return reinterpret_cast<void*>(start);
}

void* RoutedAlloc(size_t size, int alignment)
{
    return RoutedAllocFrom(g_SDK != nullptr ? g_SDK->getUserAllocator() : nullptr, size, alignment);
}

void RoutedFree(void* memory)
{
    if (!memory)
        return;
    BlockHeader* header = reinterpret_cast<BlockHeader*>(static_cast<char*>(memory) - 16);
    if (header->allocator)
        header->allocator->free(header->base);
    else
        std::free(header->base);
}

void* BulletAlignedAlloc(size_t size, int alignment)
{
    return RoutedAlloc(size, alignment);
}
void BulletAlignedFree(void* memory)
{
    RoutedFree(memory);
}
void* BulletAlloc(size_t size)
{
    return RoutedAlloc(size, 16);
}

void EnterNoProfileZone(const char*) {}
void LeaveNoProfileZone() {}

void DefaultParameters(float* p)
{
    std::fill(p, p + kParameterCount, 0.0f);
    p[kParamSkinWidth] = 0.025f;
    p[kParamSleepLinearVelocitySquared] = 0.15f * 0.15f;
    p[kParamSleepAngularVelocitySquared] = 0.14f * 0.14f;
    p[kParamBounceThreshold] = -2.0f;
    p[kParamDynamicFrictionScaling] = 1.0f;
    p[kParamStaticFrictionScaling] = 1.0f;
    p[kParamMaxAngularVelocity] = 7.0f;
    p[kParamCCDEpsilon] = 0.01f;
}
} // namespace

void* KitObject::operator new(size_t size)
{
    void* memory = RoutedAlloc(size, 16);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void KitObject::operator delete(void* memory)
{
    RoutedFree(memory);
}

// ---------------------------------------------------------------------------------------
// Helpers

bool IsFinite(float f)
{
    return std::isfinite(f);
}
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsUnit(const Vector3f& v, float tolerance)
{
    return IsFinite(v) && std::fabs(Magnitude(v) - 1.0f) <= tolerance;
}

void KitReport(int code, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (g_SDK)
        g_SDK->report(code, buffer);
}

void PhysicsSDK::report(int code, const char* message) const
{
    if (m_Output)
        m_Output->reportError(code, message, "PhysicsKit", 0);
}

Vector3f Pose::rotate(const Vector3f& v) const
{
    return FromBt(quatRotate(ToBt(rotation), ToBt(v)));
}
Vector3f Pose::transformPoint(const Vector3f& p) const
{
    return rotate(p) + position;
}
Pose Pose::inverse() const
{
    return FromBt(ToBt(*this).inverse());
}
Pose Pose::operator*(const Pose& o) const
{
    return FromBt(ToBt(*this) * ToBt(o));
}
bool Pose::isFinite() const
{
    return IsFinite(position) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
           std::isfinite(rotation.z) && std::isfinite(rotation.w);
}

void Bounds3::include(const Vector3f& p)
{
    min = Min(min, p);
    max = Max(max, p);
}

// ---------------------------------------------------------------------------------------
// Descriptor validity

bool SceneDesc::isValid() const
{
    if (!IsFinite(gravity) || !(maxTimestep > 0.0f) || maxIter == 0)
        return false;
    // kSceneSimulateSeparateThread is accepted but has no effect: the kit runs no threads
    // and every scene steps on the thread that calls simulate.
    return timeStepMethod == kTimeStepFixed || timeStepMethod == kTimeStepVariable;
}

bool MaterialDesc::isValid() const
{
    if (!(dynamicFriction >= 0.0f) || !(staticFriction >= 0.0f) ||
        !(restitution >= 0.0f && restitution <= 1.0f))
        return false;
    if (!(dynamicFrictionV >= 0.0f) || !(staticFrictionV >= 0.0f))
        return false;
    if ((flags & kMaterialAnisotropic) && !IsUnit(dirOfAnisotropy, 1e-3f))
        return false;
    return frictionCombineMode >= kCombineAverage && frictionCombineMode <= kCombineMax &&
           restitutionCombineMode >= kCombineAverage && restitutionCombineMode <= kCombineMax;
}

bool BodyDesc::isValid() const
{
    if (!massLocalPose.isFinite() || !IsFinite(massSpaceInertia) || !IsFinite(linearVelocity) ||
        !IsFinite(angularVelocity))
        return false;
    if (!(mass >= 0.0f) || !(wakeUpCounter >= 0.0f) || !(linearDamping >= 0.0f) || !(angularDamping >= 0.0f))
        return false;
    if (massSpaceInertia.x < 0.0f || massSpaceInertia.y < 0.0f || massSpaceInertia.z < 0.0f)
        return false;
    if (!(CCDMotionThreshold >= 0.0f) || solverIterationCount < 1 || solverIterationCount > 255)
        return false;
    // Mass and inertia come together or not at all.
    const bool hasInertia =
        massSpaceInertia.x > 0.0f || massSpaceInertia.y > 0.0f || massSpaceInertia.z > 0.0f;
    if (hasInertia && mass <= 0.0f)
        return false;
    return true;
}

bool ShapeDesc::isValid() const
{
    if (!localPose.isFinite() || group >= 32)
        return false;
    if (!(density > 0.0f) || !std::isfinite(mass) || !std::isfinite(skinWidth))
        return false;
    if (skinWidth != -1.0f && skinWidth < 0.0f)
        return false;
    return true;
}

bool BoxShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && IsFinite(dimensions) && dimensions.x >= 0.0f && dimensions.y >= 0.0f &&
           dimensions.z >= 0.0f;
}

bool SphereShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && std::isfinite(radius) && radius > 0.0f;
}

bool CapsuleShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && std::isfinite(radius) && radius > 0.0f && std::isfinite(height) &&
           height >= 0.0f;
}

bool PlaneShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && IsUnit(normal, 1e-3f) && std::isfinite(d);
}

bool ConvexShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && meshData != nullptr;
}

bool TriangleMeshShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && meshData != nullptr;
}

bool HeightFieldShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && heightField != nullptr && std::isfinite(heightScale) &&
           heightScale > 0.0f && std::isfinite(rowScale) && rowScale != 0.0f && std::isfinite(columnScale) &&
           columnScale != 0.0f;
}

bool TireFunctionDesc::isValid() const
{
    return std::isfinite(extremumSlip) && std::isfinite(asymptoteSlip) && std::isfinite(extremumValue) &&
           std::isfinite(asymptoteValue) && std::isfinite(stiffnessFactor) && extremumSlip > 0.0f &&
           extremumSlip < asymptoteSlip && extremumValue > 0.0f && asymptoteValue > 0.0f &&
           stiffnessFactor >= 0.0f;
}

float TireFunctionDesc::hermiteEval(float slip) const
{
    // Cubic rise to the extremum, cubic blend to the asymptote, flat after it.
    const float s = std::fabs(slip);
    const float sign = slip < 0.0f ? -1.0f : 1.0f;
    float value;
    if (s < extremumSlip)
    {
        const float t = s / extremumSlip;
        value = extremumValue * (t * (3.0f - 2.0f * t) * 0.5f + t * 0.5f);
    }
    else if (s < asymptoteSlip)
    {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        const float h = t * t * (3.0f - 2.0f * t);
        value = extremumValue + (asymptoteValue - extremumValue) * h;
    }
    else
        value = asymptoteValue;
    return sign * value * stiffnessFactor;
}

bool WheelShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && std::isfinite(radius) && radius > 0.0f &&
           std::isfinite(suspensionTravel) && suspensionTravel >= 0.0f && std::isfinite(inverseWheelMass) &&
           inverseWheelMass > 0.0f && std::isfinite(suspension.spring) && suspension.spring >= 0.0f &&
           std::isfinite(suspension.damper) && suspension.damper >= 0.0f &&
           std::isfinite(suspension.targetValue) && longitudalTireForceFunction.isValid() &&
           lateralTireForceFunction.isValid() && std::isfinite(motorTorque) && std::isfinite(brakeTorque) &&
           brakeTorque >= 0.0f && std::isfinite(steerAngle);
}

bool ActorDesc::isValid() const
{
    if (!globalPose.isFinite() || !(density >= 0.0f))
        return false;
    for (const ShapeDesc* shape : shapes)
        if (!shape || !shape->isValid())
            return false;
    if (!body)
        return true;
    if (!body->isValid())
        return false;
    for (const ShapeDesc* shape : shapes)
        if (shape->type == kShapePlane || shape->type == kShapeHeightField)
            return false; // planes and height fields are static only
    // A dynamic actor needs a mass: given, or from solid shapes with a density.
    if (body->mass > 0.0f || (body->flags & kBodyKinematic))
        return true;
    for (const ShapeDesc* shape : shapes)
        if (!(shape->shapeFlags & kShapeTriggerEnable) && shape->type != kShapeWheel &&
            shape->type != kShapeMesh)
            return density > 0.0f || shape->density > 0.0f;
    return false;
}

static bool IsFrameValid(const Vector3f& axis, const Vector3f& normal)
{
    return IsUnit(axis, 0.1f) && IsUnit(normal, 0.1f) && std::fabs(Dot(axis, normal)) <= 0.1f;
}

bool JointDesc::isValid() const
{
    if (actor[0] == actor[1])
        return false; // two distinct actors, and not both the world
    for (int i = 0; i < 2; ++i)
    {
        if (actor[i] && !actor[i]->isDynamic())
            return false;
        if (!IsFrameValid(localAxis[i], localNormal[i]) || !IsFinite(localAnchor[i]))
            return false;
    }
    if (actor[0] && actor[1] && &actor[0]->getScene() != &actor[1]->getScene())
        return false;
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f))
        return false;
    return solverExtrapolationFactor >= 0.5f && solverExtrapolationFactor <= 2.0f;
}

void JointDesc::setGlobalAnchor(const Vector3f& worldAnchor)
{
    for (int i = 0; i < 2; ++i)
        localAnchor[i] =
            actor[i] ? actor[i]->getGlobalPose().inverse().transformPoint(worldAnchor) : worldAnchor;
}

void JointDesc::setGlobalAxis(const Vector3f& worldAxis)
{
    Vector3f axis = worldAxis;
    Vector3f normal = OrthoNormalVector(axis);
    OrthoNormalize(axis, normal);
    for (int i = 0; i < 2; ++i)
    {
        if (actor[i])
        {
            const Pose inverse = actor[i]->getGlobalPose().inverse();
            localAxis[i] = inverse.rotate(axis);
            localNormal[i] = inverse.rotate(normal);
        }
        else
        {
            localAxis[i] = axis;
            localNormal[i] = normal;
        }
    }
}

static bool IsLimitValid(const JointLimitDesc& l)
{
    return std::isfinite(l.value) && l.restitution >= 0.0f && l.restitution <= 1.0f && l.hardness >= 0.0f &&
           l.hardness <= 1.0f;
}

bool RevoluteJointDesc::isValid() const
{
    if (!JointDesc::isValid())
        return false;
    if (!IsLimitValid(limit.low) || !IsLimitValid(limit.high) || limit.low.value > limit.high.value)
        return false;
    if (!(motor.maxForce >= 0.0f) || std::isnan(motor.velTarget))
        return false;
    if (!(spring.spring >= 0.0f) || !(spring.damper >= 0.0f) || !std::isfinite(spring.targetValue))
        return false;
    return projectionDistance >= 0.0f && projectionAngle >= 0.02f;
}

bool DistanceJointDesc::isValid() const
{
    if (!JointDesc::isValid())
        return false;
    if (!(minDistance >= 0.0f) || !(maxDistance >= 0.0f) || !(spring.spring >= 0.0f) ||
        !(spring.damper >= 0.0f))
        return false;
    const uint32_t both = kDistanceMaxEnabled | kDistanceMinEnabled;
    if ((flags & both) == both && maxDistance < minDistance)
        return false;
    return true;
}

static bool IsSoftLimitValid(const JointLimitSoftDesc& l)
{
    return std::isfinite(l.value) && l.restitution >= 0.0f && l.restitution <= 1.0f && l.spring >= 0.0f &&
           l.damping >= 0.0f;
}

static bool IsDriveValid(const JointDriveDesc& d)
{
    return d.spring >= 0.0f && d.damping >= 0.0f && d.forceLimit >= 0.0f;
}

bool D6JointDesc::isValid() const
{
    if (!JointDesc::isValid())
        return false;
    const int motions[6] = {xMotion, yMotion, zMotion, swing1Motion, swing2Motion, twistMotion};
    for (int m : motions)
        if (m < kD6Locked || m > kD6Free)
            return false;
    if (!IsSoftLimitValid(linearLimit) || !IsSoftLimitValid(swing1Limit) || !IsSoftLimitValid(swing2Limit) ||
        !IsSoftLimitValid(twistLimit.low) || !IsSoftLimitValid(twistLimit.high))
        return false;
    const JointDriveDesc* drives[6] = {&xDrive, &yDrive, &zDrive, &swingDrive, &twistDrive, &slerpDrive};
    for (const JointDriveDesc* d : drives)
        if (!IsDriveValid(*d))
            return false;
    const float pi = 3.14159265f;
    if ((flags & kD6SlerpDrive) &&
        (swing1Motion == kD6Locked || swing2Motion == kD6Locked || twistMotion == kD6Locked))
        return false;
    if (swing1Motion == kD6Limited && !(swing1Limit.value >= 0.0f && swing1Limit.value <= pi))
        return false;
    if (swing2Motion == kD6Limited && !(swing2Limit.value >= 0.0f && swing2Limit.value <= pi))
        return false;
    if (twistMotion == kD6Limited && !(twistLimit.low.value >= -pi && twistLimit.high.value <= pi &&
                                       twistLimit.low.value <= twistLimit.high.value))
        return false;
    if (swing1Motion == kD6Limited && swing2Motion == kD6Free && swing1Limit.value > pi * 0.5f)
        return false;
    if (swing2Motion == kD6Limited && swing1Motion == kD6Free && swing2Limit.value > pi * 0.5f)
        return false;
    if ((flags & kD6GearEnabled) && twistMotion == kD6Locked)
        return false;
    return projectionDistance >= 0.0f && projectionAngle >= 0.0f;
}

bool SimpleTriangleMesh::isValid() const
{
    if (numVertices == 0 || !points || pointStrideBytes < 12)
        return false;
    if (numTriangles > 0)
    {
        if (!triangles)
            return false;
        const uint32_t indexSize = (flags & kMesh16BitIndices) ? 2 : 4;
        if (triangleStrideBytes < 3 * indexSize)
            return false;
        if (indexSize == 2 && numVertices > 0xFFFF)
            return false;
    }
    return true;
}

bool HeightFieldDesc::isValid() const
{
    const bool hasSamples = format == kHeightFieldS16TM ? packedSamples != nullptr && sampleStride >= 4
                                                        : format == kHeightFieldHeights && samples != nullptr;
    return nbRows >= 2 && nbColumns >= 2 && hasSamples && std::isfinite(thickness);
}

bool ClothDesc::isValid() const
{
    if (!clothMesh || !globalPose.isFinite())
        return false;
    if (!(thickness >= 0.0f) || !(selfCollisionThickness >= 0.0f) || !(density > 0.0f))
        return false;
    if (!(bendingStiffness >= 0.0f && bendingStiffness <= 1.0f) ||
        !(stretchingStiffness > 0.0f && stretchingStiffness <= 1.0f))
        return false;
    if (!(dampingCoefficient >= 0.0f && dampingCoefficient <= 1.0f) ||
        !(friction >= 0.0f && friction <= 1.0f))
        return false;
    if (!(pressure >= 0.0f) || !(tearFactor > 1.0f) || !(attachmentTearFactor > 1.0f))
        return false;
    if (!(collisionResponseCoefficient >= 0.0f) ||
        !(attachmentResponseCoefficient >= 0.0f && attachmentResponseCoefficient <= 1.0f))
        return false;
    if (solverIterations < 1 || !IsFinite(externalAcceleration) || !(relativeGridSpacing >= 0.01f))
        return false;
    if ((flags & kClothTearable) && !clothMesh->isTearable())
        return false;
    return true;
}

bool CapsuleControllerDesc::isValid() const
{
    for (double p : position)
        if (!std::isfinite(p))
            return false;
    return std::isfinite(radius) && radius > 0.0f && std::isfinite(height) && height > 0.0f &&
           std::isfinite(skinWidth) && skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f &&
           std::isfinite(slopeLimit) && slopeLimit >= 0.0f && slopeLimit <= 1.0f &&
           upDirection == Vector3f(0, 1, 0);
}

// ---------------------------------------------------------------------------------------
// SDK

PhysicsSDK* CreatePhysicsSDK(uint32_t version, UserAllocator* allocator, UserOutputStream* outputStream,
                             const SDKDesc& desc)
{
    if (version != kSDKVersion || !allocator)
    {
        if (outputStream)
            outputStream->reportError(kErrorInvalidParameter,
                                      version != kSDKVersion ? "SDK version mismatch" : "no user allocator",
                                      "PhysicsKit", 0);
        return nullptr;
    }
    if (g_SDK)
    {
        if (outputStream)
            outputStream->reportError(kErrorInvalidOperation, "a physics SDK exists already", "PhysicsKit",
                                      0);
        return nullptr;
    }
    // Bullet's blocks take the same route (setting the same hooks again changes nothing).
    btAlignedAllocSetCustomAligned(BulletAlignedAlloc, BulletAlignedFree);
    btAlignedAllocSetCustom(BulletAlloc, BulletAlignedFree);
    // Bullet's profile zones are not timed: nothing reads its profile, and each zone of a step
    // or a query read the clock on entry and on exit.
    btSetCustomEnterProfileZoneFunc(&EnterNoProfileZone);
    btSetCustomLeaveProfileZoneFunc(&LeaveNoProfileZone);
    void* memory = RoutedAllocFrom(allocator, sizeof(PhysicsSDK), alignof(PhysicsSDK));
    if (!memory)
        throw std::bad_alloc();
    PhysicsSDK* sdk = ::new (memory) PhysicsSDK();
    sdk->m_Allocator = allocator;
    sdk->m_Output = outputStream;
    sdk->m_Desc = desc;
    DefaultParameters(sdk->m_Parameters);
    // The wake counter runs out after this long below the sleep velocities.
    gDeactivationTime = kDefaultWakeCounter;
    g_SDK = sdk;
    return sdk;
}

void ReleasePhysicsSDK(PhysicsSDK& sdk)
{
    delete &sdk;
    g_SDK = nullptr;
}

PhysicsSDK* GetPhysicsSDK()
{
    return g_SDK;
}

template <class T> static void Forget(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

PhysicsSDK::~PhysicsSDK()
{
    while (!m_Scenes.empty())
        releaseScene(*m_Scenes.back());
    for (TriangleMesh* mesh : m_TriangleMeshes)
        delete mesh;
    for (ConvexMesh* mesh : m_ConvexMeshes)
        delete mesh;
    for (HeightField* field : m_HeightFields)
        delete field;
    for (ClothMesh* mesh : m_ClothMeshes)
        delete mesh;
    for (CCDSkeleton* skeleton : m_Skeletons)
        delete skeleton;
}

bool PhysicsSDK::setParameter(int parameter, float value)
{
    if (parameter < 0 || parameter >= kParameterCount)
    {
        KitReport(kErrorInvalidParameter, "setParameter: unknown parameter %d", parameter);
        return false;
    }
    if (!std::isfinite(value))
    {
        KitReport(kErrorInvalidParameter, "setParameter: parameter %d must be finite", parameter);
        return false;
    }
    bool valid = true;
    switch (parameter)
    {
    case kParamSkinWidth:
    case kParamSleepLinearVelocitySquared:
    case kParamSleepAngularVelocitySquared:
        valid = value >= 0.0f;
        break;
    case kParamBounceThreshold:
        valid = value <= 0.0f;
        break;
    case kParamMaxAngularVelocity:
        valid = value > 0.0f;
        break;
    default:
        break;
    }
    if (!valid)
    {
        KitReport(kErrorInvalidParameter, "setParameter: value %g out of range for parameter %d", value,
                  parameter);
        return false;
    }
    m_Parameters[parameter] = value;
    return true;
}

float PhysicsSDK::getParameter(int parameter) const
{
    if (parameter < 0 || parameter >= kParameterCount)
    {
        KitReport(kErrorInvalidParameter, "getParameter: unknown parameter %d", parameter);
        return 0.0f;
    }
    return m_Parameters[parameter];
}

Scene* PhysicsSDK::createScene(const SceneDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "createScene: invalid scene descriptor");
        return nullptr;
    }
    Scene* scene = new Scene();
    scene->m_SDK = this;
    scene->m_Flags = desc.flags;
    scene->m_MaxTimestep = desc.maxTimestep;
    scene->m_MaxIter = desc.maxIter;
    scene->m_Method = desc.timeStepMethod;
    scene->m_TriggerReport = desc.userTriggerReport;
    scene->m_ContactReport = desc.userContactReport;
    scene->m_Notify = desc.userNotify;
    for (uint32_t& row : scene->m_GroupCollision)
        row = 0xFFFFFFFFu;
    scene->m_Impl = new SceneImpl(*scene);
    scene->setGravity(desc.gravity);
    MaterialDesc defaultMaterial;
    defaultMaterial.dynamicFriction = 0.5f;
    defaultMaterial.staticFriction = 0.5f;
    scene->createMaterial(defaultMaterial);
    m_Scenes.push_back(scene);
    return scene;
}

void PhysicsSDK::releaseScene(Scene& scene)
{
    m_Scenes.erase(std::remove(m_Scenes.begin(), m_Scenes.end(), &scene), m_Scenes.end());
    delete &scene;
}

TriangleMesh::~TriangleMesh()
{
    delete m_Bvh;
    delete m_Array;
}

TriangleMesh* PhysicsSDK::createTriangleMesh(const Stream& stream)
{
    Expected<CookedMesh> read = ReadCookedMesh(stream, kCookedTriangleMeshTag);
    if (!read)
    {
        KitReport(kErrorInvalidParameter, "createTriangleMesh: the stream holds no cooked triangle mesh (%s)",
                  read.Error().c_str());
        return nullptr;
    }
    CookedMesh& cooked = *read;
    if (cooked.indices.empty())
    {
        KitReport(kErrorInvalidParameter, "createTriangleMesh: the mesh has no triangles");
        return nullptr;
    }
    TriangleMesh* mesh = new TriangleMesh();
    mesh->m_Vertices = std::move(cooked.vertices);
    mesh->m_Indices = std::move(cooked.indices);
    mesh->m_SixteenBit = cooked.sixteenBit;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->m_Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->m_Vertices.data());
    part.m_vertexStride = sizeof(Vector3f);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->m_Array = new btTriangleIndexVertexArray();
    mesh->m_Array->addIndexedMesh(part, PHY_INTEGER);
    mesh->m_Bvh = new btBvhTriangleMeshShape(mesh->m_Array, true, true);
    m_TriangleMeshes.push_back(mesh);
    return mesh;
}

void PhysicsSDK::releaseTriangleMesh(TriangleMesh& mesh)
{
    if (mesh.m_References > 0)
    {
        KitReport(kErrorInvalidOperation, "releaseTriangleMesh: the mesh is still used by %u shapes",
                  mesh.m_References);
        return;
    }
    Forget(m_TriangleMeshes, &mesh);
    delete &mesh;
}

ConvexMesh* PhysicsSDK::createConvexMesh(const Stream& stream)
{
    Expected<CookedMesh> read = ReadCookedMesh(stream, kCookedConvexTag);
    if (!read || read->vertices.empty())
    {
        KitReport(kErrorInvalidParameter, "createConvexMesh: the stream holds no cooked convex mesh (%s)",
                  read ? "no vertices" : read.Error().c_str());
        return nullptr;
    }
    CookedMesh& cooked = *read;
    ConvexMesh* mesh = new ConvexMesh();
    mesh->m_Vertices = std::move(cooked.vertices);
    mesh->m_Indices = std::move(cooked.indices);
    m_ConvexMeshes.push_back(mesh);
    return mesh;
}

void PhysicsSDK::releaseConvexMesh(ConvexMesh& mesh)
{
    if (mesh.m_References > 0)
    {
        KitReport(kErrorInvalidOperation, "releaseConvexMesh: the mesh is still used by %u shapes",
                  mesh.m_References);
        return;
    }
    Forget(m_ConvexMeshes, &mesh);
    delete &mesh;
}

ClothMesh* PhysicsSDK::createClothMesh(const Stream& stream)
{
    Expected<CookedMesh> read = ReadCookedMesh(stream, kCookedClothTag);
    if (!read || read->indices.empty())
    {
        KitReport(kErrorInvalidParameter, "createClothMesh: the stream holds no cooked cloth mesh (%s)",
                  read ? "no triangles" : read.Error().c_str());
        return nullptr;
    }
    CookedMesh& cooked = *read;
    ClothMesh* mesh = new ClothMesh();
    mesh->m_Vertices = std::move(cooked.vertices);
    mesh->m_Indices = std::move(cooked.indices);
    mesh->m_Tearable = (cooked.flags & kClothMeshTearable) != 0;
    m_ClothMeshes.push_back(mesh);
    return mesh;
}

void PhysicsSDK::releaseClothMesh(ClothMesh& mesh)
{
    if (mesh.m_References > 0)
    {
        KitReport(kErrorInvalidOperation, "releaseClothMesh: the mesh is still used by %u cloths",
                  mesh.m_References);
        return;
    }
    Forget(m_ClothMeshes, &mesh);
    delete &mesh;
}

float HeightField::getHeight(uint32_t row, uint32_t column) const
{
    if (row >= m_Rows || column >= m_Columns)
        return 0.0f;
    return m_Samples[column * m_Rows + row];
}

uint8_t HeightField::getMaterialIndex0(uint32_t row, uint32_t column) const
{
    if (row >= m_Rows || column >= m_Columns || m_Materials0.empty())
        return 0;
    return m_Materials0[column * m_Rows + row];
}

bool HeightField::loadFromDesc(const HeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "loadFromDesc: invalid height-field descriptor");
        return false;
    }
    const bool packed = desc.format == kHeightFieldS16TM;
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    const size_t count = static_cast<size_t>(desc.nbRows) * desc.nbColumns;
    m_Samples.resize(count);
    m_Materials0.assign(packed ? count : 0, 0);
    const auto* bytes = static_cast<const uint8_t*>(desc.packedSamples);
    m_SplitAlongMainDiagonal = false;
    if (packed && count > 0)
    {
        uint32_t first = 0;
        std::memcpy(&first, bytes, 4);
        m_SplitAlongMainDiagonal = (first & kHeightFieldTessellationBit) != 0;
    }
    for (uint32_t row = 0; row < desc.nbRows; ++row)
        for (uint32_t column = 0; column < desc.nbColumns; ++column)
        {
            const size_t source = static_cast<size_t>(row) * desc.nbColumns + column;
            const size_t target = static_cast<size_t>(column) * desc.nbRows + row;
            int16_t h = 0;
            if (packed)
            {
                uint32_t sample = 0;
                std::memcpy(&sample, bytes + source * desc.sampleStride, 4);
                h = static_cast<int16_t>(sample & 0xFFFFu);
                m_Materials0[target] = static_cast<uint8_t>((sample >> 16) & 0x7Fu);
            }
            else
                h = desc.samples[source];
            m_Samples[target] = h;
            m_Min = source == 0 ? h : std::min(m_Min, h);
            m_Max = source == 0 ? h : std::max(m_Max, h);
        }
    return true;
}

HeightField* PhysicsSDK::createHeightField(const HeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        KitReport(kErrorInvalidParameter, "createHeightField: invalid height-field descriptor");
        return nullptr;
    }
    HeightField* field = new HeightField();
    (void)field->loadFromDesc(desc);
    m_HeightFields.push_back(field);
    return field;
}

void PhysicsSDK::releaseHeightField(HeightField& heightField)
{
    if (heightField.m_References > 0)
    {
        KitReport(kErrorInvalidOperation, "releaseHeightField: the height field is still used by %u shapes",
                  heightField.m_References);
        return;
    }
    Forget(m_HeightFields, &heightField);
    delete &heightField;
}

CCDSkeleton* PhysicsSDK::createCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    if (!mesh.isValid())
    {
        KitReport(kErrorInvalidParameter, "createCCDSkeleton: invalid mesh");
        return nullptr;
    }
    CCDSkeleton* skeleton = new CCDSkeleton();
    Vector3f centre;
    for (uint32_t i = 0; i < mesh.numVertices; ++i)
    {
        Vector3f p;
        std::memcpy(&p, static_cast<const char*>(mesh.points) + i * mesh.pointStrideBytes, sizeof(p));
        skeleton->m_Points.push_back(p);
        centre += p;
    }
    centre /= static_cast<float>(mesh.numVertices);
    // The swept sphere fits inside the skeleton: the smallest distance from its centre.
    float radius = kMaxReal;
    for (const Vector3f& p : skeleton->m_Points)
        radius = std::min(radius, Magnitude(p - centre));
    skeleton->m_Radius = radius;
    m_Skeletons.push_back(skeleton);
    return skeleton;
}

void PhysicsSDK::releaseCCDSkeleton(CCDSkeleton& skeleton)
{
    Forget(m_Skeletons, &skeleton);
    delete &skeleton;
}

} // namespace PhysicsKit
