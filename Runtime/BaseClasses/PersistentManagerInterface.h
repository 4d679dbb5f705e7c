#pragma once
// What the object model asks of the persistent manager (the owner of the serialized
// files): reading a file object on demand, detaching a destroyed one, and the mapping
// between instance IDs and (file, local ID) pairs for the transfer passes. The loading
// layer installs the real manager; until then there is none and every file-backed
// lookup answers null. Everything else of the manager is reached directly by the layers
// above it.

#include <cstdint>

class Object;

// An object's identity inside the file being written or read.
struct SerializedObjectIdentifier
{
    int32_t fileID = 0;
    int32_t pathID = 0;
};

class PersistentManagerInterface
{
public:
    virtual ~PersistentManagerInterface() = default;
    // Main thread: the object of a positive ID, read, registered and awoken when needed.
    virtual Object* ReadObject(int32_t instanceId) = 0;
    // Other threads: the same, serialised by the manager's own lock.
    virtual Object* LoadObject(int32_t instanceId) = 0;
    [[nodiscard]] virtual bool IsObjectAvailable(int32_t instanceId) = 0;
    // mode 1 also removes the object from its file's object table.
    virtual void DetachObject(int32_t instanceId, int32_t mode) = 0;
    virtual void InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out) = 0;
    virtual void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& outInstanceId) = 0;
};

PersistentManagerInterface* GetPersistentManagerInterface();
void SetPersistentManagerInterface(PersistentManagerInterface* manager);
