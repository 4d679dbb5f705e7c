#include "game/DiceGame/DiceRules.h"

#include "game/Net/FigureText.h"
#include "game/SceneState/SceneRecords.h"

#include <algorithm>
#include <limits>
#include <map>

namespace DiceGame
{
const std::string& HelpText()
{
    static const std::string kText =
        "\r\n(1)开始游戏时，各参加者需要摇骰，然后自己看骰盅里面的骰子，不让其他人看到。\r\n\n"
        "(2)由房主先喊出“X个Y”。下一位参加者喊出新的骰子数目和点数，X必须大于或等于上一次叫喊的，"
        "但如果X与上一位的相同的话，Y的点数必须大于上一位；如果X大于上一位的，Y的点数无须大于上一位。\r\n\n"
        "(3)每一位玩家叫喊新的骰子数目和点数，直至有玩家开杀上一位叫骰者，清点所有玩家叫喊过的“Y点”的骰子。"
        "如果Y点骰子数目等于或大于上一位玩家叫喊过的X，即开杀玩家输，反之则赢，结算游戏点数后，游戏重新开始。"
        "\r\n\n"
        "(4)一点不可以代替其他点数。\r\n\n"
        "(5)每局点数只能由房主修改，最少50000，玩家身上保留点数不能低于50000。\r\n";
    return kText;
}

std::string RoomClosedText(const std::string& reason)
{
    return reason == "0" ? "房主超时未准备,房间解散" : reason == "1" ? "房主掉线超时未重连,房间解散" : "";
}

std::string GetDescription(const std::string& reasonType)
{
    static const std::map<std::string, std::string> kTexts = {
        {"1000", "用户账号存在异常，需要重新登陆!"},
        {"1001", "房间不存在"},
        {"1002", "用户ID错误，用户不存在"},
        {"1003", "设置的准备状态数值不合法"},
        {"1004", "设置的自动状态数值不合法"},
        {"1005", "有玩家已准备，不允许在修改点数"},
        {"1006", "对局尚未开始，不允许叫色/开色"},
        {"1007", "对局已开始，不允许修改装备状态"},
        {"1008", "叫色点数不合法"},
        {"1009", "请前往星河揽月放弃点数，清除游戏进度后再来进入！"},
        {"1010", "房间已满"},
        {"2001", "房主当前点数不够"},
        {"2002", "房主修改的新点数不合法"},
        {"3001", "挑战者不存在"},
        {"3002", "挑战者当前点数不够"},
    };
    const auto found = kTexts.find(reasonType);
    return found == kTexts.end() ? "未知错误" : found->second;
}

int64_t ParseInt64(const std::string& text)
{
    return FigureText::Parse<int64_t>(text).value_or(0);
}

int32_t ParseInt32(const std::string& text)
{
    const int64_t value = ParseInt64(text);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(value);
}

std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

int64_t UsablePoints(int64_t total, int32_t guarantee)
{
    // A total near the 64-bit minimum cannot underflow: it is below the guarantee anyway.
    if (total < int64_t(guarantee))
        return 0;
    return total - guarantee;
}

int64_t GetOwnerUsedPoint()
{
    return UsablePoints(DiceGameClass::ownerPoint, DiceGameClass::GuaranteePoint);
}

int64_t GetOpponentUsedPoint()
{
    return UsablePoints(DiceGameClass::opponentPoint, DiceGameClass::GuaranteePoint);
}

int64_t AllInAmount()
{
    return std::min(GetOwnerUsedPoint(), GetOpponentUsedPoint());
}

std::string CheckTransPointEnabled(int64_t stake)
{
    const int64_t guarantee = DiceGameClass::GuaranteePoint;
    if (stake < guarantee)
        return "设置点数不能小于" + std::to_string(guarantee) + "，请检查！";
    if (stake > AllInAmount())
        return "设置点数不能大于房主或挑战者可用点数，请检查！";
    if (GetOwnerUsedPoint() < guarantee)
        return "房主可用点数不足，请检查！";
    if (DiceGameClass::opponentIsJoin && GetOpponentUsedPoint() < guarantee)
        return "挑战者可用点数不足，请检查！";
    return {};
}

void CallOffer::SetInitData(bool isOwner, int32_t lastCount, int32_t lastFace)
{
    m_IsOwner = isOwner;
    startFromNum = lastCount >= 2 ? lastCount : 2;
    startFromPoint = lastFace;
}

std::vector<int32_t> CallOffer::Counts(int32_t page, bool& showUp, bool& showDown) const
{
    std::vector<int32_t> counts;
    const int32_t lowest = LowestCount();
    showUp = showDown = false;
    if (lowest > 11)
        return counts;
    int32_t from = lowest, to = 10;
    if (lowest == 11)
        to = 11;
    else if (lowest <= 5 && page == 0)
        to = lowest + 4, showDown = true;
    else if (lowest <= 5)
        from = lowest + 5, showUp = true;
    for (int32_t count = from; count <= to; ++count)
        counts.push_back(count);
    return counts;
}

std::vector<int32_t> CallOffer::Faces(int32_t count) const
{
    int32_t lowestFace = 7;
    if (count == startFromNum)
        lowestFace = m_IsOwner && startFromPoint == 1 ? 1 : startFromPoint + 1;
    else if (count > startFromNum)
        lowestFace = 1;
    std::vector<int32_t> faces;
    for (int32_t face = std::max(lowestFace, 1); face <= 6; ++face)
        faces.push_back(face);
    return faces;
}

std::string CallOffer::BidText(int32_t count, int32_t face)
{
    return std::to_string(count) + std::to_string(face);
}

void StakeKeypad::Open(int64_t stake, bool allIn)
{
    isFirstInput = true;
    m_Input = std::to_string(stake);
    m_AllIn = allIn;
}

void StakeKeypad::ClearAllInStatus()
{
    if (!m_AllIn)
        return;
    m_AllIn = false;
    m_Input.clear();
}

void StakeKeypad::Append(const std::string& digits)
{
    if (m_Input.size() + digits.size() <= kMaxDigits)
        m_Input += digits;
}

void StakeKeypad::Key(int32_t key)
{
    if ((key >= 1 && key <= 9) || key == 11)
    {
        ClearAllInStatus();
        if (isFirstInput)
            m_Input.clear(), isFirstInput = false;
        Append(std::to_string(key == 11 ? 0 : key));
    }
    else if (key == 10)
    {
        ClearAllInStatus();
        if (!m_Input.empty())
            Append("0000");
    }
}

void StakeKeypad::Delete()
{
    m_AllIn = false;
    if (m_Input.size() <= 1)
        m_Input.clear();
    else
        m_Input.pop_back();
}

void StakeKeypad::ToggleAllIn(int64_t amount)
{
    m_AllIn = !m_AllIn;
    m_Input = std::to_string(amount);
}

void TurnCountdown::Start(int32_t seconds)
{
    m_Running = seconds >= 0;
    mCount = seconds;
    mInterval = 1;
    m_Clock = 0.0f;
}

std::vector<TurnCountdown::Tick> TurnCountdown::Advance(float seconds)
{
    std::vector<Tick> ticks;
    if (!m_Running)
        return ticks;
    // No time left: the end comes with the next frame instead of a 0 that stands.
    if (mCount == 0)
    {
        m_Running = false;
        ticks.push_back(Tick{0, 0.0f, false, true});
        return ticks;
    }
    m_Clock += seconds;
    while (m_Running && m_Clock >= 1.0f)
    {
        m_Clock -= 1.0f;
        const int32_t remaining = mCount - mInterval;
        Tick tick{remaining, 1.0f - float(mInterval) / float(mCount), remaining >= 1 && remaining <= 3,
                  remaining == 0};
        ticks.push_back(tick);
        ++mInterval;
        if (remaining <= 0)
            m_Running = false;
    }
    return ticks;
}
} // namespace DiceGame
