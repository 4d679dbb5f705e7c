#pragma once
// What the 3D physics area keeps while it runs: the kit's world (SDK, scenes, ray-cast
// interface), the controller manager, the physics module, the cloth-scene job slots, the one
// generator every cloth draws from and the list RaycastAll answers with. One object that the
// PhysicsManager class start-up makes and its clean-up ends, so a second start finds nothing
// of the first. Main thread only (each cloth job touches only its own slot).

#include "Runtime/Dynamics/PhysicsManager.h"
#include "base/Math/Vector3.h"
#include "base/Math/XorshiftRandom.h"

#include <vector>

namespace PhysicsKit
{
class Scene;
}

namespace Zemra
{
struct PhysicsWorld;            // PhysicsManager.cpp
struct ControllerManagerRecord; // CharacterController.cpp
class PhysicsModule;

struct ClothSceneJobData
{
    PhysicsKit::Scene* scene;
    Vector3f gravity;
    float fixedDeltaTime;
    float frameTime;
};

struct DynamicsState
{
    PhysicsWorld* world = nullptr;
    ControllerManagerRecord* controllers = nullptr;
    PhysicsModule* module = nullptr;
    // One slot per cloth scene, reused every frame.
    std::vector<ClothSceneJobData> clothJobs;
    // Zero until the first scene load reseeds it.
    XorshiftRandom clothRandom = ZeroClothRandom();
    std::vector<RaycastHit> raycastAllHits;

    static constexpr XorshiftRandom ZeroClothRandom()
    {
        XorshiftRandom random;
        random.x = random.y = random.z = random.w = 0;
        return random;
    }
};

// Null while the PhysicsManager class has not started.
DynamicsState* GetDynamicsState();
} // namespace Zemra
