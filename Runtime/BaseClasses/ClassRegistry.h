#pragma once
// The class registry: one record per native class ID, the name map, the class
// derivation bit table, creation by class ID, and the per-class start-up, post-start-up
// and clean-up callbacks.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;

using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);
// Builds an object of an implemented class that reports another (derived) class ID.
using PlaceholderFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode, int32_t classId);
using ClassCallback = void (*)();

struct ClassRecord
{
    const ClassRecord* baseRecord = nullptr; // null for Object and for a class registered before its base
    ObjectFactory factory = nullptr;         // null for Object; answers null for other abstract classes
    int32_t classId = 0;
    std::string name;
    int32_t size = 0;
    bool isAbstract = false;
    // A class that no area implements: its objects are built by the placeholder factory
    // of its nearest implemented base, resolved once every class is registered.
    bool isPlaceholder = false;
    // An implemented class: builds its own C++ type standing for a derived placeholder
    // class (null when the type cannot be derived from). A placeholder class: the
    // resolved factory of its nearest implemented base.
    PlaceholderFactory placeholderFactory = nullptr;
    int32_t placeholderSize = 0;
};

// The registry's maps and tables exist between these two (the static start-up pair that
// also creates the instance-ID table).
void CreateClassRegistry();
void DestroyClassRegistry();

void RegisterNativeClass(int32_t classId, int32_t baseClassId, const char* name, int32_t size,
                         ObjectFactory factory, bool isAbstract);
// What a placeholder needs: set by the registration of an implemented class (its own
// placeholder factory) or of a placeholder class (isPlaceholder, factory still null).
void SetClassPlaceholderFactory(int32_t classId, PlaceholderFactory factory, int32_t placeholderSize);
void MarkClassAsPlaceholder(int32_t classId);
// Object of a placeholder class through its resolved factory (null before resolution).
Object* ProducePlaceholderObject(int32_t classId, MemoryLabel label, ObjectCreationMode mode);
[[nodiscard]] bool IsPlaceholderClass(int32_t classId);
// True the first time it is asked for a class in this registry's lifetime: the caller
// warns once that the stored data of the class's objects is skipped.
[[nodiscard]] bool TakeFirstSkippedDataNotice(int32_t classId);
const ClassRecord* FindClassRecord(int32_t classId);
int32_t GetSuperClassId(int32_t classId);
const std::string& ClassIdToString(int32_t classId);
int32_t StringToClassId(const char* name);
int32_t StringToClassId(const std::string& name);
void FindAllDerivedClasses(int32_t baseClassId, std::vector<int32_t>* out, bool onlyNonAbstract);
// False when either ID is outside 0..236.
[[nodiscard]] bool IsDerivedFrom(int32_t classId, int32_t baseClassId);

Object* CreateObjectByClassId(int32_t classId, int32_t instanceId, MemoryLabel label,
                              ObjectCreationMode mode);

// The class callback table, indexed by class ID.
void RegisterClassCallbacks(int32_t classId, ClassCallback registration, ClassCallback startUp,
                            ClassCallback postStartUp, ClassCallback cleanUp);
// Runs every registration callback, builds the derivation table, then resolves every
// placeholder class to the nearest implemented base (an error names a class left without
// one).
void RegisterAllClassesPass();
void RunClassStartUpCallbacks();
void RunClassPostStartUpCallbacks();
void RunClassCleanUpCallbacks();
// Calls the registration callback of a class that has no record yet (used by a class's
// registration to register its base first).
void EnsureClassRegistered(int32_t classId);
