#pragma once
// The state a fuzzed network message carries, read and written the same way by the entry
// and the seeds: a view ID, then one value of every kind the state packer reads.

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
