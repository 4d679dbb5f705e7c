#include "game/DiceGame/DiceShop.h"

#include "base/Utilities/Log.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ShopTables.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

namespace DiceGame
{
namespace
{
std::string Part(const std::vector<std::string>& parts, size_t index)
{
    return index < parts.size() ? parts[index] : std::string();
}

// The shown rows' records by their buy buttons' keys (`keys` in row order, as the view answers;
// 0 for a row without a buy button, which no click reaches).
template <class Record>
void KeepRows(std::map<int32_t, Record>& dic, std::vector<Record> records, const std::vector<int32_t>& keys)
{
    dic.clear();
    for (size_t i = 0; i < records.size() && i < keys.size(); ++i)
    {
        if (keys[i] == 0)
            continue;
        records[i].target = keys[i];
        dic[keys[i]] = std::move(records[i]);
    }
}

// The clicked row's record; a key of no shown row is logged.
template <class Record> Record* FindRow(std::map<int32_t, Record>& dic, int32_t target, const char* what)
{
    const auto found = dic.find(target);
    if (found != dic.end())
        return &found->second;
    LogString(std::string(what) + std::to_string(target));
    return nullptr;
}
} // namespace

void PayController::PayScore(IDiceShopView& view)
{
    LogString("===================PayScore==========================");
    LogString("UserID: " + UserInfo::str_UserID() + "|用户账号:" + UserInfo::str_UserAccount() +
              "|ScoreID: " + GameClass::str_ScoreIDindex + "|价钱: " + GameClass::str_RealMoney +
              "|点数: " + GameClass::str_ScoreIDprices + "|充值的网址：");
    GameClass::isBuyScore = true;
    view.ShowPayChoice();
}

void PayController::PayVIP(IDiceShopView& view)
{
    LogString("===================PayVIP==========================");
    LogString("UserID: " + UserInfo::str_UserID() + "|用户账号:" + UserInfo::str_UserAccount() +
              "|VIPID: " + TaskClass::str_VIPID + "|VIP价格: " + TaskClass::str_VIP_Price + "|VIP购买链接: ");
    GameClass::isBuyVip = true;
    view.ShowPayChoice();
}

void PayController::PayError(IDiceView& view, const std::string& text)
{
    view.ShowDialog(text, 0, 1, {});
}

DiceShop::DiceShop(IDiceShopView& view, DiceMessageBus& bus) : m_View(view), m_Bus(bus)
{
    m_Bus.Add(this, {MsgID::VipOffers, MsgID::PropsCatalogue, MsgID::Points, MsgID::PropCounts,
                     MsgID::PropsPurchase});
    m_View.SetNickName(LabelText::Escape(UserInfo::str_UserNickname()));
    // A purchase given up for want of a result is told in the shop's dialog, over the shop.
    PropsPanelBehaviour::SetNoResultNotice([this](const std::string& text) { m_View.ShowDialog(text); });
    const std::string serial = GameInfoForConfig::UniqueSerial().value_or("");
    (void)JsonEvent::getInstance().SendJsonMsg("key", serial, MsgID::VipOffers);
    (void)JsonEvent::getInstance().SendJsonMsg("key", serial, MsgID::PropsCatalogue);
    (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
}

DiceShop::~DiceShop()
{
    PropsPanelBehaviour::SetNoResultNotice(nullptr);
    m_Bus.Remove(this);
}

void DiceShop::Show()
{
    m_View.SetUserScore(UserInfo::str_Hall_totalScore());
}

void DiceShop::Btn_BuyProp_Handler(int32_t target, int32_t amount)
{
    LogString("Btn_BuyProp_Handler");
    BuyPropsData* data = FindRow(buyPropsDatasDic, target, "can not find gameobj data: ");
    if (data == nullptr || size_t(data->int_index) >= GameClass::str_listData.size())
        return;
    data->int_Account = amount;
    // The hall's shop buys for it: a second press while the purchase is out buys nothing more.
    PropsPanelBehaviour::BuyPropsItem(Part(GameClass::str_listData[size_t(data->int_index)], 0),
                                      data->int_Account, data->double_PropsPrie);
}

void DiceShop::Btn_BuyPropScore_Handler(int32_t target)
{
    const BuyPropsScoreData* data = FindRow(buyPropsScoreDatasDic, target, "can not find gameobj data : ");
    if (data == nullptr || size_t(data->int_index) >= GameClass::str_listData2.size())
        return;
    GameClass::str_ScoreIDindex = Part(GameClass::str_listData2[size_t(data->int_index)], 0);
    GameClass::str_ScoreIDprices = data->str_prices;
    GameClass::str_RealMoney = data->str_Money;
    PayController::PayScore(m_View);
}

void DiceShop::Btn_BuyPropVip_Handler(int32_t target)
{
    const BuyPropsVIPData* data = FindRow(buyPropsVipDatasDic, target, "can not find gameobj data: ");
    if (data == nullptr)
        return;
    TaskClass::str_VIPID = data->str_VIPId;
    TaskClass::str_VIP_Price = data->str_VIPPrice;
    PayController::PayVIP(m_View);
}

void DiceShop::BuildRows()
{
    std::vector<ShopRow> props, points, vips;
    std::vector<BuyPropsData> propsData;
    std::vector<BuyPropsScoreData> pointsData;
    std::vector<BuyPropsVIPData> vipData;
    for (size_t i = 0; i < GameClass::str_listData.size(); ++i)
    {
        const auto& parts = GameClass::str_listData[i];
        const std::string id = Part(parts, 0);
        if (ParseInt64(id) >= kFirstUnsoldPropId)
            continue;
        props.push_back({Part(parts, 3), "价格：" + Part(parts, 1) + "点   VIP价格:" + Part(parts, 4) + "点",
                         id == "1" ? "LoudSpeaker" : "LuckCard", id});
        BuyPropsData data;
        data.int_index = int32_t(i);
        data.double_PropsPrie = double(ParseInt64(Part(parts, 1)));
        propsData.push_back(data);
    }
    for (size_t j = 0; j < GameClass::str_listData2.size(); ++j)
    {
        const auto& parts = GameClass::str_listData2[j];
        const std::string id = Part(parts, 0);
        const bool known = id == "1" || id == "2" || id == "3" || id == "4";
        points.push_back({Part(parts, 2) + "点数", "价格：" + Part(parts, 1) + SDKType::strShowDiamond(),
                          known ? "Coin0" + id : "Coin05", id});
        BuyPropsScoreData data;
        data.int_index = int32_t(j);
        data.str_prices = Part(parts, 2);
        data.str_Money = Part(parts, 1);
        pointsData.push_back(data);
    }
    for (size_t k = 0; k < TaskClass::str_VIPID_Group.size() && k < TaskClass::str_VIPPrice.size(); ++k)
    {
        vips.push_back({TaskClass::str_VIPName_Group[k],
                        "价格：" + TaskClass::str_VIPPrice[k] + SDKType::strShowDiamond(),
                        k < 3 ? "Props_VIP0" + std::to_string(k + 1) : std::string(),
                        TaskClass::str_VIPID_Group[k]});
        BuyPropsVIPData data;
        data.str_VIPId = TaskClass::str_VIPID_Group[k];
        data.str_VIPPrice = TaskClass::str_VIPPrice[k];
        vipData.push_back(data);
    }
    KeepRows(buyPropsDatasDic, std::move(propsData), m_View.SetRows(ShopPage::Props, props));
    KeepRows(buyPropsScoreDatasDic, std::move(pointsData), m_View.SetRows(ShopPage::Points, points));
    KeepRows(buyPropsVipDatasDic, std::move(vipData), m_View.SetRows(ShopPage::VIP, vips));
}

void DiceShop::UpdataScoreMsg(const std::vector<std::string>& fields)
{
    UserInfo::str_Hall_totalScore() = fields[2];
    m_View.SetUserScore(fields[2]);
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
            GameClass::str_PropsAmount.push_back(ShopTables::OwnedCount(Part(parts, 1)));
        }
    if (GameClass::str_PropsAmount.size() >= 2)
        m_View.SetOwnProps(GameClass::str_PropsAmount[0], GameClass::str_PropsAmount[1]);
}

void DiceShop::BuyPropsMsg(const std::vector<std::string>& fields)
{
    PropsPanelBehaviour::PurchaseAnswered();
    const std::string& result = fields[4];
    if (result == "0")
    {
        m_View.ShowDialog("购买成功！");
        const bool current = !UserInfo::str_Game_currentTotalScore().empty();
        UserInfo::str_Game_lastTotalScore() = current ? UserInfo::str_Game_currentTotalScore() : "0";
        UserInfo::str_Game_lastTodayScore() = current ? UserInfo::str_Game_currentTodayScore() : "0";
    }
    else if (result == "1")
        m_View.ShowDialog("购买失败！");
    else if (result == "2")
        m_View.ShowDialog("点数不足！");
    else if (result == "3")
        m_View.ShowDialog("手气道具暂时停止开放...");
    (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
}

bool DiceShop::HandleMessage(MsgID id, const std::string& text)
{
    if (text.find('%') == std::string::npos)
        return true;
    // Each message's handler, with the fewest fields it reads.
    struct Handler
    {
        MsgID id;
        size_t minFields;
        void (DiceShop::*handle)(const std::vector<std::string>&);
    };
    static constexpr Handler kHandlers[] = {
        {MsgID::Points, 3, &DiceShop::UpdataScoreMsg},
        {MsgID::VipOffers, 3, &DiceShop::GetVipInfo},
        {MsgID::PropsCatalogue, 4, &DiceShop::GetPropShopDataMsg},
        {MsgID::PropCounts, 0, &DiceShop::UpdatePropsMsg},
        {MsgID::PropsPurchase, 5, &DiceShop::BuyPropsMsg},
    };
    const auto fields = SplitFields(text, '%');
    if (const Handler* handler = FindByMsgID(kHandlers, id); handler && fields.size() >= handler->minFields)
        (this->*handler->handle)(fields);
    return false;
}
} // namespace DiceGame
