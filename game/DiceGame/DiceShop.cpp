#include "game/DiceGame/DiceShop.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

namespace DiceGame
{
namespace
{
std::string Part(const std::vector<std::string>& parts, size_t index)
{
    return index < parts.size() ? parts[index] : std::string();
}
} // namespace

DiceShop::DiceShop(IDiceShopView& view, DiceMessageBus& bus) : m_View(view), m_Bus(bus)
{
    m_Bus.Add(this, {"160", "150", "113", "151", "152"});
    m_View.SetNickName(UserInfo::str_UserNickname);
    const std::string serial = GameInfoForConfig::UniqueSerial.value_or("");
    JsonEvent::getInstance().SendJsonMsg("key", serial, 160);
    JsonEvent::getInstance().SendJsonMsg("key", serial, 150);
    JsonEvent::SendJsonMsg(151);
}

DiceShop::~DiceShop()
{
    m_Bus.Remove(this);
}

void DiceShop::Show()
{
    m_View.SetTotal(UserInfo::str_Hall_totalScore);
}

void DiceShop::Btn_BuyProp_Handler(size_t row, int32_t amount)
{
    if (row >= m_PropRows.size())
        return;
    const size_t index = m_PropRows[row];
    GameClass::int_Accountindex = amount;
    GameClass::str_PropsIDindex = Part(GameClass::str_listData[index], 0);
    GameClass::double_PropsPrices = double(ParseInt64(Part(GameClass::str_listData[index], 1)));
    JsonEvent::getInstance().SendJsonMsg("PropsID", "Account", GameClass::str_PropsIDindex,
                                         std::to_string(amount), 152);
}

void DiceShop::Btn_BuyPropScore_Handler(size_t row)
{
    if (row >= GameClass::str_listData2.size())
        return;
    const auto& parts = GameClass::str_listData2[row];
    GameClass::str_ScoreIDindex = Part(parts, 0);
    GameClass::str_RealMoney = Part(parts, 1);
    GameClass::str_ScoreIDprices = Part(parts, 2);
    GameClass::isBuyScore = true;
    m_View.ShowPayChoice();
}

void DiceShop::Btn_BuyPropVip_Handler(size_t row)
{
    if (row >= TaskClass::str_VIPID_Group.size() || row >= TaskClass::str_VIPPrice.size())
        return;
    TaskClass::str_VIPID = TaskClass::str_VIPID_Group[row];
    TaskClass::str_VIP_Price = TaskClass::str_VIPPrice[row];
    GameClass::isBuyVip = true;
    m_View.ShowPayChoice();
}

void DiceShop::BuildRows()
{
    std::vector<ShopRow> props, points, vips;
    m_PropRows.clear();
    for (size_t i = 0; i < GameClass::str_listData.size(); ++i)
    {
        const auto& parts = GameClass::str_listData[i];
        const std::string id = Part(parts, 0);
        if (ParseInt64(id) >= kFirstUnsoldPropId)
            continue;
        props.push_back({Part(parts, 3), "价格：" + Part(parts, 1) + "点   VIP价格:" + Part(parts, 4) + "点",
                         id == "1" ? "LoudSpeaker" : "LuckCard", id});
        m_PropRows.push_back(i);
    }
    for (const auto& parts : GameClass::str_listData2)
    {
        const std::string id = Part(parts, 0);
        const bool known = id == "1" || id == "2" || id == "3" || id == "4";
        points.push_back({Part(parts, 2) + "点数", "价格：" + Part(parts, 1) + SDKType::strShowDiamond,
                          known ? "Coin0" + id : "Coin05", id});
    }
    for (size_t k = 0; k < TaskClass::str_VIPID_Group.size(); ++k)
        vips.push_back(
            {TaskClass::str_VIPName_Group[k], "价格：" + TaskClass::str_VIPPrice[k] + SDKType::strShowDiamond,
             k < 3 ? "Props_VIP0" + std::to_string(k + 1) : std::string(), TaskClass::str_VIPID_Group[k]});
    m_View.SetRows(ShopPage::Props, props);
    m_View.SetRows(ShopPage::Points, points);
    m_View.SetRows(ShopPage::VIP, vips);
}

void DiceShop::UpdataScoreMsg(const std::vector<std::string>& fields)
{
    UserInfo::str_Hall_totalScore = fields[2];
    m_View.SetTotal(fields[2]);
}

void DiceShop::GetVipInfo(const std::vector<std::string>& fields)
{
    TaskClass::str_VIPInfo_Group = SplitFields(fields[2], ';');
    TaskClass::str_VIPID_Group.clear(), TaskClass::str_VIPName_Group.clear();
    TaskClass::str_VIPPrice.clear(), TaskClass::str_VIPType.clear();
    for (const auto& entry : TaskClass::str_VIPInfo_Group)
    {
        const auto parts = SplitFields(entry, ',');
        TaskClass::str_VIPID_Group.push_back(Part(parts, 0));
        TaskClass::str_VIPName_Group.push_back(Part(parts, 1));
        TaskClass::str_VIPPrice.push_back(Part(parts, 2));
        TaskClass::str_VIPType.push_back(Part(parts, 4));
    }
}

void DiceShop::GetPropShopDataMsg(const std::vector<std::string>& fields)
{
    GameClass::Str_PropsGroup = SplitFields(fields[2], ';');
    GameClass::Str_ScoreGroup = SplitFields(fields[3], ';');
    GameClass::str_listData.clear(), GameClass::str_listData2.clear();
    GameClass::str_PropsId.clear(), GameClass::str_PropsPrices.clear(), GameClass::str_PropsType.clear();
    GameClass::str_PropsName.clear(), GameClass::str_PropsVIPPrices.clear();
    GameClass::str_ScoreId.clear(), GameClass::str_ScorePrices.clear();
    GameClass::str_ScoreName.clear(), GameClass::str_ScoreType.clear();
    for (const auto& entry : GameClass::Str_PropsGroup)
    {
        const auto parts = SplitFields(entry, ',');
        GameClass::str_listData.push_back(parts);
        GameClass::str_PropsId.push_back(Part(parts, 0));
        GameClass::str_PropsPrices.push_back(Part(parts, 1));
        GameClass::str_PropsType.push_back(Part(parts, 2));
        GameClass::str_PropsName.push_back(Part(parts, 3));
        GameClass::str_PropsVIPPrices.push_back(Part(parts, 4));
    }
    for (const auto& entry : GameClass::Str_ScoreGroup)
    {
        const auto parts = SplitFields(entry, ',');
        GameClass::str_listData2.push_back(parts);
        GameClass::str_ScoreId.push_back(Part(parts, 0));
        GameClass::str_ScorePrices.push_back(Part(parts, 1));
        GameClass::str_ScoreName.push_back(Part(parts, 2));
        GameClass::str_ScoreType.push_back(Part(parts, 3));
    }
    BuildRows();
}

void DiceShop::UpdatePropsMsg(const std::vector<std::string>& fields)
{
    GameClass::str_PropsId.clear(), GameClass::str_PropsAmount.clear();
    if (fields.size() == 2)
        GameClass::str_PropsId = {"", ""}, GameClass::str_PropsAmount = {"0", "0"};
    else
        for (const auto& entry : SplitFields(fields[2], ';'))
        {
            const auto parts = SplitFields(entry, ',');
            GameClass::str_PropsId.push_back(Part(parts, 0));
            GameClass::str_PropsAmount.push_back(Part(parts, 1));
        }
    if (GameClass::str_PropsAmount.size() >= 2)
        m_View.SetOwnProps(GameClass::str_PropsAmount[0], GameClass::str_PropsAmount[1]);
}

void DiceShop::BuyPropsMsg(const std::vector<std::string>& fields)
{
    const std::string& result = fields[4];
    if (result == "0")
    {
        m_View.ShowDialog("购买成功！");
        const bool current = !UserInfo::str_Game_currentTotalScore.empty();
        UserInfo::str_Game_lastTotalScore = current ? UserInfo::str_Game_currentTotalScore : "0";
        UserInfo::str_Game_lastTodayScore = current ? UserInfo::str_Game_currentTodayScore : "0";
    }
    else if (result == "1")
        m_View.ShowDialog("购买失败！");
    else if (result == "2")
        m_View.ShowDialog("点数不足！");
    else if (result == "3")
        m_View.ShowDialog("手气道具暂时停止开放...");
    JsonEvent::SendJsonMsg(151);
    JsonEvent::SendJsonMsg(113);
}

bool DiceShop::HandleEvent(const std::string& eventName, const std::string& text)
{
    if (text.find('%') == std::string::npos)
        return true;
    const auto fields = SplitFields(text, '%');
    const int32_t code = ParseInt32(eventName);
    if (code == 113 && fields.size() > 2)
        UpdataScoreMsg(fields);
    else if (code == 160 && fields.size() > 2)
        GetVipInfo(fields);
    else if (code == 150 && fields.size() > 3)
        GetPropShopDataMsg(fields);
    else if (code == 151)
        UpdatePropsMsg(fields);
    else if (code == 152 && fields.size() > 4)
        BuyPropsMsg(fields);
    return false;
}
} // namespace DiceGame
