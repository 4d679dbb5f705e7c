#pragma once
// The input of the nat-requests target, shared by its entry and its seeds: records of a kind byte,
// a length byte and that many bytes.
//
//   kind % 4 == 0  the bytes as they stand, sent to the facilitator (any message it may be sent)
//   kind % 4 == 1  an open request as the client plug-in sends it, for the GUID of the peer that
//                  the first byte names (% 4: the target, the requester itself, the facilitator,
//                  a peer nobody is connected to), the rest of the bytes after it
//   kind % 4 == 2  the sender closes its connection to the facilitator and connects again
//   kind % 4 == 3  the facilitator answers what it has received so far
//   kind & 4       the target sends instead of the requester

#include <cstdint>

namespace NatRequestsInput
{
constexpr uint8_t kRaw = 0;
constexpr uint8_t kOpenRequest = 1;
constexpr uint8_t kReconnect = 2;
constexpr uint8_t kAnswer = 3;
constexpr uint8_t kFromTarget = 4;

// The peers an open request may name (the first byte of its record % 4).
constexpr uint8_t kNameTarget = 0;
constexpr uint8_t kNameItself = 1;
constexpr uint8_t kNameFacilitator = 2;
constexpr uint8_t kNameStranger = 3;
} // namespace NatRequestsInput
