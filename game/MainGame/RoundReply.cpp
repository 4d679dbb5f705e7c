#include "game/MainGame/RoundReply.h"

#include "game/MainGame/RoundTexts.h"

#include <charconv>

namespace
{
// The wall counts: three decimal numbers; empty entries keep their place and are refused.
bool ReadBricks(const std::string& field, std::array<float, 3>& bricks)
{
    size_t start = 0;
    for (size_t i = 0; i < bricks.size(); ++i)
    {
        size_t end = field.find(',', start);
        if (end == std::string::npos)
            end = field.size();
        if (start > field.size())
            return false;
        const char* first = field.data() + start;
        const char* last = field.data() + end;
        auto [stop, error] = std::from_chars(first, last, bricks[i]);
        if (first == last || error != std::errc() || stop != last)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

namespace RoundReplies
{
std::vector<std::string> Fields(const std::string& text)
{
    return RoundTexts::SplitNonEmpty(text, '%');
}

Expected<RoundReply> Read(const std::string& text)
{
    RoundReply reply;
    const std::vector<std::string> fields = Fields(text);
    if (fields.size() < 18)
        return Failure("field " + std::to_string(fields.size()) + " is missing");
    reply.lastTotalScore = fields[2];
    reply.lastTodayScore = fields[3];
    reply.lastSlotScore = fields[4];
    reply.currentTotalScore = fields[5];
    reply.currentTodayScore = fields[6];
    reply.currentSlotScore = fields[7];
    if (!RoundTexts::ParseInt32(fields[8], reply.level))
        return Failure("level \"" + fields[8] + "\" is no integer");
    reply.init = fields[9];
    reply.suppliment = fields[10];
    if (!ReadBricks(fields[13], reply.bricks))
        return Failure("walls \"" + fields[13] + "\" are not three numbers");
    reply.groupBallanceData = fields[14];
    reply.turnDesData = fields[15];

    reply.isSlot = fields[16] != "0";
    if (reply.isSlot)
    {
        std::vector<std::string> slot = RoundTexts::SplitNonEmpty(fields[16], ',');
        if (slot.size() < 2)
            return Failure("slot \"" + fields[16] + "\" names no win");
        reply.slotScore = slot[1];
    }

    std::vector<std::string> bonus = RoundTexts::SplitNonEmpty(fields[17], ';');
    reply.entersBonus = !bonus.empty() && bonus[0] == "1";
    if (reply.entersBonus)
    {
        if (bonus.size() < 2)
            return Failure("bonus entry \"" + fields[17] + "\" names no options");
        reply.dragonOptions = RoundTexts::SplitNonEmpty(bonus[1], ',');
    }
    reply.recordingKey = std::to_string(Utf16Length(text)) + std::to_string(Utf16Length(fields[10])) +
                         std::to_string(Utf16Length(fields[14])) + std::to_string(Utf16Length(fields[15]));
    return reply;
}

std::string RecordingValue(const std::string& text, int64_t localTicks)
{
    return text + "@" + std::to_string(localTicks);
}

size_t Utf16Length(const std::string& text)
{
    size_t units = 0;
    for (unsigned char byte : text)
    {
        // Every lead byte starts a code point; four-byte sequences take two UTF-16 units.
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}
} // namespace RoundReplies
