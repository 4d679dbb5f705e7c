#include "game/BonusGame/BonusBoard.h"

#include <algorithm>
#include <numeric>

namespace BonusBoard
{
namespace
{
using Candidates = std::vector<std::string>;

// Per target slot: the candidates of rows 1, 2 and 3.
const std::array<std::array<Candidates, 3>, kSlotCount>& AvailableTable()
{
    static const std::array<std::array<Candidates, 3>, kSlotCount> table = {{
        {{{"10"}, {"20"}, {"30"}}},
        {{{"10", "11"}, {"20", "21"}, {"30", "31"}}},
        {{{"10", "11"}, {"20", "21", "22"}, {"31", "32"}}},
        {{{"10", "11"}, {"21", "22"}, {"32", "33"}}},
        {{{"11"}, {"22"}, {"33"}}},
    }};
    return table;
}

const std::string& Choose(const std::string& first, const std::string& second, int32_t& counter,
                          const SeededDraw& draw)
{
    const float value = draw ? draw(counter) : 0.0f;
    ++counter;
    return value <= 0.5f ? first : second;
}
} // namespace

const std::vector<std::string>& Available(int32_t target, int32_t row)
{
    static const Candidates none;
    if (target < 0 || target >= kSlotCount || row < 0 || row > 2)
        return none;
    return AvailableTable()[target][row];
}

Path getPath(int32_t target, int32_t& counter, const SeededDraw& draw)
{
    if (target < 0 || target >= kSlotCount)
        target = 0;
    Path path;
    const Candidates& row3 = Available(target, 2);
    path[2] = row3.size() == 1 ? row3[0] : Choose(row3[0], row3[1], counter, draw);
    if (path[2] == "30")
        path[1] = "20";
    else if (path[2] == "33")
        path[1] = "22";
    else if (path[2] == "31")
        path[1] = Choose("20", "21", counter, draw);
    else
        path[1] = Choose("21", "22", counter, draw);
    if (path[1] == "20")
        path[0] = "10";
    else if (path[1] == "22")
        path[0] = "11";
    else
        path[0] = Choose("10", "11", counter, draw);
    return path;
}

Steer Steering(const std::string& colliderName, const Path& path, int32_t target)
{
    const std::string& p1 = path[0];
    const std::string& p2 = path[1];
    const std::string& p3 = path[2];
    // The way to the neighbour of `left` or `right` when the next entry is one of them.
    const auto towards = [](const std::string& next, const char* left, const char* right) {
        return next == left ? Steer::Left : next == right ? Steer::Right : Steer::None;
    };
    const auto towardsSlot = [target](int32_t left, int32_t right) {
        return target == left ? Steer::Left : target == right ? Steer::Right : Steer::None;
    };
    if (colliderName == "Cube00")
        return towards(p1, "10", "11");
    if (colliderName == "Cube10")
        return towards(p2, "", "21");
    if (colliderName == "Cube11")
        return towards(p2, "21", "");
    if (colliderName == "Cube20")
        return towards(p3, "", "31");
    if (colliderName == "Cube21")
        return towards(p3, "31", "32");
    if (colliderName == "Cube22")
        return towards(p3, "32", "33");
    if (colliderName == "Cube30")
        return towardsSlot(-1, 1);
    if (colliderName == "Cube31")
        return towardsSlot(1, 2);
    if (colliderName == "Cube32")
        return towardsSlot(2, 3);
    if (colliderName == "Cube33")
        return towardsSlot(3, 4);
    return Steer::Land;
}

int32_t SlotIndex(const std::string& name)
{
    if (name.size() == 5 && name.compare(0, 4, "Cube") == 0 && name[4] >= '0' && name[4] < '0' + kSlotCount)
        return name[4] - '0';
    return -1;
}

float WinSpriteX(int32_t slot)
{
    static constexpr float kX[kSlotCount] = {-110, 0, 106, 212, 320};
    return slot >= 0 && slot < kSlotCount ? kX[slot] : 0.0f;
}

std::vector<std::string> ShuffleByKeys(const std::vector<std::string>& options,
                                       const std::array<uint8_t, kSlotCount>& keys)
{
    const size_t count = std::min<size_t>(options.size(), kSlotCount);
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> shuffled;
    for (size_t index : order)
        shuffled.push_back(options[index]);
    for (size_t i = count; i < options.size(); ++i)
        shuffled.push_back(options[i]);
    return shuffled;
}
} // namespace BonusBoard
