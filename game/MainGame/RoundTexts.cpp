#include "game/MainGame/RoundTexts.h"

#include "game/Net/FigureText.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <charconv>

namespace
{
constexpr int32_t kDiggerType = 30;

// Reads the integer the text starts with, after an optional '+'; says where the number ended.
template <typename Int> std::from_chars_result ReadLeadingInteger(const std::string& text, Int& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    return std::from_chars(first, last, value);
}

// A figure as the servers may write it, read as the other areas read theirs.
template <typename Int> bool ParseWholeInteger(const std::string& text, Int& value)
{
    const std::optional<Int> figure = FigureText::Parse<Int>(text);
    if (figure)
        value = *figure;
    return figure.has_value();
}

void LogRoundError(const std::string& what, const std::string& text)
{
    ZemraEngine::Debug::LogError("main game round: " + what + " in \"" + text + "\"");
}

// Field `field` of entry `groupInRound` of the group payments, as text.
bool GroupField(const std::string& text, int32_t groupInRound, size_t field, std::string& value)
{
    if (text == "null")
    {
        LogRoundError("no group payments", text);
        return false;
    }
    std::vector<std::string> entries = RoundTexts::SplitNonEmpty(text, ';');
    if (groupInRound < 0 || static_cast<size_t>(groupInRound) >= entries.size())
    {
        LogRoundError("no group " + std::to_string(groupInRound), text);
        return false;
    }
    std::vector<std::string> fields = RoundTexts::SplitNonEmpty(entries[groupInRound], ',');
    if (field >= fields.size())
    {
        LogRoundError("group " + std::to_string(groupInRound) + " lacks field " + std::to_string(field),
                      text);
        return false;
    }
    value = fields[field];
    return true;
}

// The ';'-separated lists of ','-separated piece types, each type made a cell by `place`
// (list index, index in the list, type).
template <typename Place>
bool ReadTypeLists(const std::string& text, const char* what, std::vector<PStruct>& pieces, Place place)
{
    pieces.clear();
    const std::vector<std::string> lists = RoundTexts::SplitNonEmpty(text, ';');
    for (size_t j = 0; j < lists.size(); ++j)
    {
        const std::vector<std::string> types = RoundTexts::SplitNonEmpty(lists[j], ',');
        for (size_t i = 0; i < types.size(); ++i)
        {
            int32_t type = 0;
            if (!RoundTexts::ParseInt32(types[i], type))
            {
                LogRoundError(std::string(what) + " \"" + types[i] + "\" is no integer", text);
                pieces.clear();
                return false;
            }
            pieces.push_back(place(int32_t(j), int32_t(i), type));
        }
    }
    return true;
}

bool GroupInt32(const std::string& text, int32_t groupInRound, size_t field, int32_t& value)
{
    std::string part;
    if (!GroupField(text, groupInRound, field, part))
        return false;
    if (!RoundTexts::ParseInt32(part, value))
    {
        LogRoundError("group field \"" + part + "\" is no integer", text);
        return false;
    }
    return true;
}
} // namespace

namespace RoundTexts
{
std::optional<int32_t> GridForLevel(int32_t level)
{
    if (level < 0 || level > 2)
        return std::nullopt;
    return level + 4;
}

std::string PieceName(int32_t x, int32_t y)
{
    return "x" + std::to_string(x) + "y" + std::to_string(y);
}

std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool ParseInt32(const std::string& text, int32_t& value)
{
    return ParseWholeInteger(text, value);
}

int32_t ParseInt32OrZero(const std::string& text)
{
    int32_t value = 0;
    return ParseWholeInteger(text, value) ? value : 0;
}

bool ParseInt64(const std::string& text, int64_t& value)
{
    return ParseWholeInteger(text, value);
}

int64_t LeadingInt64OrZero(const std::string& text)
{
    int64_t value = 0;
    return ReadLeadingInteger(text, value).ec == std::errc() ? value : 0;
}

bool GetInitPieces(const std::string& text, std::vector<PStruct>& pieces)
{
    // Row j, column i.
    return ReadTypeLists(text, "piece type", pieces,
                         [](int32_t j, int32_t i, int32_t type)
                         { return PStruct(PieceName(i, j), type, std::to_string(i), std::to_string(j)); });
}

bool GetSuppliment(const std::string& text, int32_t level, std::vector<PStruct>& pieces)
{
    // Levels outside 0 and 1 stack from row 6, as the largest board does.
    const int32_t firstRow = level == 0 ? 4 : level == 1 ? 5 : 6;
    // Column j, the i-th piece from the bottom.
    return ReadTypeLists(text, "supply type", pieces,
                         [firstRow](int32_t j, int32_t i, int32_t type)
                         {
                             const int32_t y = i + firstRow;
                             return PStruct(PieceName(j, y), type, std::to_string(j), std::to_string(y));
                         });
}

bool GetTurnDesData(const std::string& text, std::optional<TurnDesData>& turns)
{
    turns.reset();
    if (text.empty() || text == "null$")
        return true;
    TurnDesData parsed;
    for (const std::string& turnText : SplitNonEmpty(text, '$'))
    {
        auto& turn = parsed.emplace_back();
        for (const std::string& groupText : SplitNonEmpty(turnText, '#'))
        {
            auto& group = turn.emplace_back();
            for (const std::string& cellText : SplitNonEmpty(groupText, ';'))
            {
                std::vector<std::string> parts = SplitNonEmpty(cellText, ',');
                int32_t row = 0;
                int32_t column = 0;
                if (parts.size() < 2 || !ParseInt32(parts[0], row) || !ParseInt32(parts[1], column))
                {
                    LogRoundError("clear cell \"" + cellText + "\" is not row,column", text);
                    return false;
                }
                group.emplace_back(parts[1], parts[0]);
            }
        }
    }
    turns = std::move(parsed);
    return true;
}

bool GetGroupType(const std::string& text, int32_t groupInRound, int32_t& type)
{
    return GroupInt32(text, groupInRound, 0, type);
}

bool GetGroupPieceAmount(const std::string& text, int32_t groupInRound, int32_t& amount)
{
    return GroupInt32(text, groupInRound, 1, amount);
}

bool GetGroupTotalScore(const std::string& text, int32_t groupInRound, int64_t& score)
{
    std::string part;
    if (!GroupField(text, groupInRound, 3, part))
        return false;
    if (!ParseInt64(part, score))
    {
        LogRoundError("group score \"" + part + "\" is no integer", text);
        return false;
    }
    return true;
}

std::string GroupSprite(int32_t type)
{
    // Three families of five jewels: 1-5, 11-15, 21-25 show sprites "1" to "15".
    const int32_t family = type / 10;
    const int32_t member = type % 10;
    if (type <= 0 || family > 2 || member < 1 || member > 5)
        return {};
    return std::to_string(family * 5 + member);
}

bool IsPieceType(int32_t type)
{
    return type == kDiggerType || !GroupSprite(type).empty();
}
} // namespace RoundTexts
