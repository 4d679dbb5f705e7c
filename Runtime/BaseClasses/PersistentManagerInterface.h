#pragma once
// What the object model asks of the persistent manager (the owner of the serialized
// files). The serialized-files area installs the real manager; until then there is
// none and every file-backed lookup answers null.

#include <cstdint>
#include <string>
#include <vector>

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
    virtual bool IsObjectAvailable(int32_t instanceId) = 0;
    // mode 1 also removes the object from its file's object table.
    virtual void DetachObject(int32_t instanceId, int32_t mode) = 0;
    virtual void InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out) = 0;
    virtual void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& outInstanceId) = 0;

    // The manager's own recursive lock.
    virtual void Lock() {}
    virtual void Unlock() {}
    // Questions about an open serialized file, by path.
    virtual bool HasSerializedFileForPath(const std::string& /*path*/) { return false; }
    // The local IDs of the file's objects whose class has a factory.
    virtual void ListObjectIDs(const std::string& /*path*/, std::vector<int64_t>& /*out*/) {}
    virtual int32_t GetClassIDInFile(const std::string& /*path*/, int64_t /*localId*/) { return -1; }
    virtual int32_t GetInstanceIDForPathAndLocalID(const std::string& /*path*/, int64_t /*localId*/)
    {
        return 0;
    }
    // Raises the file instance-ID counter to 10000 and moves the run-time counter below
    // the built-in range.
    virtual void ReserveBuiltinInstanceIDRange();
};

PersistentManagerInterface* GetPersistentManagerInterface();
void SetPersistentManagerInterface(PersistentManagerInterface* manager);
