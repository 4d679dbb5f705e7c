#pragma once
// The dice shop's screen on a Panel_PropShop of either window: the tabs "Toggle_GameScore",
// "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps" over the pages "Props0" (points),
// "Props1" (VIP), "Props2" (props) and "Props3" (own props: "Label_LoudSpeakerAmount",
// "Label_LuckyAmount"), the labels "Label_Props_NickName" and "Label_Props_TotalScore", and
// "Btn_CloseProps". A page's rows are copies of the hidden templates "BuyScoreInfo",
// "BuyVIPInfo" and "BuyPropsInfo" ("Label_Name", "Label_Prices", "Sprite", the buy button
// "Btn_BuyProps_Score" or "Btn_BuyVIP", a props row's stepper "Btn_AddPropsAccount",
// "Btn_MinusPropsAccount", "Label_PropsAccount"), placed in the page's "Grid" one under the
// other from where the template stands. The catalogue is asked for when the screen is made.
// Library-internal. Main thread only.

#include "game/DiceGame/DiceShop.h"
#include "game/DiceGame/DiceWindows.h"

#include <memory>

namespace DiceGame
{
class DiceShopScreen final : public IDiceShopView
{
public:
    // Rows stand this many UI pixels apart.
    static constexpr float kRowSpacing = 70.0f;

    // The scene's dialog shows the purchase results.
    DiceShopScreen(Panel_PropShop* panel, IDiceView& dialog, DiceMessageBus& bus);
    ~DiceShopScreen();
    DiceShopScreen(const DiceShopScreen&) = delete;
    DiceShopScreen& operator=(const DiceShopScreen&) = delete;

    // The panel shown: the points again, on the points page.
    void Opened();
    // A click on one of the shop's buttons (tabs, close, a row's buttons).
    void Click(ZemraEngine::GameObject* go);
    // The panel went: no reply reaches the shop any more.
    void StopListening();

    std::vector<int32_t> SetRows(ShopPage page, const std::vector<ShopRow>& rows) override;
    void SetNickName(const std::string& text) override;
    void SetUserScore(const std::string& text) override;
    void SetOwnProps(const std::string& loudSpeakers, const std::string& luckyCards) override;
    void ShowDialog(const std::string& text) override;
    void ShowPayChoice() override;

    // A purchase's outcome is about to show in the dice dialog: the pay choice, which stands
    // over every dice window, closes (the order it placed is done with).
    static void PutPayChoiceAway();

private:
    ZemraEngine::GameObject* Part(const std::string& path) const;
    // The tabs: each selects its toggle and shows only its page (Props0 to Props3).
    void Toggle_GameScore_Handler();
    void Toggle_GameVIP_Handler();
    void Toggle_GameProps_Handler();
    void Toggle_MyProps_Handler();
    void Btn_CloseProps_Handler();
    void ShowPage(int32_t page);
    // A props row's amount on its stepper ("Label_PropsAccount"; 0 when empty).
    static int32_t GetPropAccount(ZemraEngine::GameObject* row);
    static void SetPropAccount(ZemraEngine::GameObject* row, int32_t amount);

    zrt::WeakHandle<Panel_PropShop> m_Panel;
    IDiceView& m_Dialog;
    DiceMessageBus& m_Bus;
    std::unique_ptr<DiceShop> m_Shop;
};
} // namespace DiceGame
