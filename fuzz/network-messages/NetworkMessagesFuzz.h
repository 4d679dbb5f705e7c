#pragma once
// The state a fuzzed network message carries, read and written the same way by the entry
// and the seeds: a view ID, then one value of every kind the state packer reads. And what the
// entry and the seeds agree on for the readers behind byte 0 % 4 == 3 (byte 1 picks one).

#include "Runtime/Network/StatePacker.h"

struct FuzzNetworkState
{
    bool flag = false;
    uint8_t small = 0;
    int32_t number = 0;
    float real = 0.0f;
    NetworkViewID viewID;
    Vector3f position;
    Quaternionf rotation;
    uint8_t block[5] = {0, 0, 0, 0, 0};

    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(small);
        packer.Serialize(number);
        packer.Serialize(real, 1e-5f);
        packer.Serialize(viewID);
        packer.Serialize(position, 1e-5f);
        packer.Serialize(rotation, 1e-4f);
        packer.Serialize(block, 5);
    }
};

enum FuzzNetworkReader : uint8_t
{
    // Byte 2 picks a method of the fuzz script; the rest is its argument bits.
    kFuzzRPCArguments = 0,
    // Byte 2 picks the remote call's name; the rest is the whole payload (view, mode, arguments),
    // received from a player by a manager with a view (scene ID 1) whose script has the methods.
    kFuzzRPCReceipt = 1,
    // The rest is a packet from the master server.
    kFuzzMasterServerPacket = 2,
    // Byte 2 % 4 picks query, update-row, remove-row or query-result; the rest is the message
    // from its ID byte on.
    kFuzzDatabaseMessage = 3,
    kFuzzReaderCount = 4,
};

// The remote-callable methods of the fuzz script, by index:
//   Scalars(bool, int, float, string, NetworkPlayer, NetworkViewID, Vector3, Quaternion,
//           NetworkMessageInfo)
//   Arrays(bool[], byte[], int[], float[], NetworkPlayer[], NetworkViewID[], Vector3[], Quaternion[])
//   Texts(string, string)
//   Names(string[]), which never matches
inline constexpr const char* kFuzzRPCMethods[] = {"Scalars", "Arrays", "Texts", "Names"};
constexpr size_t kFuzzRPCMethodCount = sizeof(kFuzzRPCMethods) / sizeof(kFuzzRPCMethods[0]);
