#pragma once
// Small shared definitions of the object model.

#include <cstdint>

// How CreateObjectByClassId registers the new object.
enum ObjectCreationMode : int32_t
{
    CreateDefault = 0,           // registered in the instance-ID table under the object lock
    CreateDeferRegistration = 1, // with a given ID: not registered; the caller registers it later
    CreateLockHeld = 2,          // the caller holds the object lock
};

// Bits of the mode passed to Object::AwakeAfterLoad.
enum AwakeFromLoadMode : int32_t
{
    kDefaultAwakeFromLoad = 0,                     // game managers created from code
    kDidLoadFromDisk = 1,                          // read from a serialized file
    kDidLoadThreaded = 2,                          // read on the loading thread
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4, // created, cloned or copied by code
    kActivateAwakeFromLoad = 8,                    // activated together with its game object
};

// Hide flags (the scripting API's HideFlags); four bits.
enum HideFlags : uint32_t
{
    kHideInHierarchy = 1,
    kHideInInspector = 2,
    kDontSave = 4,
    kNotEditable = 8,
    kHideFlagsMask = 0xF,
};

// Event codes of the per-object event list.
enum ObjectEventCode : int32_t
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3,
};

// The four transfer types every class's transfer routine is instantiated for. They are
// defined by the serialization area.
class WriteTransfer;
class ReadTransfer;
class RemapTransfer;
class TypeTreeTransfer;
