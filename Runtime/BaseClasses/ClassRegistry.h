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
using ClassCallback = void (*)();

struct ClassRecord
{
    const ClassRecord* baseRecord; // null for Object and for a class registered before its base
    ObjectFactory factory;         // null for Object; answers null for other abstract classes
    int32_t classId;
    std::string name;
    int32_t size;
    bool isAbstract;
};

// The registry's maps and tables exist between these two (the static start-up pair that
// also creates the instance-ID table).
void CreateClassRegistry();
void DestroyClassRegistry();

void RegisterNativeClass(int32_t classId, int32_t baseClassId, const char* name, int32_t size,
                         ObjectFactory factory, bool isAbstract);
const ClassRecord* FindClassRecord(int32_t classId);
int32_t GetSuperClassId(int32_t classId);
const std::string& ClassIdToString(int32_t classId);
int32_t StringToClassId(const char* name);
int32_t StringToClassId(const std::string& name);
void FindAllDerivedClasses(int32_t baseClassId, std::vector<int32_t>* out, bool onlyNonAbstract);
// False when either ID is outside 0..235.
bool IsDerivedFrom(int32_t classId, int32_t baseClassId);

Object* CreateObjectByClassId(int32_t classId, int32_t instanceId, MemoryLabel label,
                              ObjectCreationMode mode);

// The class callback table, indexed by class ID.
void RegisterClassCallbacks(int32_t classId, ClassCallback registration, ClassCallback startUp,
                            ClassCallback postStartUp, ClassCallback cleanUp);
void RegisterAllClassesPass();
void RunClassStartUpCallbacks();
void RunClassPostStartUpCallbacks();
void RunClassCleanUpCallbacks();
// Calls the registration callback of a class that has no record yet (used by a class's
// registration to register its base first).
void EnsureClassRegistered(int32_t classId);
