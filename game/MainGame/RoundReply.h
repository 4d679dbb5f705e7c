#pragma once
// The round reply (MainID 102) read into one record: the scores before and after the round,
// the level, the round texts the board plays out, the walls' bricks, the slot win and the
// bonus-game entry. The reply is '%'-separated text with empty fields removed; fields 0 and 1
// are not read. A reply that lacks a field or holds a malformed number logs an error and is
// refused whole.

#include "base/Utilities/Expected.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RoundReply
{
    std::string lastTotalScore;
    std::string lastTodayScore;
    std::string lastSlotScore;
    std::string currentTotalScore;
    std::string currentTodayScore;
    std::string currentSlotScore;
    int32_t level = 0;
    std::string init;
    std::string suppliment;
    std::array<float, 3> bricks{};
    std::string groupBallanceData;
    std::string turnDesData;
    bool isSlot = false;
    std::string slotScore;
    bool entersBonus = false;
    std::vector<std::string> dragonOptions;
    // The decimal lengths (UTF-16 code units) of the whole text and of fields 10, 14 and 15,
    // written one after the other: the key of the round's recording.
    std::string recordingKey;
};

namespace RoundReplies
{
// The '%'-separated field list, empty fields removed.
std::vector<std::string> Fields(const std::string& text);

// The reply; what is wrong with it (a missing field, a level that is no integer, walls that are
// not three numbers, a slot win or bonus entry without its part) when it is refused whole.
Expected<RoundReply> Read(const std::string& text);

// The recording of a round: the whole text, "@", and the local time in 100-nanosecond ticks
// since the start of the year 1.
std::string RecordingValue(const std::string& text, int64_t localTicks);

// A text's length in UTF-16 code units (its UTF-8 bytes decoded).
size_t Utf16Length(const std::string& text);
} // namespace RoundReplies
