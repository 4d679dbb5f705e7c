#pragma once
// The texts of a main-game round as the server sends them in the round reply, and their
// parsing into board cells. Positions stay decimal texts, as the board's lookups compare them.
// A text that breaks its format logs an error and the parse returns false: the board of that
// round is not built.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One board cell: a placed piece (name, type, column, row) or a cell of a clear description
// (column and row only; no name, type 0).
struct PStruct
{
    PStruct() = default;
    PStruct(std::string name_, int32_t type_, std::string x_, std::string y_)
        : name(std::move(name_)), type(type_), x(std::move(x_)), y(std::move(y_))
    {
    }
    PStruct(std::string x_, std::string y_) : x(std::move(x_)), y(std::move(y_)) {}

    std::string name;
    int32_t type = 0;
    std::string x;
    std::string y;

    bool operator==(const PStruct&) const = default;
};

// turn → group → cell, as the clear description lists them.
using TurnDesData = std::vector<std::vector<std::vector<PStruct>>>;

namespace RoundTexts
{
// The board's side on a level (0, 1, 2 → 4, 5, 6), or none for any other level.
std::optional<int32_t> GridForLevel(int32_t level);

// The object name of the piece at a column and row: "x2y0".
std::string PieceName(int32_t x, int32_t y);

// Splits on one separator, dropping empty parts (an empty entry takes no index).
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator);

// A whole decimal 32-bit or 64-bit integer (optional sign), blanks around it allowed.
[[nodiscard]] bool ParseInt32(const std::string& text, int32_t& value);
// The same, where a text that is no such number counts as 0 (a label's or cell's number).
int32_t ParseInt32OrZero(const std::string& text);
[[nodiscard]] bool ParseInt64(const std::string& text, int64_t& value);
// The number a text starts with (after an optional '+'), 0 when it starts with none: the
// scores and guild answers the panels show.
int64_t LeadingInt64OrZero(const std::string& text);

// The starting layout: rows split on ';' from the bottom, types on ',' from column 0.
[[nodiscard]] bool GetInitPieces(const std::string& text, std::vector<PStruct>& pieces);

// The supply: one group per column split on ';', types on ',' from the bottom up; the i-th
// type of a group sits in row i + 4, i + 5 or i + 6 on levels 0, 1 and others.
[[nodiscard]] bool GetSuppliment(const std::string& text, int32_t level, std::vector<PStruct>& pieces);

// The clear description. "null$" or an empty text: no clears (turns stays none). A cell
// "a,b" is column b, row a; both must be integers.
[[nodiscard]] bool GetTurnDesData(const std::string& text, std::optional<TurnDesData>& turns);

// One group's entry of the round's group payments ("type,pieces,_,score;..."), by its index
// among all groups of the round. False (logged) for "null", a missing entry or field, or a
// field that is no integer. Scores are 64-bit.
[[nodiscard]] bool GetGroupType(const std::string& text, int32_t groupInRound, int32_t& type);
[[nodiscard]] bool GetGroupPieceAmount(const std::string& text, int32_t groupInRound, int32_t& amount);
[[nodiscard]] bool GetGroupTotalScore(const std::string& text, int32_t groupInRound, int64_t& score);

// The sprite name shown for a group of a piece type ("1" to "15"), or empty for a type
// without one (the digger, unknown types).
std::string GroupSprite(int32_t type);
// Whether a type is one of the board's pieces (the jewels and the digger).
[[nodiscard]] bool IsPieceType(int32_t type);
} // namespace RoundTexts
