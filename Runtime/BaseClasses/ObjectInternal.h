#pragma once
// Object-table operations for the object model's own units and the loader, which enter
// objects under IDs they chose and free objects that were never registered. Nothing
// else includes this header: engine code creates objects through the class registry and
// destroys them with DeleteObject.

#include <cstdint>

class Object;

void InsertInstanceIdNoLock(Object* object);
void InsertInstanceIdLocked(Object* object);
// Takes the next run-time ID without locking (the caller holds the object lock).
int32_t AllocateRunTimeInstanceIdNoLock();
void DeleteObjectInternal(Object* object);
// Destroys and frees an object that is not (or no longer) in the object table.
void DeleteObjectMemory(Object* object);
