#pragma once
// Builders of stored bytes for read tests: little-endian int32 and a length-prefixed string
// padded to four bytes, as the stored form lays them out.

#include <cstdint>
#include <string>
#include <vector>

inline void PutInt(std::vector<uint8_t>& out, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + 4);
}

inline void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    PutInt(out, static_cast<int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}
