// Records written by the transfer core's own write pass, behind each block-size choice.

#include "Runtime/Serialize/Cachers.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/transfer-read/TransferRecord.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    TransferFuzzRecord empty;
    TransferFuzzRecord full;
    full.m_Int = -7;
    full.m_Float = 2.5f;
    full.m_Byte = 200;
    full.m_Short = -300;
    full.m_Long = 1ull << 40;
    full.m_Double = 0.125;
    full.m_Name = "transfer";
    full.m_Ints = {1, -2, 3};
    full.m_Floats = {0.5f, 1e30f};
    full.m_Bytes = {1, 2, 3, 4, 5};
    full.m_Names = {"", "a", "three"};
    full.m_Rows = {{}, {1}, {2, 3}};
    full.m_Table = {{"x", 1}, {"yy", 2}};
    full.m_Keys = {4, 5, 6};
    full.m_Pair = {9, "nine"};
    const struct
    {
        const char* name;
        TransferFuzzRecord* record;
    } records[] = {{"empty", &empty}, {"full", &full}};
    for (const auto& r : records)
    {
        for (uint8_t choice = 0; choice < std::size(kTransferFuzzBlockSizes); ++choice)
        {
            std::vector<uint8_t> stream;
            MemoryCacheWriter sink(stream);
            WriteTransfer transfer;
            transfer.SetOutput(&sink);
            r.record->Transfer(transfer);
            if (!transfer.CompleteWriting())
                continue;
            std::vector<uint8_t> bytes{choice};
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            seeds.Add(std::string(r.name) + "-blocks" + std::to_string(kTransferFuzzBlockSizes[choice]),
                      std::move(bytes));
        }
    }
}
