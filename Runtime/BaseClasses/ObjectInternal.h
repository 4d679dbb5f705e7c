#pragma once
// Object-table operations for the object model's own units and the loader, which enter
// objects under IDs they chose and free objects that were never registered. Nothing
// else includes this header: engine code creates objects through the class registry and
// destroys them with DeleteObject.

#include "Runtime/BaseClasses/ObjectTableMutex.h"

#include <cstdint>

class Object;

void InsertInstanceIdNoLock(Object* object);
void InsertInstanceIdLocked(Object* object);
// Takes the next run-time ID without locking (the caller holds the object lock).
int32_t AllocateRunTimeInstanceIdNoLock() REQUIRES(GetObjectTableMutex());
// For code that holds the object lock by contract (a creation mode that says so): debug
// builds report a call from a thread that does not hold it.
void AssertObjectTableLockHeld(const char* operation) ASSERT_CAPABILITY(GetObjectTableMutex());
void DeleteObjectInternal(Object* object);
// Destroys and frees an object that is not (or no longer) in the object table.
void DeleteObjectMemory(Object* object);
