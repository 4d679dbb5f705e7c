#pragma once
// The 3D physics kit: SDK, scenes, actors, shapes, materials, joints, ray and bounds
// queries, step reports, mesh cooking, character controllers and cloth descriptors, built
// on Bullet (single precision) underneath. The physics components hold plain pointers to
// kit objects; the kit owns their memory and releases them through its release calls.
//
// Numbering follows what the physics components store and pass: body flags, shape flags,
// pair report flags, trigger status, force modes, joint kinds, six-degree motions, drive
// bits and SDK parameter numbers below are part of the interface and never change.
//
// Threads: the kit runs none. A scene steps on the thread that calls simulate, and every
// report (trigger, contact, joint break, controller hit) is called on the thread that
// calls fetchResults or move, while that call is under way.
//
// Invalid descriptors create nothing (null) and report through the SDK's output stream;
// each descriptor's isValid() tells the same answer up front.

#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PhysicsKit
{

constexpr uint32_t kSDKVersion = 0x02080300;
constexpr float kMaxReal = 3.4028235e38f;
// One step below 0.4: the wake counter the components give a woken body, in seconds.
constexpr float kDefaultWakeCounter = 0.39999998f;

// Error codes handed to UserOutputStream::reportError.
enum ErrorCode : int
{
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
    kErrorInternal = 4,
    kErrorDebugInfo = 205,
    kErrorDebugWarning = 206,
};

// SDK parameters by number. Unlisted numbers below kParameterCount are stored and read
// back without any effect on the simulation.
enum Parameter : int
{
    kParamSkinWidth = 1,                   // contact offset, metres (default 0.025)
    kParamSleepLinearVelocitySquared = 2,  // (m/s)^2, default 0.0225
    kParamSleepAngularVelocitySquared = 3, // (rad/s)^2, default 0.0196
    kParamBounceThreshold = 4,             // negative speed, default -2: slower hits do not bounce
    kParamDynamicFrictionScaling = 5,
    kParamStaticFrictionScaling = 6,
    kParamMaxAngularVelocity = 7, // rad/s, default 7, for bodies without their own limit
    kParamContinuousCD = 8,       // non-zero: motion thresholds of CCD skeletons are honoured
    kParamCCDEpsilon = 73,
    kParamAsynchronousMeshCreation = 98,
    kParameterCount = 128,
};

enum BodyFlag : uint32_t
{
    kBodyDisableGravity = 0x1,
    kBodyFrozenPosX = 0x2,
    kBodyFrozenPosY = 0x4,
    kBodyFrozenPosZ = 0x8,
    kBodyFrozenRotX = 0x10,
    kBodyFrozenRotY = 0x20,
    kBodyFrozenRotZ = 0x40,
    kBodyFrozen = 0x7E,
    kBodyKinematic = 0x80,
    kBodyVisualization = 0x100,
    kBodyEnergySleepTest = 0x800,
};

enum ShapeFlag : uint32_t
{
    kShapeTriggerOnEnter = 0x1,
    kShapeTriggerOnLeave = 0x2,
    kShapeTriggerOnStay = 0x4,
    kShapeTriggerEnable = 0x7,
    kShapeDisableRaycasting = 0x40,
    kShapeDynamicDynamicCCD = 0x2000,
};

enum ShapeType : int
{
    kShapePlane = 0,
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeWheel = 4,
    kShapeConvex = 5,
    kShapeMesh = 6,
    kShapeHeightField = 7,
};

// Which shapes a query considers.
enum ShapesType : int
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

enum ContactPairFlag : uint32_t
{
    kNotifyOnStartTouch = 0x2,
    kNotifyOnEndTouch = 0x4,
    kNotifyOnTouch = 0x8,
};

enum TriggerStatus : uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
};

enum ForceMode : int
{
    kForce = 0,                // mass * distance / time^2, applied over the step
    kImpulse = 1,              // mass * distance / time, applied at once
    kVelocityChange = 2,       // distance / time, ignores mass
    kSmoothImpulse = 3,        // an impulse spread over the step
    kSmoothVelocityChange = 4, // a velocity change spread over the step
    kAcceleration = 5,         // distance / time^2, ignores mass
};

enum CombineMode : int
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlag : uint32_t
{
    kMaterialAnisotropic = 0x1,
    kMaterialDisableFriction = 0x10,
};

enum MeshShapeFlag : uint32_t
{
    kMeshSmoothSphereCollisions = 0x1,
};

enum CapsuleFlag : uint32_t
{
    kCapsuleSwept = 0x1,
};

enum JointType : int
{
    kJointRevolute = 1,
    kJointDistance = 6,
    kJointD6 = 9,
};

enum JointState : int
{
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};

enum JointFlag : uint32_t
{
    kJointCollisionEnabled = 0x1,
    kJointVisualization = 0x2,
};

enum RevoluteJointFlag : uint32_t
{
    kRevoluteLimitEnabled = 0x1,
    kRevoluteMotorEnabled = 0x2,
    kRevoluteSpringEnabled = 0x4,
};

enum DistanceJointFlag : uint32_t
{
    kDistanceMaxEnabled = 0x1,
    kDistanceMinEnabled = 0x2,
    kDistanceSpringEnabled = 0x4,
};

enum D6Motion : int
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2,
};

enum D6DriveType : uint32_t
{
    kD6DrivePosition = 0x1,
    kD6DriveVelocity = 0x2,
};

enum D6JointFlag : uint32_t
{
    kD6SlerpDrive = 0x1,
    kD6GearEnabled = 0x2,
};

enum CookedMeshFlag : uint32_t
{
    kMeshFlipNormals = 0x1,
    kMesh16BitIndices = 0x2,
    kConvexComputeConvex = 0x4,
};

enum ClothFlag : uint32_t
{
    kClothPressure = 0x1,
    kClothStatic = 0x2,
    kClothDisableCollision = 0x4,
    kClothSelfCollision = 0x8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    kClothCollisionTwoWay = 0x200,
    kClothTearable = 0x1000,
};

// How a cloth hangs from a shape (Cloth::attachToShape).
enum ClothAttachmentFlag : uint32_t
{
    kClothAttachmentTwoWay = 0x1,
    kClothAttachmentTearable = 0x2,
};

enum ControllerCollisionFlag : uint32_t
{
    kCollisionSides = 0x1,
    kCollisionUp = 0x2,
    kCollisionDown = 0x4,
};

// A rigid transform: rotation then translation.
struct Pose
{
    Quaternionf rotation;
    Vector3f position;

    Vector3f transformPoint(const Vector3f& p) const;
    Vector3f rotate(const Vector3f& v) const;
    Pose inverse() const;
    Pose operator*(const Pose& o) const; // this after o
    [[nodiscard]] bool isFinite() const;
};

struct Bounds3
{
    Vector3f min = Vector3f(kMaxReal, kMaxReal, kMaxReal);
    Vector3f max = Vector3f(-kMaxReal, -kMaxReal, -kMaxReal);
    [[nodiscard]] bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void include(const Vector3f& p);
};

struct Ray
{
    Vector3f origin;
    Vector3f direction; // unit length
};

class Actor;
class Shape;
class Scene;
class Joint;
class Cloth;
class ClothMesh;
class Controller;
class TriangleMesh;
class ConvexMesh;
class HeightField;
class CCDSkeleton;
class PhysicsSDK;

// ---------------------------------------------------------------------------------------
// Callbacks the engine gives the kit

class UserAllocator
{
public:
    virtual ~UserAllocator() = default;
    // Every allocation must be 16-byte aligned.
    virtual void* malloc(size_t size, const char* file, int line) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
};

class UserOutputStream
{
public:
    virtual ~UserOutputStream() = default;
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
    // 0 continues.
    virtual int reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

// Byte stream of the cooking and mesh-creation calls. Values are in the machine's order.
class Stream
{
public:
    virtual ~Stream() = default;
    virtual uint8_t readByte() const = 0;
    virtual uint16_t readWord() const = 0;
    virtual uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* buffer, uint32_t size) const = 0;
    // Bytes left to read; readers bound the counts they find by it before allocating.
    virtual uint64_t getRemainingBytes() const = 0;
    virtual Stream& storeByte(uint8_t b) = 0;
    virtual Stream& storeWord(uint16_t w) = 0;
    virtual Stream& storeDword(uint32_t d) = 0;
    virtual Stream& storeFloat(float f) = 0;
    virtual Stream& storeDouble(double f) = 0;
    virtual Stream& storeBuffer(const void* buffer, uint32_t size) = 0;
};

class UserTriggerReport
{
public:
    virtual ~UserTriggerReport() = default;
    virtual void onTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status) = 0;
};

struct ContactPoint
{
    Vector3f point;
    float separation = 0.0f; // negative when penetrating
};

// The contact data of one shape pair, in patches of points that share a normal.
struct ContactPatch
{
    Vector3f normal; // shape 1's surface normal, pointing towards shape 0
    std::vector<ContactPoint> points;
};

struct ContactShapePair
{
    Shape* shapes[2] = {nullptr, nullptr}; // null when the shape was released meanwhile
    std::vector<ContactPatch> patches;
};

struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    Vector3f sumNormalForce;   // newtons on actor 0, over all points of the pair
    Vector3f sumFrictionForce; // newtons on actor 0
    std::vector<ContactShapePair> shapePairs;
    bool isDeletedActor[2] = {false, false};
};

class UserContactReport
{
public:
    virtual ~UserContactReport() = default;
    virtual void onContactNotify(ContactPair& pair, uint32_t events) = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() = default;
    // True lets the kit release the joint after the call; false leaves it broken.
    [[nodiscard]] virtual bool onJointBreak(float breakingForce, Joint& brokenJoint) = 0;
    // Not called by this kit: Bullet's sleeping islands are not reported.
    virtual void onWake(Actor** actors, uint32_t count) = 0;
    virtual void onSleep(Actor** actors, uint32_t count) = 0;
};

struct RaycastHit
{
    Shape* shape = nullptr;
    Vector3f worldImpact;
    Vector3f worldNormal;
    uint32_t faceID = 0;         // triangle index for meshes and height fields, else 0
    uint32_t internalFaceID = 0; // the same
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f; // barycentric coordinates of the impact in the triangle
    uint32_t materialIndex = 0;
};

class UserRaycastReport
{
public:
    virtual ~UserRaycastReport() = default;
    // True continues with the next hit.
    [[nodiscard]] virtual bool onHit(const RaycastHit& hit) = 0;
};

// ---------------------------------------------------------------------------------------
// Descriptors

struct SDKDesc
{
    // The words the engine passes; the kit keeps them for inspection only.
    uint32_t hwPageSize = 65536;
    uint32_t hwPageMax = 256;
    uint32_t hwConvexMax = 2048;
    uint32_t cookerThreadMask = 0;
    uint32_t flags = 0x80000000;
    uint32_t maxRigidBodies = 128; // unused: the kit has no hardware limit
    uint32_t threadMask = 0xFFFFFFFF;
};

enum SceneFlag : uint32_t
{
    kSceneDisableSSE = 0x1,
    kSceneDisableCollisions = 0x2,
    kSceneSimulateSeparateThread = 0x4, // no effect: this kit never starts threads
    kSceneEnableJointProjection = 0x8,
    kSceneForceConeFriction = 0x10,
    kSceneSequentialPrimary = 0x20,
    kSceneFluidPerformanceHint = 0x40,
};

enum TimeStepMethod : int
{
    kTimeStepFixed = 0,
    kTimeStepVariable = 1,
};

struct SceneDesc
{
    Vector3f gravity;
    uint32_t flags = 0x44;
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    int timeStepMethod = kTimeStepFixed;
    UserTriggerReport* userTriggerReport = nullptr;
    UserContactReport* userContactReport = nullptr;
    UserNotify* userNotify = nullptr;
    [[nodiscard]] bool isValid() const;
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f; // along dirOfAnisotropy
    float staticFrictionV = 0.0f;
    Vector3f dirOfAnisotropy = Vector3f(1, 0, 0);
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;
    [[nodiscard]] bool isValid() const;
};

struct BodyDesc
{
    Pose massLocalPose;
    Vector3f massSpaceInertia; // zero: computed from the shapes
    float mass = 0.0f;         // zero: computed from the shapes' densities
    Vector3f linearVelocity;
    Vector3f angularVelocity;
    float wakeUpCounter = kDefaultWakeCounter;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f; // negative: the SDK parameter
    float CCDMotionThreshold = 0.0f;
    uint32_t flags = kBodyVisualization | kBodyEnergySleepTest;
    float sleepLinearVelocity = -1.0f;  // negative: the SDK parameter
    float sleepAngularVelocity = -1.0f; // negative: the SDK parameter
    uint32_t solverIterationCount = 4;
    [[nodiscard]] bool isValid() const;
};

struct ShapeDesc
{
    explicit ShapeDesc(ShapeType t) : type(t) {}
    virtual ~ShapeDesc() = default;
    ShapeType type;
    Pose localPose;
    uint32_t shapeFlags = 0;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    CCDSkeleton* ccdSkeleton = nullptr;
    float density = 1.0f;
    float mass = -1.0f;
    float skinWidth = -1.0f;
    void* userData = nullptr;
    const char* name = nullptr;
    [[nodiscard]] virtual bool isValid() const;
};

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() : ShapeDesc(kShapeBox) {}
    Vector3f dimensions; // half extents; zero is allowed
    [[nodiscard]] bool isValid() const override;
};

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() : ShapeDesc(kShapeSphere) {}
    float radius = 1.0f;
    [[nodiscard]] bool isValid() const override;
};

// Along the shape's local Y; height is the distance between the two hemisphere centres.
struct CapsuleShapeDesc : ShapeDesc
{
    CapsuleShapeDesc() : ShapeDesc(kShapeCapsule) {}
    float radius = 1.0f;
    float height = 1.0f;
    uint32_t flags = 0;
    [[nodiscard]] bool isValid() const override;
};

struct PlaneShapeDesc : ShapeDesc
{
    PlaneShapeDesc() : ShapeDesc(kShapePlane) {}
    Vector3f normal = Vector3f(0, 1, 0);
    float d = 0.0f;
    [[nodiscard]] bool isValid() const override;
};

struct ConvexShapeDesc : ShapeDesc
{
    ConvexShapeDesc() : ShapeDesc(kShapeConvex) {}
    ConvexMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
    [[nodiscard]] bool isValid() const override;
};

struct TriangleMeshShapeDesc : ShapeDesc
{
    TriangleMeshShapeDesc() : ShapeDesc(kShapeMesh) {}
    TriangleMesh* meshData = nullptr;
    uint32_t meshFlags = 0;
    [[nodiscard]] bool isValid() const override;
};

struct HeightFieldShapeDesc : ShapeDesc
{
    HeightFieldShapeDesc() : ShapeDesc(kShapeHeightField) {}
    HeightField* heightField = nullptr;
    float heightScale = 1.0f; // metres per sample unit
    float rowScale = 1.0f;    // metres between rows (local X)
    float columnScale = 1.0f; // metres between columns (local Z)
    // Samples whose first material index (low 7 bits) equals this one are holes.
    uint16_t holeMaterial = 0;
    // The bits above the 7 a sample carries of the material index.
    uint16_t materialIndexHighBits = 0;
    uint32_t meshFlags = 0; // 1: smooth sphere collisions
    [[nodiscard]] bool isValid() const override;
};

struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

// A tyre force curve: rises from (0, 0) to (extremumSlip, extremumValue), then runs to
// (asymptoteSlip, asymptoteValue) and stays flat; scaled by stiffnessFactor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;
    [[nodiscard]] bool isValid() const;
    float hermiteEval(float slip) const; // force factor for a slip, sign kept
};

enum WheelShapeFlag : uint32_t
{
    kWheelAxleSpeedOverride = 0x2,
    kWheelInputLatSlipVelocity = 0x4,
    kWheelInputLongSlipVelocity = 0x8,
    kWheelUnscaledSpringBehavior = 0x10,
    kWheelEmulateLegacyWheel = 0x40,
    kWheelClampedFriction = 0x80,
};

// A ray-cast suspension wheel: its local pose's -Y is the suspension direction.
struct WheelShapeDesc : ShapeDesc
{
    WheelShapeDesc() : ShapeDesc(kShapeWheel) {}
    float radius = 1.0f;
    float suspensionTravel = 1.0f;
    SpringDesc suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    [[nodiscard]] bool isValid() const override;
};

struct ActorDesc
{
    Pose globalPose;
    const BodyDesc* body = nullptr; // null: a static actor
    float density = 0.0f;
    uint32_t flags = 0;
    uint16_t group = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    std::vector<const ShapeDesc*> shapes;
    [[nodiscard]] bool isValid() const;
};

struct JointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct JointLimitPairDesc
{
    JointLimitDesc low;
    JointLimitDesc high;
};

struct MotorDesc
{
    float velTarget = kMaxReal;
    float maxForce = 0.0f;
    bool freeSpin = false;
};

struct JointDesc
{
    explicit JointDesc(JointType t) : type(t) {}
    virtual ~JointDesc() = default;
    JointType type;
    Actor* actor[2] = {nullptr, nullptr}; // null: the world
    Vector3f localNormal[2] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
    Vector3f localAxis[2] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    Vector3f localAnchor[2];
    float maxForce = kMaxReal;
    float maxTorque = kMaxReal;
    float solverExtrapolationFactor = 1.0f;
    uint32_t useAccelerationSpring = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    uint32_t jointFlags = kJointVisualization;
    [[nodiscard]] virtual bool isValid() const;
    // Places both sides' frames at a world anchor and axis (normal chosen perpendicular).
    void setGlobalAnchor(const Vector3f& worldAnchor);
    void setGlobalAxis(const Vector3f& worldAxis);
};

struct RevoluteJointDesc : JointDesc
{
    RevoluteJointDesc() : JointDesc(kJointRevolute) {}
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872665f;
    int projectionMode = 0;
    uint32_t flags = 0;
    [[nodiscard]] bool isValid() const override;
};

struct DistanceJointDesc : JointDesc
{
    DistanceJointDesc() : JointDesc(kJointDistance) {}
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    SpringDesc spring;
    uint32_t flags = 0;
    [[nodiscard]] bool isValid() const override;
};

struct JointLimitSoftDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

struct JointLimitSoftPairDesc
{
    JointLimitSoftDesc low;
    JointLimitSoftDesc high;
};

struct JointDriveDesc
{
    uint32_t driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = kMaxReal;
};

// Six degrees: linear x, y, z along the frame's axis (local axis), normal and their
// cross; twist about the axis, swing 1 about the normal, swing 2 about the third axis.
struct D6JointDesc : JointDesc
{
    D6JointDesc() : JointDesc(kJointD6) {}
    int xMotion = kD6Free, yMotion = kD6Free, zMotion = kD6Free;
    int swing1Motion = kD6Free, swing2Motion = kD6Free, twistMotion = kD6Free;
    JointLimitSoftDesc linearLimit;
    JointLimitSoftDesc swing1Limit;
    JointLimitSoftDesc swing2Limit;
    JointLimitSoftPairDesc twistLimit;
    JointDriveDesc xDrive, yDrive, zDrive;
    JointDriveDesc swingDrive, twistDrive, slerpDrive;
    Vector3f drivePosition;
    Quaternionf driveOrientation;
    Vector3f driveLinearVelocity;
    Vector3f driveAngularVelocity;
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872665f;
    float gearRatio = 1.0f;
    uint32_t flags = 0;
    [[nodiscard]] bool isValid() const override;
};

// Simple triangle mesh input of the cooking and the CCD skeleton calls.
struct SimpleTriangleMesh
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0; // kMesh16BitIndices, kMeshFlipNormals
    [[nodiscard]] bool isValid() const;
};

struct TriangleMeshDesc : SimpleTriangleMesh
{
    uint32_t materialIndexStride = 0;
    const void* materialIndices = nullptr;
    int heightFieldVerticalAxis = 255; // not a height field
    float heightFieldVerticalExtent = 0.0f;
    float convexEdgeThreshold = 0.001f;
};

struct ConvexMeshDesc : SimpleTriangleMesh
{
};

enum HeightFieldFormat : uint32_t
{
    kHeightFieldHeights = 0,
    // 32-bit samples: bits 0-15 the height, 16-22 the first triangle's material index, 23 the
    // tessellation flag, 24-30 the second triangle's material index.
    kHeightFieldS16TM = 1,
};
// The tessellation flag of a kHeightFieldS16TM sample: set, the cell from the sample to the next
// row and column is split along the diagonal from the sample to its opposite corner; clear, along
// the other diagonal.
constexpr uint32_t kHeightFieldTessellationBit = 1u << 23;

struct HeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    const int16_t* samples = nullptr; // kHeightFieldHeights: row-major, nbRows * nbColumns heights
    uint32_t format = kHeightFieldHeights;
    // kHeightFieldS16TM: row-major samples, sampleStride bytes apart (at least 4).
    const void* packedSamples = nullptr;
    uint32_t sampleStride = 0;
    float verticalExtent = 0.0f;
    float thickness = -1.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;
    [[nodiscard]] bool isValid() const;
};

// ---------------------------------------------------------------------------------------
// Cloth: the descriptor of a simulated cloth and the buffers the kit writes its steps into.

struct MeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 12;
    uint32_t verticesNormalByteStride = 12;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 2;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 2;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = 1; // 1: 16-bit indices
};

struct ClothMeshDesc : SimpleTriangleMesh
{
    uint32_t vertexMassStrideBytes = 0;
    const void* vertexMasses = nullptr;
    uint32_t vertexFlagStrideBytes = 0;
    const void* vertexFlags = nullptr;
};

enum ClothMeshFlag : uint32_t
{
    kClothMeshTearable = 0x100,
};

struct ClothDesc
{
    ClothMesh* clothMesh = nullptr;
    MeshData meshData;
    Pose globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.2f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float hardStretchLimitationFactor = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    float toFluidResponseCoefficient = 1.0f;
    float fromFluidResponseCoefficient = 1.0f;
    float minAdhereVelocity = 1.0f;
    uint32_t solverIterations = 5;
    uint32_t hierarchicalSolverIterations = 2;
    Vector3f externalAcceleration;
    float wakeUpCounter = 0.4f;
    float sleepLinearVelocity = -1.0f;
    Bounds3 validBounds;
    float relativeGridSpacing = 0.25f;
    uint16_t collisionGroup = 0;
    uint32_t flags = kClothGravity;
    void* userData = nullptr;
    [[nodiscard]] bool isValid() const;
};

struct CapsuleControllerDesc
{
    double position[3] = {0, 0, 0};
    Vector3f upDirection = Vector3f(0, 1, 0); // only Y up is supported
    float slopeLimit = 0.707f;                // cosine of the steepest walkable slope; 0: any
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    float radius = 0.0f;
    float height = 0.0f; // between the hemisphere centres
    int interactionFlag = 2;
    int climbingMode = 0; // 0 easy, 1 constrained
    void* userData = nullptr;
    class UserControllerHitReport* callback = nullptr;
    [[nodiscard]] bool isValid() const;
};

struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    double worldPos[3] = {0, 0, 0};
    Vector3f worldNormal;
    uint32_t id = 0;
    Vector3f dir;
    float length = 0.0f;
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    // The answer is kept for compatibility; 0 asks for nothing.
    virtual int onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int onControllerHit(const ControllersHit& hit) = 0;
};

} // namespace PhysicsKit

#include "platform/physics-kit/KitObjects.h"
