#pragma once
// Names of the evaluation-graph node inputs and outputs with their 32-bit
// identifiers. Value descriptions store identifiers, not names; a caller that
// needs the value behind a well-known name looks its identifier up here.

#include <cstddef>
#include <cstdint>

namespace kinemot
{

// CRC-32 (IEEE polynomial, reflected, initial 0xFFFFFFFF, final complement): the
// identifier of names and paths throughout the runtime.
uint32_t CRC32(const char* text, size_t length);
uint32_t CRC32(const char* text);
// The running register (before the final complement) continued over the text; a CRC32 starts
// from 0xFFFFFFFF and is the complement of the last running value.
uint32_t AppendCRC32(uint32_t running, const char* text, size_t length);

// Path hashes: the running CRC register of a transform path hashed one name at a time, so the
// IDs of a hierarchy cost one pass over each name. 0xFFFFFFFF is the empty path; continuing a
// path hashes "/" before the name. A path's ID is the complement of its running value, the
// CRC32 of the path text (Hips/Spine).
constexpr uint32_t kEmptyPathHash = 0xFFFFFFFFu;
uint32_t AppendPathHash(uint32_t parent, const char* name);

struct NodeInputEntry
{
    uint32_t m_ID;
    const char* m_Name;
};

constexpr uint32_t kNodeInputCount = 103;
// Index of "GravityWeight".
constexpr uint32_t kGravityWeightNodeInput = 43;

// The table of kNodeInputCount entries, filled once on the first call under a
// once-only guard; safe to call from several threads at once.
const NodeInputEntry* GetNodeInputRegistry();

// Identifier of entry index (0..102); 0 for an index outside the table.
uint32_t GetGraphNodeInputID(uint32_t index);

} // namespace kinemot
