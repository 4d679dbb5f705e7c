#pragma once
// The dice shop's screen "Panel_PropShop" under "UI Root": the tabs "Toggle_GameScore",
// "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps" over the pages "Props0" (points),
// "Props1" (VIP), "Props2" (props) and "Props3" (own props: "Label_LoudSpeakerAmount",
// "Label_LuckyAmount"), the labels "Label_Props_NickName" and "Label_Props_TotalScore", and
// "Btn_CloseProps". A page's rows are copies of the hidden templates "BuyScoreInfo",
// "BuyVIPInfo" and "BuyPropsInfo" ("Label_Name", "Label_Prices", "Sprite", the buy button
// "Btn_BuyProps_Score" or "Btn_BuyVIP", a props row's stepper "Btn_AddPropsAccount",
// "Btn_MinusPropsAccount", "Label_PropsAccount"), placed in the page's "Grid" one under the
// other from where the template stands. Library-internal. Main thread only.

#include "game/DiceGame/DiceShop.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <memory>

namespace DiceGame
{
class DiceShopScreen final : public IDiceShopView
{
public:
    // Rows stand this many UI pixels apart.
    static constexpr float kRowSpacing = 70.0f;

    // `panel` is "Panel_PropShop"; the scene's dialog shows the purchase results.
    DiceShopScreen(ZemraEngine::GameObject* panel, IDiceView& dialog);
    ~DiceShopScreen();
    DiceShopScreen(const DiceShopScreen&) = delete;
    DiceShopScreen& operator=(const DiceShopScreen&) = delete;

    // Opens the shop on the points page (the catalogue is asked for once, at the first).
    void Open(DiceMessageBus& bus);
    // A click on one of the shop's buttons (tabs, close, a row's buttons).
    void Click(ZemraEngine::GameObject* go);

    void SetRows(ShopPage page, const std::vector<ShopRow>& rows) override;
    void SetNickName(const std::string& text) override;
    void SetTotal(const std::string& text) override;
    void SetOwnProps(const std::string& loudSpeakers, const std::string& luckyCards) override;
    void ShowDialog(const std::string& text) override;
    void ShowPayChoice() override;

private:
    ZemraEngine::GameObject* Part(const std::string& path) const;
    void ShowPage(int32_t page);

    ZemraEngine::GameObject* m_Panel;
    IDiceView& m_Dialog;
    std::unique_ptr<DiceShop> m_Shop;
};
} // namespace DiceGame
