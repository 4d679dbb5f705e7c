#pragma once
// What every fuzz target folder provides (see fuzz/CMakeLists.txt):
//
//   <Name>Fuzz.cpp   the entry: LLVMFuzzerTestOneInput takes one input and must neither crash,
//                    hang nor leak, whatever the bytes; expected failures just log.
//   <Name>Seeds.cpp  AddFuzzSeeds: valid inputs made with the project's own writers, the
//                    starting corpus of the fuzzer and replayed by the ordinary test run.
//   regressions/     every input a fuzzer run found a fault with, one file per fault, named
//                    after it; the ordinary test run replays each through the same entry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

struct FuzzSeed
{
    std::string name;
    std::vector<uint8_t> bytes;
};

class FuzzSeeds
{
public:
    void Add(std::string name, std::vector<uint8_t> bytes)
    {
        m_Seeds.push_back({std::move(name), std::move(bytes)});
    }
    void AddText(std::string name, const std::string& text)
    {
        Add(std::move(name), std::vector<uint8_t>(text.begin(), text.end()));
    }
    const std::vector<FuzzSeed>& All() const { return m_Seeds; }

private:
    std::vector<FuzzSeed> m_Seeds;
};

void AddFuzzSeeds(FuzzSeeds& seeds);

// Appends the bytes of a trivially copyable value in the machine's order.
template <class T> void AppendFuzzBytes(std::vector<uint8_t>& bytes, const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// Reads inputs front to back; past the end every value is 0.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    template <class T> T Take()
    {
        T value{};
        if (m_Size - m_Position >= sizeof(T))
        {
            __builtin_memcpy(&value, m_Data + m_Position, sizeof(T));
            m_Position += sizeof(T);
        }
        else
            m_Position = m_Size;
        return value;
    }
    const uint8_t* Rest() const { return m_Data + m_Position; }
    size_t RestSize() const { return m_Size - m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// An input copied into equal blocks, each its own allocation, so a read past a block is
// caught; the last block is padded with zeros. Never fewer than one block.
class FuzzBlocks
{
public:
    FuzzBlocks(const uint8_t* data, size_t size, size_t blockSize)
    {
        const size_t count = std::max<size_t>(1, (size + blockSize - 1) / blockSize);
        for (size_t i = 0; i < count; ++i)
        {
            m_Owned.push_back(std::make_unique<uint8_t[]>(blockSize));
            const size_t offset = i * blockSize;
            if (offset < size)
                std::memcpy(m_Owned.back().get(), data + offset, std::min(blockSize, size - offset));
            m_Blocks.push_back(m_Owned.back().get());
        }
    }
    uint8_t** Blocks() { return m_Blocks.data(); }

private:
    std::vector<std::unique_ptr<uint8_t[]>> m_Owned;
    std::vector<uint8_t*> m_Blocks;
};
