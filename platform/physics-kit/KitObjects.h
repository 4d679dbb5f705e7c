#pragma once
// The kit's objects. Included by PhysicsKit.h; Bullet types are only forward-declared so
// that callers compile without Bullet's headers.

#include <cstdint>
#include <map>
#include <vector>

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btCompoundShape;
class btDiscreteDynamicsWorld;
class btTypedConstraint;
class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
struct btJointFeedback;

namespace PhysicsKit
{

class SceneImpl;
class KitCompoundShape;
struct ShapeAccess;

// Every kit object is allocated through the SDK's user allocator.
class KitObject
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* memory);

protected:
    KitObject() = default;
    ~KitObject() = default;
};

class TriangleMesh : public KitObject
{
public:
    uint32_t getCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_Vertices.size()); }
    uint32_t getReferenceCount() const { return m_References; }
    const std::vector<Vector3f>& getVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& getIndices() const { return m_Indices; }
    [[nodiscard]] bool hasSixteenBitIndices() const { return m_SixteenBit; }

private:
    friend class PhysicsSDK;
    friend class Shape;
    friend class Actor;
    friend class Scene;
    friend struct ShapeAccess;
    ~TriangleMesh();
    std::vector<Vector3f> m_Vertices;
    std::vector<uint32_t> m_Indices; // three per triangle
    bool m_SixteenBit = false;
    uint32_t m_References = 0;
    btTriangleIndexVertexArray* m_Array = nullptr;
    btBvhTriangleMeshShape* m_Bvh = nullptr;
};

class ConvexMesh : public KitObject
{
public:
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_Vertices.size()); }
    uint32_t getTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    uint32_t getReferenceCount() const { return m_References; }
    const std::vector<Vector3f>& getVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& getIndices() const { return m_Indices; }

private:
    friend class PhysicsSDK;
    friend class Shape;
    friend class Actor;
    friend class Scene;
    friend struct ShapeAccess;
    std::vector<Vector3f> m_Vertices; // hull points
    std::vector<uint32_t> m_Indices;  // hull triangles, outward winding
    uint32_t m_References = 0;
};

class HeightField : public KitObject
{
public:
    uint32_t getNbRows() const { return m_Rows; }
    uint32_t getNbColumns() const { return m_Columns; }
    float getHeight(uint32_t row, uint32_t column) const;
    // The first triangle's material index of a sample (0 for heights-only fields).
    uint8_t getMaterialIndex0(uint32_t row, uint32_t column) const;
    // Takes the samples of a new description in place; false (nothing changed) for an invalid one.
    // Shapes made from the field must be re-created afterwards when the size changed.
    [[nodiscard]] bool loadFromDesc(const HeightFieldDesc& desc);

private:
    friend class PhysicsSDK;
    friend class Shape;
    friend class Actor;
    friend class Scene;
    friend struct ShapeAccess;
    uint32_t m_Rows = 0, m_Columns = 0;
    std::vector<int16_t> m_Samples;    // column-major: [column * rows + row]
    std::vector<uint8_t> m_Materials0; // as m_Samples; empty for heights-only fields
    int16_t m_Min = 0, m_Max = 0;
    // Each cell split along its diagonal from sample (row, column) to (row + 1, column + 1): the
    // tessellation flag of packed samples. Bullet splits every cell of a field alike, so the first
    // sample's flag stands for the field.
    bool m_SplitAlongMainDiagonal = false;
    uint32_t m_References = 0;
};

class CCDSkeleton : public KitObject
{
public:
    // Radius of the sphere swept for continuous collision, metres.
    float getSweptRadius() const { return m_Radius; }
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_Points.size()); }

private:
    friend class PhysicsSDK;
    std::vector<Vector3f> m_Points;
    float m_Radius = 0.0f;
};

class ClothMesh : public KitObject
{
public:
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_Vertices.size()); }
    uint32_t getTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    [[nodiscard]] bool isTearable() const { return m_Tearable; }
    uint32_t getReferenceCount() const { return m_References; }

private:
    friend class PhysicsSDK;
    friend class Scene;
    std::vector<Vector3f> m_Vertices;
    std::vector<uint32_t> m_Indices;
    bool m_Tearable = false;
    uint32_t m_References = 0;
};

class Material : public KitObject
{
public:
    uint16_t getMaterialIndex() const { return m_Index; }
    void loadFromDesc(const MaterialDesc& desc);
    void saveToDesc(MaterialDesc& desc) const { desc = m_Desc; }
    void setDynamicFriction(float f) { m_Desc.dynamicFriction = f; }
    void setStaticFriction(float f) { m_Desc.staticFriction = f; }
    void setRestitution(float r) { m_Desc.restitution = r; }
    void setDirOfAnisotropy(const Vector3f& d) { m_Desc.dirOfAnisotropy = d; }
    void setFlags(uint32_t flags) { m_Desc.flags = flags; }
    uint32_t getFlags() const { return m_Desc.flags; }
    Vector3f getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    float getStaticFriction() const { return m_Desc.staticFriction; }
    float getRestitution() const { return m_Desc.restitution; }
    void setFrictionCombineMode(int mode) { m_Desc.frictionCombineMode = mode; }
    void setRestitutionCombineMode(int mode) { m_Desc.restitutionCombineMode = mode; }
    Scene& getScene() const { return *m_Scene; }

private:
    friend class Scene;
    MaterialDesc m_Desc;
    uint16_t m_Index = 0;
    Scene* m_Scene = nullptr;
};

struct WheelContactData
{
    Vector3f contactPoint;
    Vector3f contactNormal;
    Vector3f longitudalDirection;
    Vector3f lateralDirection;
    float contactForce = 0.0f; // suspension force along the normal, newtons
    float longitudalSlip = 0.0f;
    float lateralSlip = 0.0f;
    float longitudalImpulse = 0.0f;
    float lateralImpulse = 0.0f;
    float contactPosition = 0.0f; // distance from the top of the travel to the wheel centre
    Shape* otherShape = nullptr;  // null: no ground under the wheel
};

class Shape : public KitObject
{
public:
    Actor& getActor() const { return *m_Actor; }
    ShapeType getType() const { return m_Type; }
    void* userData = nullptr;

    void setLocalPose(const Pose& pose);
    Pose getLocalPose() const { return m_LocalPose; }
    void setGlobalPose(const Pose& pose);
    Pose getGlobalPose() const;
    void setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Group; }
    void setFlag(uint32_t flag, bool value);
    [[nodiscard]] bool getFlag(uint32_t flag) const { return (m_Flags & flag) == flag; }
    uint32_t getFlags() const { return m_Flags; }
    void setMaterial(uint16_t materialIndex) { m_Material = materialIndex; }
    uint16_t getMaterial() const { return m_Material; }
    void setCCDSkeleton(CCDSkeleton* skeleton);
    CCDSkeleton* getCCDSkeleton() const { return m_Skeleton; }
    float getDensity() const { return m_Density; }
    void getWorldBounds(Bounds3& bounds) const;
    // The closest hit of this shape alone (firstHit: any hit will do) within maxDist.
    [[nodiscard]] bool raycast(const Ray& ray, float maxDist, RaycastHit& hit, bool firstHit) const;

    // Box
    void setDimensions(const Vector3f& halfExtents);
    Vector3f getDimensions() const { return m_Size; }
    // Sphere, capsule, wheel
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    // Capsule
    void setHeight(float height);
    float getHeight() const { return m_Height; }
    // Convex and triangle-mesh shapes
    ConvexMesh* getConvexMesh() const { return m_Convex; }
    TriangleMesh* getTriangleMesh() const { return m_Mesh; }
    uint32_t getMeshFlags() const { return m_MeshFlags; }
    void setMeshFlags(uint32_t flags) { m_MeshFlags = flags; }
    HeightField* getHeightField() const { return m_HeightField; }

    // Wheel
    void setSuspensionTravel(float travel) { m_Wheel.suspensionTravel = travel; }
    float getSuspensionTravel() const { return m_Wheel.suspensionTravel; }
    void setSuspension(const SpringDesc& spring) { m_Wheel.suspension = spring; }
    SpringDesc getSuspension() const { return m_Wheel.suspension; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& f)
    {
        m_Wheel.longitudalTireForceFunction = f;
    }
    TireFunctionDesc getLongitudalTireForceFunction() const { return m_Wheel.longitudalTireForceFunction; }
    void setLateralTireForceFunction(const TireFunctionDesc& f) { m_Wheel.lateralTireForceFunction = f; }
    TireFunctionDesc getLateralTireForceFunction() const { return m_Wheel.lateralTireForceFunction; }
    void setInverseWheelMass(float inverseMass) { m_Wheel.inverseWheelMass = inverseMass; }
    float getInverseWheelMass() const { return m_Wheel.inverseWheelMass; }
    void setMotorTorque(float torque) { m_Wheel.motorTorque = torque; }
    void setBrakeTorque(float torque) { m_Wheel.brakeTorque = torque; }
    void setSteerAngle(float radians) { m_Wheel.steerAngle = radians; }
    float getAxleSpeed() const { return m_AxleSpeed; }
    // The ground contact of the last step; null when the wheel was in the air.
    Shape* getContact(WheelContactData& data) const;

private:
    friend class Actor;
    friend class Scene;
    friend class SceneImpl;
    friend struct ShapeAccess;
    Shape() = default;
    ~Shape();
    void rebuildCollisionShape();
    Actor* m_Actor = nullptr;
    ShapeType m_Type = kShapeBox;
    Pose m_LocalPose;
    uint32_t m_Flags = 0;
    uint16_t m_Group = 0;
    uint16_t m_Material = 0;
    float m_Density = 1.0f;
    float m_Mass = -1.0f;
    CCDSkeleton* m_Skeleton = nullptr;
    Vector3f m_Size;
    float m_Radius = 0.0f, m_Height = 0.0f;
    uint32_t m_CapsuleFlags = 0;
    Vector3f m_PlaneNormal;
    float m_PlaneD = 0.0f;
    ConvexMesh* m_Convex = nullptr;
    TriangleMesh* m_Mesh = nullptr;
    HeightField* m_HeightField = nullptr;
    Vector3f m_HeightFieldScale;
    uint32_t m_MeshFlags = 0;
    WheelShapeDesc m_Wheel;
    float m_AxleSpeed = 0.0f; // rad/s
    WheelContactData m_WheelContact;
    btCollisionShape* m_Collision = nullptr;      // null for wheels
    btCollisionObject* m_TriggerObject = nullptr; // trigger shapes: an object of their own
    Pose m_ShapeOffset; // between the local pose and the collision shape (height fields)
    // The collision shape's world transform as last worked out (its rotation rows and origin)
    // and the poses it came from: used again while those hold the same bits, so the answer is
    // the one the conversions give (ShapeAccess::worldTransform).
    struct KeptWorldTransform
    {
        bool valid = false;
        bool fromBody = false;
        float body[12] = {}; // the actor's body transform (dynamic actors)
        Pose actor;          // the actor's static pose (static actors)
        Pose mass, local, offset;
        float world[12] = {};
    };
    mutable KeptWorldTransform m_KeptWorld;
};

class Actor : public KitObject
{
public:
    void* userData = nullptr;
    Scene& getScene() const { return *m_Scene; }
    const char* getName() const { return m_Name; }

    void setGroup(uint16_t group) { m_Group = group; }
    uint16_t getGroup() const { return m_Group; }

    [[nodiscard]] bool isDynamic() const { return m_HasBody; }
    void raiseBodyFlag(uint32_t flag);
    void clearBodyFlag(uint32_t flag);
    [[nodiscard]] bool readBodyFlag(uint32_t flag) const { return (m_BodyFlags & flag) == flag; }

    void setMass(float mass);
    float getMass() const { return m_Mass; }
    // Mass, centre of mass and inertia from the solid shapes: with totalMass above 0 the
    // densities are scaled to it, else each shape's density gives its mass.
    [[nodiscard]] bool updateMassFromShapes(float density, float totalMass);
    void setCMassOffsetLocalPosition(const Vector3f& position);
    Vector3f getCMassLocalPosition() const { return m_MassPose.position; }
    Pose getCMassLocalPose() const { return m_MassPose; }
    Vector3f getCMassGlobalPosition() const;
    void setMassSpaceInertiaTensor(const Vector3f& inertia);
    Vector3f getMassSpaceInertiaTensor() const { return m_Inertia; }

    void setLinearDamping(float damping);
    float getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return m_AngularDamping; }
    void setMaxAngularVelocity(float maxVelocity) { m_MaxAngularVelocity = maxVelocity; }
    void setSleepLinearVelocity(float velocity);
    void setSleepAngularVelocity(float velocity);
    void setSolverIterationCount(uint32_t count) { m_SolverIterations = count; }
    uint32_t getSolverIterationCount() const { return m_SolverIterations; }
    void setCCDMotionThreshold(float threshold);
    float getCCDMotionThreshold() const { return m_CCDMotionThreshold; }

    void setLinearVelocity(const Vector3f& velocity);
    Vector3f getLinearVelocity() const;
    void setAngularVelocity(const Vector3f& velocity);
    Vector3f getAngularVelocity() const;
    Vector3f getPointVelocity(const Vector3f& worldPoint) const;

    void setGlobalPose(const Pose& pose);
    void setGlobalPosition(const Vector3f& position);
    void setGlobalOrientationQuat(const Quaternionf& rotation);
    Pose getGlobalPose() const;
    Vector3f getGlobalPosition() const { return getGlobalPose().position; }
    Quaternionf getGlobalOrientationQuat() const { return getGlobalPose().rotation; }
    // Kinematic targets, reached during the next step.
    void moveGlobalPose(const Pose& pose);
    void moveGlobalPosition(const Vector3f& position);
    void moveGlobalOrientationQuat(const Quaternionf& rotation);

    void addForce(const Vector3f& force, int mode = kForce, bool wakeup = true);
    void addLocalForce(const Vector3f& force, int mode = kForce, bool wakeup = true);
    void addTorque(const Vector3f& torque, int mode = kForce, bool wakeup = true);
    void addLocalTorque(const Vector3f& torque, int mode = kForce, bool wakeup = true);
    void addForceAtPos(const Vector3f& force, const Vector3f& worldPosition, int mode = kForce,
                       bool wakeup = true);

    void wakeUp(float wakeCounterValue = kDefaultWakeCounter);
    void putToSleep();
    [[nodiscard]] bool isSleeping() const;
    float getWakeCounter() const;

    // The body state: mass, velocities, damping, flags and sleep settings.
    [[nodiscard]] bool saveBodyToDesc(BodyDesc& desc) const;

    Shape* createShape(const ShapeDesc& desc);
    void releaseShape(Shape& shape);
    uint32_t getNbShapes() const { return static_cast<uint32_t>(m_Shapes.size()); }
    Shape* const* getShapes() const { return m_Shapes.data(); }

private:
    friend class Scene;
    friend class SceneImpl;
    friend class Shape;
    friend class Joint;
    friend class Controller;
    friend struct ShapeAccess;
    Actor() = default;
    ~Actor();
    [[nodiscard]] bool isKinematic() const { return (m_BodyFlags & kBodyKinematic) != 0; }
    [[nodiscard]] bool requireDynamic(const char* operation, bool allowKinematic) const;
    void applyBodyFlags();
    void applyMassToBody();
    void applySleepThresholds();
    void syncTriggers();
    void rebuildCompoundTransforms();
    void refreshBroadphase();
    // One shape's part alone after its own change: its trigger object or the compound's
    // bounds, and the body's bounds; moved, its compound child first.
    void refreshShape(Shape& shape);
    void moveShape(Shape& shape);
    // The compound's children: added last, found (the shape's index kept on its collision
    // shape, checked), removed (the last child takes the removed one's place).
    void addToCompound(Shape& shape);
    [[nodiscard]] int compoundIndex(const btCollisionShape* collision) const;
    void removeFromCompound(btCollisionShape* collision);
    void updateBodyBounds();
    // A shape added, resized or its flags changed: whether the body may now have mass.
    void noteShapeChanged(const Shape& shape);
    Pose bodyPose() const; // pose of the Bullet object: actor pose * mass pose

    Scene* m_Scene = nullptr;
    const char* m_Name = nullptr;
    uint64_t m_Id = 0;
    uint16_t m_Group = 0;
    bool m_HasBody = false;
    uint32_t m_BodyFlags = 0;
    float m_Mass = 0.0f;
    Pose m_MassPose;
    Vector3f m_Inertia;
    float m_LinearDamping = 0.0f, m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = -1.0f;
    float m_SleepLinear = -1.0f, m_SleepAngular = -1.0f;
    uint32_t m_SolverIterations = 4;
    float m_CCDMotionThreshold = 0.0f;
    float m_CCDRadius = 0.0f, m_CCDThreshold = 0.0f; // this step's, 0: off
    Vector3f m_CCDStartPosition;
    Pose m_StaticPose; // pose of a static actor
    bool m_HasKinematicTarget = false;
    Pose m_KinematicTarget;
    Vector3f m_SmoothForce, m_SmoothTorque; // force-like amounts waiting for the step's dt
    Vector3f m_PendingVelocityChange, m_PendingAngularChange;
    std::vector<Shape*> m_Shapes;
    // The density a mass pass last found no shape with mass at, while no shape has gained
    // mass since.
    bool m_MasslessKnown = false;
    float m_MasslessDensity = 0.0f;
    btRigidBody* m_Body = nullptr;
    KitCompoundShape* m_Compound = nullptr;
};

class Joint : public KitObject
{
public:
    void* userData = nullptr;
    JointType getType() const { return m_Type; }
    int getState() const { return m_State; }
    Scene& getScene() const { return *m_Scene; }
    void getActors(Actor** actor1, Actor** actor2) const;
    void setBreakable(float maxForce, float maxTorque);
    void getBreakable(float& maxForce, float& maxTorque) const;
    // Applies a whole descriptor of the joint's own kind; a refused descriptor changes
    // nothing and answers false.
    [[nodiscard]] bool loadFromDesc(const JointDesc& desc);
    // Fills a descriptor of the joint's own kind; false for another kind.
    [[nodiscard]] bool saveToDesc(JointDesc& desc) const;
    // Revolute: the angle about the axis (radians) and its rate.
    float getAngle() const;
    float getVelocity() const;
    // Six-degree drive targets.
    void setDrivePosition(const Vector3f& position);
    void setDriveOrientation(const Quaternionf& orientation);
    void setDriveLinearVelocity(const Vector3f& velocity);
    void setDriveAngularVelocity(const Vector3f& velocity);
    // Force and torque the constraint applied to side 0 in the last step.
    Vector3f getLastForce() const { return m_LastForce; }
    Vector3f getLastTorque() const { return m_LastTorque; }

private:
    friend class Scene;
    friend class SceneImpl;
    Joint() = default;
    ~Joint();
    [[nodiscard]] bool build();
    void destroyConstraint();
    void preStep(float dt);
    JointType m_Type = kJointRevolute;
    int m_State = kJointSimulating;
    Scene* m_Scene = nullptr;
    RevoluteJointDesc m_Revolute;
    DistanceJointDesc m_Distance;
    D6JointDesc m_D6;
    btTypedConstraint* m_Constraint = nullptr;
    btJointFeedback* m_Feedback = nullptr;
    Vector3f m_LastForce, m_LastTorque;
    float m_BreakForce = 0.0f; // the force that broke it
    JointDesc& desc();
    const JointDesc& desc() const;
};

// A simulated cloth: particles joined by the mesh's edges, stepped after the scene's rigid
// bodies by position-based dynamics (ClothSolver.cpp). Particles collide with the scene's
// solid shapes (ClothCollision.cpp), hang from the shapes they are attached to, tear along
// overstretched edges (a particle split in two), keep an inflated volume under pressure and
// keep apart from each other with self collision; a skinned cloth's particles stay within
// their constraint spheres around the constrain positions. After every step the kit writes
// positions, normals, triangles and parents into the descriptor's output buffers.
class Cloth : public KitObject
{
public:
    ClothMesh* getClothMesh() const { return m_Desc.clothMesh; }
    Scene& getScene() const { return *m_Scene; }
    void* userData = nullptr;
    void saveToDesc(ClothDesc& desc) const { desc = m_Desc; }
    void setThickness(float thickness) { m_Desc.thickness = thickness; }
    float getThickness() const { return m_Desc.thickness; }
    void setSelfCollisionThickness(float thickness) { m_Desc.selfCollisionThickness = thickness; }
    float getSelfCollisionThickness() const { return m_Desc.selfCollisionThickness; }
    void setBendingStiffness(float stiffness) { m_Desc.bendingStiffness = stiffness; }
    float getBendingStiffness() const { return m_Desc.bendingStiffness; }
    void setStretchingStiffness(float stiffness) { m_Desc.stretchingStiffness = stiffness; }
    float getStretchingStiffness() const { return m_Desc.stretchingStiffness; }
    void setDampingCoefficient(float damping) { m_Desc.dampingCoefficient = damping; }
    float getDampingCoefficient() const { return m_Desc.dampingCoefficient; }
    void setFriction(float friction) { m_Desc.friction = friction; }
    float getFriction() const { return m_Desc.friction; }
    void setPressure(float pressure) { m_Desc.pressure = pressure; }
    float getPressure() const { return m_Desc.pressure; }
    void setTearFactor(float factor) { m_Desc.tearFactor = factor; }
    float getTearFactor() const { return m_Desc.tearFactor; }
    void setAttachmentTearFactor(float factor) { m_Desc.attachmentTearFactor = factor; }
    float getAttachmentTearFactor() const { return m_Desc.attachmentTearFactor; }
    float getDensity() const { return m_Desc.density; }
    void setCollisionResponseCoefficient(float c) { m_Desc.collisionResponseCoefficient = c; }
    float getCollisionResponseCoefficient() const { return m_Desc.collisionResponseCoefficient; }
    void setAttachmentResponseCoefficient(float c) { m_Desc.attachmentResponseCoefficient = c; }
    float getAttachmentResponseCoefficient() const { return m_Desc.attachmentResponseCoefficient; }
    // An acceleration that is no number is refused (reported) and the last one kept.
    void setExternalAcceleration(const Vector3f& a);
    Vector3f getExternalAcceleration() const { return m_Desc.externalAcceleration; }
    void setFlags(uint32_t flags) { m_Desc.flags = flags; }
    uint32_t getFlags() const { return m_Desc.flags; }
    // Attaches every particle inside the shape or within the cloth's thickness of it; the
    // particles then move with the shape. Flags: 1 the cloth pulls the shape's body back
    // (scaled by the attachment response), 2 the attachment tears off once an edge from an
    // attached particle is stretched past the attachment tear factor.
    void attachToShape(const Shape* shape, uint32_t attachmentFlags);
    // Shapes at least one particle hangs from.
    uint32_t getNbAttachments() const;
    [[nodiscard]] bool isAttached(uint32_t particle) const;
    // Buffers of per-particle values are copied in (stride in bytes).
    void setPositions(const void* buffer, uint32_t byteStride);
    void setConstrainPositions(const void* buffer, uint32_t byteStride);
    void setConstrainNormals(const void* buffer, uint32_t byteStride);
    void setConstrainCoefficients(const void* buffer, uint32_t byteStride);
    uint32_t getNumberOfParticles() const;
    [[nodiscard]] bool isSleeping() const { return m_Sleeping; }
    void wakeUp(float wakeCounterValue = 0.4f);
    void putToSleep() { m_Sleeping = true; }
    float getWakeCounter() const { return m_WakeCounter; }
    const std::vector<Vector3f>& getPositions() const { return m_Positions; }
    const std::vector<Vector3f>& getVelocities() const { return m_Velocities; }
    // Three per triangle; torn triangles name the particles split off.
    const std::vector<uint32_t>& getTriangles() const { return m_Triangles; }
    // The particle each one was split from (its own index for the mesh's particles).
    const std::vector<uint32_t>& getParents() const { return m_Parents; }
    const std::vector<Vector3f>& getConstrainPositions() const { return m_ConstrainPositions; }
    const std::vector<Vector3f>& getConstrainNormals() const { return m_ConstrainNormals; }
    const std::vector<float>& getConstrainCoefficients() const { return m_ConstrainCoefficients; }
    // The volume the particles enclose now and at rest (closed meshes; 0 for flat ones).
    float getVolume() const;
    float getRestVolume() const { return m_RestVolume; }

private:
    friend class Scene;
    friend class SceneImpl;
    Cloth() = default;
    struct Link
    {
        uint32_t a, b;
        float rest;
    };
    // Two triangles on a shared edge (a, b) with the corners c and d facing it: the middle of
    // c and d keeps its rest distance from the middle of the edge, so the hinge stays as
    // open as it was.
    struct Hinge
    {
        uint32_t a, b, c, d;
        float rest;
    };
    struct Attachment
    {
        const Shape* shape;
        uint32_t flags;
        std::vector<uint32_t> particles;
        std::vector<Vector3f> local; // each particle's place in the shape's frame
    };

    // Links, masses and the rest volume from the triangles and the rest positions.
    void build();
    float VolumeOf(const std::vector<Vector3f>& points) const;
    // Positions (and normals), triangles and parents into the descriptor's buffers.
    void writeOutput(bool normals);
    void computeNormals();
    // The most particles the output buffers (and 16-bit indices) have room for.
    uint32_t capacity() const;
    void detach(size_t attachment, size_t slot);
    void forgetShape(const Shape& shape);
    // One step of dt seconds in the scene (ClothSolver.cpp); nothing while asleep or static.
    void step(SceneImpl& scene, float dt);
    void substep(SceneImpl& scene, float h, const Vector3f& acceleration);
    void solveLinks(const std::vector<Link>& links, float stiffness);
    void solveHinges(float stiffness);
    void dampLinks();
    void solvePressure();
    void solveSelfCollision();
    void solveConstraintSpheres();
    void collide(SceneImpl& scene, float h);
    void pullAttachedBodies(float h);
    [[nodiscard]] bool tear();
    void tearAttachments();
    [[nodiscard]] bool shouldWake(SceneImpl& scene) const;
    void updateSleep(float dt);
    float sleepVelocity() const;

    ClothDesc m_Desc;
    Scene* m_Scene = nullptr;
    bool m_Sleeping = false;
    float m_WakeCounter = 0.4f;
    std::vector<Attachment> m_Attachments;
    std::vector<Vector3f> m_Positions;
    std::vector<Vector3f> m_Velocities;
    std::vector<Vector3f> m_Predicted; // the positions being solved within a step
    std::vector<Vector3f> m_Rest;      // rest positions (a torn particle keeps its parent's)
    std::vector<Vector3f> m_Normals;
    std::vector<float> m_Mass;        // density times a third of each adjacent triangle's area
    std::vector<float> m_InverseMass; // 0 while attached
    std::vector<uint32_t> m_Triangles;
    std::vector<uint32_t> m_Parents;
    std::vector<Link> m_Stretch;      // one per mesh edge
    std::vector<Hinge> m_Bend;        // on each edge two triangles share
    std::vector<Vector3f> m_Gradient; // the volume's gradient (pressure)
    float m_RestVolume = 0.0f;
    std::vector<Vector3f> m_ConstrainPositions;
    std::vector<Vector3f> m_ConstrainNormals;
    std::vector<float> m_ConstrainCoefficients; // four floats per particle
};

class Scene : public KitObject
{
public:
    PhysicsSDK& getPhysicsSDK() const { return *m_SDK; }

    void setGravity(const Vector3f& gravity);
    void getGravity(Vector3f& gravity) const { gravity = m_Gravity; }
    void setTiming(float maxTimestep, uint32_t maxIter, int method);
    void getTiming(float& maxTimestep, uint32_t& maxIter, int& method) const;
    uint32_t getFlags() const { return m_Flags; }

    void setUserTriggerReport(UserTriggerReport* report) { m_TriggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const { return m_TriggerReport; }
    void setUserContactReport(UserContactReport* report) { m_ContactReport = report; }
    UserContactReport* getUserContactReport() const { return m_ContactReport; }
    void setUserNotify(UserNotify* notify) { m_Notify = notify; }
    UserNotify* getUserNotify() const { return m_Notify; }

    // Report flags of two actor groups (pair order does not matter).
    void setActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags);
    uint32_t getActorGroupPairFlags(uint16_t group1, uint16_t group2) const;
    // Whether shapes of two collision groups (0..31) collide; all pairs do at first.
    void setGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable);
    [[nodiscard]] bool getGroupCollisionFlag(uint16_t group1, uint16_t group2) const;

    Material* createMaterial(const MaterialDesc& desc);
    void releaseMaterial(Material& material);
    // The material of an index; index 0 is the default material and always exists, other
    // unused indices answer the default material too.
    Material* getMaterialFromIndex(uint16_t index) const;
    uint32_t getNbMaterials() const;

    Actor* createActor(const ActorDesc& desc);
    void releaseActor(Actor& actor);
    Joint* createJoint(const JointDesc& desc);
    void releaseJoint(Joint& joint);
    Cloth* createCloth(const ClothDesc& desc);
    void releaseCloth(Cloth& cloth);
    uint32_t getNbClothes() const { return static_cast<uint32_t>(m_Cloths.size()); }
    Cloth** getClothes() { return m_Cloths.data(); }

    uint32_t getNbActors() const { return static_cast<uint32_t>(m_Actors.size()); }
    Actor** getActors() { return m_Actors.data(); }
    uint32_t getNbStaticShapes() const;
    uint32_t getNbDynamicShapes() const;
    uint32_t getNbJoints() const { return static_cast<uint32_t>(m_Joints.size()); }

    // Closest hit among the shapes of the given kind whose group bit is set in groups.
    Shape* raycastClosestShape(const Ray& ray, int shapeType, RaycastHit& hit, uint32_t groups = 0xFFFFFFFF,
                               float maxDist = kMaxReal) const;
    // Every hit, in the kit's order (not sorted by distance); answers the count reported.
    uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, int shapeType,
                              uint32_t groups = 0xFFFFFFFF, float maxDist = kMaxReal) const;
    // Shapes whose world bounds overlap the box; at most nbShapes are written and counted.
    uint32_t overlapAABBShapes(const Bounds3& worldBounds, int shapeType, uint32_t nbShapes, Shape** shapes,
                               uint32_t activeGroups = 0xFFFFFFFF) const;

    // One step of elapsedTime seconds (timing method variable) or whole sub-steps of the
    // maximum step (fixed). Reports are held until fetchResults.
    void simulate(float elapsedTime);
    [[nodiscard]] bool flushStream() { return true; }
    void flushCaches() {}
    // Delivers the step's reports on the calling thread; false when nothing was simulated.
    [[nodiscard]] bool fetchResults(uint32_t status = 1, bool block = true);

    uint64_t getStepCount() const { return m_StepCount; }

private:
    friend class PhysicsSDK;
    friend class SceneImpl;
    friend class Actor;
    friend class Shape;
    friend class Joint;
    friend class Controller;
    friend class ControllerManager;
    Scene() = default;
    ~Scene();
    PhysicsSDK* m_SDK = nullptr;
    SceneImpl* m_Impl = nullptr;
    Vector3f m_Gravity;
    uint32_t m_Flags = 0;
    float m_MaxTimestep = 1.0f / 60.0f;
    uint32_t m_MaxIter = 8;
    int m_Method = kTimeStepFixed;
    UserTriggerReport* m_TriggerReport = nullptr;
    UserContactReport* m_ContactReport = nullptr;
    UserNotify* m_Notify = nullptr;
    std::map<uint32_t, uint32_t> m_PairFlags;
    uint32_t m_GroupCollision[32];
    std::vector<Material*> m_Materials;
    std::vector<Actor*> m_Actors;
    std::vector<Joint*> m_Joints;
    std::vector<Cloth*> m_Cloths;
    uint64_t m_NextActorId = 1;
    uint64_t m_StepCount = 0;
};

class PhysicsSDK : public KitObject
{
public:
    [[nodiscard]] bool setParameter(int parameter, float value);
    float getParameter(int parameter) const;
    UserOutputStream* getFoundationOutputStream() const { return m_Output; }
    // Where the kit's blocks come from while this SDK lives.
    UserAllocator* getUserAllocator() const { return m_Allocator; }

    Scene* createScene(const SceneDesc& desc);
    void releaseScene(Scene& scene);
    uint32_t getNbScenes() const { return static_cast<uint32_t>(m_Scenes.size()); }

    TriangleMesh* createTriangleMesh(const Stream& stream);
    void releaseTriangleMesh(TriangleMesh& mesh);
    ConvexMesh* createConvexMesh(const Stream& stream);
    void releaseConvexMesh(ConvexMesh& mesh);
    ClothMesh* createClothMesh(const Stream& stream);
    void releaseClothMesh(ClothMesh& mesh);
    HeightField* createHeightField(const HeightFieldDesc& desc);
    void releaseHeightField(HeightField& heightField);
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh);
    void releaseCCDSkeleton(CCDSkeleton& skeleton);

    // Reports through the output stream; code 206 is a debug warning.
    void report(int code, const char* message) const;

private:
    friend class SceneImpl;
    friend PhysicsSDK* CreatePhysicsSDK(uint32_t, UserAllocator*, UserOutputStream*, const SDKDesc&);
    friend void ReleasePhysicsSDK(PhysicsSDK&);
    PhysicsSDK() = default;
    ~PhysicsSDK();
    UserAllocator* m_Allocator = nullptr;
    UserOutputStream* m_Output = nullptr;
    SDKDesc m_Desc;
    float m_Parameters[kParameterCount] = {};
    std::vector<Scene*> m_Scenes;
    // Meshes, height fields and skeletons still alive when the SDK goes are freed with it.
    std::vector<TriangleMesh*> m_TriangleMeshes;
    std::vector<ConvexMesh*> m_ConvexMeshes;
    std::vector<HeightField*> m_HeightFields;
    std::vector<ClothMesh*> m_ClothMeshes;
    std::vector<CCDSkeleton*> m_Skeletons;
};

class Controller : public KitObject
{
public:
    // Moves by a displacement, colliding with shapes whose group bit is set in
    // activeGroups; answers the collision flags (kCollisionSides, Up, Down).
    uint32_t move(const Vector3f& displacement, uint32_t activeGroups, float minDistance,
                  float sharpness = 1.0f);
    uint32_t getCollisionFlags() const { return m_Flags; }
    [[nodiscard]] bool setPosition(const double position[3]);
    void getPosition(double position[3]) const;
    void getFilteredPosition(double position[3]) const;
    Actor* getActor() const { return m_Actor; }
    void setRadius(float radius);
    float getRadius() const { return m_Desc.radius; }
    void setHeight(float height);
    float getHeight() const { return m_Desc.height; }
    void setStepOffset(float offset) { m_Desc.stepOffset = offset; }
    void setSlopeLimit(float cosine) { m_Desc.slopeLimit = cosine; }
    void setCollision(bool enabled);
    void reportSceneChanged() {}
    void* getUserData() const { return m_Desc.userData; }

private:
    friend class ControllerManager;
    Controller() = default;
    void updateCapsule();
    CapsuleControllerDesc m_Desc;
    Scene* m_Scene = nullptr;
    Actor* m_Actor = nullptr;
    double m_Position[3] = {0, 0, 0};
    double m_Filtered[3] = {0, 0, 0};
    uint32_t m_Flags = 0;
    bool m_Collision = true;
};

class ControllerManager : public KitObject
{
public:
    // Null for an invalid descriptor (negative skin width or step offset, sizes not above 0).
    Controller* createController(Scene* scene, const CapsuleControllerDesc& desc);
    void releaseController(Controller& controller);
    void purgeControllers();
    uint32_t getNbControllers() const { return static_cast<uint32_t>(m_Controllers.size()); }

private:
    friend ControllerManager* CreateControllerManager(UserAllocator*);
    friend void ReleaseControllerManager(ControllerManager&);
    ControllerManager() = default;
    ~ControllerManager();
    std::vector<Controller*> m_Controllers;
};

// ---------------------------------------------------------------------------------------
// Entry points

// Null for a version other than kSDKVersion, a missing allocator, or a second SDK while
// one exists (Bullet's allocation hooks are process-wide).
PhysicsSDK* CreatePhysicsSDK(uint32_t version, UserAllocator* allocator, UserOutputStream* outputStream,
                             const SDKDesc& desc);
void ReleasePhysicsSDK(PhysicsSDK& sdk);
PhysicsSDK* GetPhysicsSDK();

// Cooking reports its errors to the output stream (null: the kit's own report) until
// CloseCooking.
void InitCooking(UserAllocator* allocator = nullptr, UserOutputStream* outputStream = nullptr);
void CloseCooking();
// Our cooked formats: see Cooking.cpp. Each answers false (with a message) for bad input.
[[nodiscard]] bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
[[nodiscard]] bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);
[[nodiscard]] bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream);

ControllerManager* CreateControllerManager(UserAllocator* allocator);
void ReleaseControllerManager(ControllerManager& manager);

} // namespace PhysicsKit
