#pragma once
// Byte arrays as the game's networking code passes them around. The protocol tells a
// null payload (no payload at all) apart from an empty one, so a payload that may be
// null is a NullableBytes.

#include <cstdint>
#include <optional>
#include <vector>

using ByteArray = std::vector<uint8_t>;
using NullableBytes = std::optional<ByteArray>;
