#pragma once
// The kit's compact forms. A compact number is an unsigned 32-bit number in as few whole bytes
// as it needs: 2 bits holding the byte count less one, then those bytes, most significant
// first. A compressed string is its text Huffman-coded with one fixed table of byte
// frequencies (every peer builds the same code from it): the number of coded bits as a compact
// number, then the bits. Readers take bytes from a peer: they check what is left before they
// allocate, and a failed read leaves its target and the read position as they were.

#include "base/Utilities/Expected.h"
#include "platform/net-kit/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NetKit
{
void WriteCompressed(BitStream& stream, uint32_t value);
[[nodiscard]] bool ReadCompressed(BitStream& stream, uint32_t& value);

// Codes at most maxLength - 1 bytes of the text (a longer text is cut; maxLength 0 codes none).
void WriteCompressedString(BitStream& stream, const std::string& text, size_t maxLength);
// The text; a failure, saying where, when the stream ends inside the string or its bits end
// inside a character. Keeps at most maxLength - 1 bytes; the bits of the rest are read past.
Expected<std::string> ReadCompressedString(BitStream& stream, size_t maxLength);
} // namespace NetKit
