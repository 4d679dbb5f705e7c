#pragma once
// The dice scene's prop shop: the catalogue asked for once (VIP list 160, props and points
// 150, own props 151), the rows of its three buying pages, a props purchase (152) followed
// by the own props and the points again, and the points pages' payment hand-off. Replies are
// '%'-separated text. Rows live behind IDiceShopView; each catalogue reply rebuilds its pages
// in place. Main thread only.

#include "game/DiceGame/DiceGameController.h"

#include <map>
#include <string>
#include <vector>

namespace DiceGame
{
enum class ShopPage
{
    Points = 0, // Props0
    VIP = 1,    // Props1
    Props = 2,  // Props2
};

struct ShopRow
{
    std::string name;
    std::string prices;
    std::string sprite; // empty: the template's sprite stays
    std::string id;
};

// A shown row, found again by the key of its buy button (the button object's instance ID).
struct BuyPropsData
{
    int32_t target = 0;
    int32_t int_index = 0;   // the row's entry in the props list
    int32_t int_Account = 0; // the amount on the row's stepper, as last bought
    double double_PropsPrie = 0.0;
    std::string str_PropsId; // not filled: the id is read from the list at the purchase
};

struct BuyPropsScoreData
{
    int32_t target = 0;
    int32_t int_index = 0;  // the row's entry in the points list
    std::string str_prices; // the row's amount of points
    std::string str_Money;
    std::string str_PropsId; // not filled
};

struct BuyPropsVIPData
{
    int32_t target = 0;
    std::string str_VIPId;
    std::string str_VIPPrice;
};

class IDiceShopView
{
public:
    // Replaces the page's rows; answers the keys of the rows' buy buttons, in row order.
    virtual std::vector<int32_t> SetRows(ShopPage page, const std::vector<ShopRow>& rows) = 0;
    // The nickname and points labels and the own props' two amounts.
    virtual void SetNickName(const std::string& text) = 0;
    virtual void SetUserScore(const std::string& text) = 0;
    virtual void SetOwnProps(const std::string& loudSpeakers, const std::string& luckyCards) = 0;
    virtual void ShowDialog(const std::string& text) = 0;
    // The lobby's payment-method panel, on top of the shop.
    virtual void ShowPayChoice() = 0;

protected:
    ~IDiceShopView() = default;
};

// Points and VIP purchases continue in the lobby's payment panel; a failed payment that the
// device reports while the scene runs shows in the scene's dialog.
class PayController
{
public:
    static void PayScore(IDiceShopView& view);
    static void PayVIP(IDiceShopView& view);
    static void PayError(IDiceView& view, const std::string& text);
};

class DiceShop final : public IDiceListener
{
public:
    // Ids from this on are not sold in this shop.
    static constexpr int32_t kFirstUnsoldPropId = 100;

    // Sends 160, 150 and 151 once.
    DiceShop(IDiceShopView& view, DiceMessageBus& bus);
    ~DiceShop();

    void Show();
    // A props row's buy button (by its key) with the amount chosen on its stepper. A key of
    // no shown row is logged and ignored, as in the two handlers below.
    void Btn_BuyProp_Handler(int32_t target, int32_t amount);
    // A points row's buy button: the purchase continues in the payment panel.
    void Btn_BuyPropScore_Handler(int32_t target);
    // A VIP row's buy button: the purchase continues in the payment panel.
    void Btn_BuyPropVip_Handler(int32_t target);
    [[nodiscard]] bool HandleMessage(MsgID id, const std::string& text) override;
    [[nodiscard]] const char* LogName() const override { return "DiceGame.Panel_PropShop"; }

    // The props rows' stepper: up from 1 and more, down to no less than 1.
    static int32_t StepUp(int32_t amount) { return amount > 0 ? amount + 1 : amount; }
    static int32_t StepDown(int32_t amount) { return amount >= 2 ? amount - 1 : amount; }

private:
    void BuildRows();
    // The replies: points (113), VIP offers (160), the catalogue (150), own props (151), a
    // purchase (152).
    void UpdataScoreMsg(const std::vector<std::string>& fields);
    void GetVipInfo(const std::vector<std::string>& fields);
    void GetPropShopDataMsg(const std::vector<std::string>& fields);
    void UpdatePropsMsg(const std::vector<std::string>& fields);
    void BuyPropsMsg(const std::vector<std::string>& fields);

    IDiceShopView& m_View;
    DiceMessageBus& m_Bus;
    // The shown rows by their buy buttons' keys; rebuilt with the rows.
    std::map<int32_t, BuyPropsData> buyPropsDatasDic;
    std::map<int32_t, BuyPropsScoreData> buyPropsScoreDatasDic;
    std::map<int32_t, BuyPropsVIPData> buyPropsVipDatasDic;
};
} // namespace DiceGame
