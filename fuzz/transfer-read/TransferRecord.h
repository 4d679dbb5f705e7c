#pragma once
// The record the transfer-read target reads: scalars of every width, strings, arrays of numbers,
// of strings and of arrays, a map and a set, so every reading path of the transfer core is met.
// Input: byte 0 picks the block size of the memory-block cacher; the rest is the stream.

#include "Runtime/Serialize/Transfers.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TransferFuzzRecord
{
    static const char* GetTypeString() { return "TransferFuzzRecord"; }

    int32_t m_Int = 0;
    float m_Float = 0;
    uint8_t m_Byte = 0;
    int16_t m_Short = 0;
    uint64_t m_Long = 0;
    double m_Double = 0;
    std::string m_Name;
    std::vector<int32_t> m_Ints;
    std::vector<float> m_Floats;
    std::vector<uint8_t> m_Bytes;
    std::vector<std::string> m_Names;
    std::vector<std::vector<int32_t>> m_Rows;
    std::map<std::string, int32_t> m_Table;
    std::set<int32_t> m_Keys;
    std::pair<int32_t, std::string> m_Pair;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Int, "m_Int");
        transfer.Transfer(m_Float, "m_Float");
        transfer.Transfer(m_Byte, "m_Byte");
        transfer.Transfer(m_Short, "m_Short");
        transfer.Align();
        transfer.Transfer(m_Long, "m_Long");
        transfer.Transfer(m_Double, "m_Double");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Ints, "m_Ints");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Bytes, "m_Bytes");
        transfer.Align();
        transfer.Transfer(m_Names, "m_Names");
        transfer.Transfer(m_Rows, "m_Rows");
        transfer.Transfer(m_Table, "m_Table");
        transfer.Transfer(m_Keys, "m_Keys");
        transfer.Transfer(m_Pair, "m_Pair");
    }
};

// Block sizes of the memory-block cacher, picked by the input's first byte.
constexpr size_t kTransferFuzzBlockSizes[] = {8, 64, 256, 4096};
