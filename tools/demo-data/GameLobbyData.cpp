// The lobby's shared shop panels as the game finds them and as they are drawn: the props shop
// "PropsPanel" (tab pages with their list grids, the tabs, the row templates with the props
// row's quantity selector) and the pay choice "PayChoicePanel" (three channel buttons); and
// the online-time page the hall makes from the resources.

#include "tools/demo-data/GameScenes.h"

namespace
{
GameObjectDescription ShopObject(std::string name, std::vector<std::string> behaviours,
                                 std::vector<GameObjectDescription> children)
{
    return GameObjectDescription{std::move(name), std::move(behaviours), std::move(children)};
}
} // namespace

GameSceneDescription LobbyShopPanel()
{
    std::vector<std::string> found = {"Props0/Grid",
                                      "Props1/Grid",
                                      "Props2/Grid",
                                      "Props3/Label_LoudSpeakerAmount",
                                      "Props3/Label_LuckyAmount",
                                      "Label_Props_NickName",
                                      "Label_Props_TotalScore",
                                      "Toggle_MyProps",
                                      "Toggle_GameProps",
                                      "Toggle_GameScore",
                                      "Toggle_GameVIP",
                                      "Btn_CloseProps",
                                      "BuyPropsInfo/Label_Tips",
                                      "BuyPropsInfo/Btn_AddPropsAccount",
                                      "BuyPropsInfo/Btn_MinusPropsAccount",
                                      "BuyPropsInfo/Label_Account"};
    for (const char* row : {"BuyPropsInfo", "BuyScoreInfo", "BuyVIPInfo"})
        for (const char* part : {"Label_Name", "Label_Prices", "Sprite"})
            found.push_back(std::string(row) + "/" + part);
    found.push_back("BuyPropsInfo/Btn_BuyProps_Score");
    found.push_back("BuyScoreInfo/Btn_BuyProps_Score");
    found.push_back("BuyVIPInfo/Btn_BuyVIP");
    // The captions of the tabs and the row buttons, and the pictures and names of the player's
    // own props, which nothing looks up.
    std::vector<std::string> paths = found;
    for (const char* own :
         {"Props3/LoudSpeaker", "Props3/LoudSpeakerName", "Props3/LuckCard", "Props3/LuckCardName"})
        paths.push_back(own);
    for (const char* captioned :
         {"Toggle_GameScore", "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps",
          "BuyPropsInfo/Btn_AddPropsAccount", "BuyPropsInfo/Btn_MinusPropsAccount",
          "BuyPropsInfo/Btn_BuyProps_Score", "BuyScoreInfo/Btn_BuyProps_Score", "BuyVIPInfo/Btn_BuyVIP"})
        paths.push_back(std::string(captioned) + "/Label");

    GameSceneDescription panel;
    panel.name = "GlobalPanelPrefabs/PropsPanel";
    // A toolkit root of its own, as every shared panel (see Panel).
    panel.prefab = true;
    panel.roots = {ShopObject("PropsPanel", {"UIRoot", "PropsPanel"}, GameSceneTree(paths))};
    panel.lookups = {GameLookup{"PropsPanel", GameLookupScope::Root, "", "PropsPanel", "PropsPanel"}};
    for (GameLookup& lookup : GameSceneFound("PropsPanel", "PropsPanel", found))
        panel.lookups.push_back(std::move(lookup));
    return panel;
}

GameSceneDescription LobbyPayChoicePanel()
{
    std::vector<GameObjectDescription> children = {ShopObject("Btn_ClosePayChoicePanel", {}, {}),
                                                   ShopObject("Label_Title", {}, {})};
    for (const char* button : {"Btn_PayClick0", "Btn_PayClick1", "Btn_PayClick2"})
        children.push_back(ShopObject(button, {}, GameSceneTree({"PayLabel", "PayIcon"})));
    GameSceneDescription panel;
    panel.name = "GlobalPanelPrefabs/PayChoicePanel";
    // A toolkit root of its own, as every shared panel (see Panel).
    panel.prefab = true;
    panel.roots = {ShopObject("PayChoicePanel", {"UIRoot", "PayChoicePanel"}, std::move(children))};
    panel.lookups = {
        GameLookup{"PayChoicePanel", GameLookupScope::Root, "", "PayChoicePanel", "PayChoicePanel"}};
    for (const char* name : {"Btn_ClosePayChoicePanel", "Btn_PayClick0", "Btn_PayClick1", "Btn_PayClick2"})
        panel.lookups.push_back(
            GameLookup{"PayChoicePanel", GameLookupScope::Deep, "PayChoicePanel", name, ""});
    for (const char* button : {"Btn_PayClick0", "Btn_PayClick1", "Btn_PayClick2"})
        for (const char* part : {"PayLabel", "PayIcon"})
            panel.lookups.push_back(GameLookup{"PayChoicePanel", GameLookupScope::Deep,
                                               std::string("PayChoicePanel/") + button, part, ""});
    return panel;
}

GameSceneDescription OnlineTimePage()
{
    GameSceneDescription page;
    page.name = "WebPrefabs360/WebAddictionBy360";
    page.prefab = true;
    page.roots = {ShopObject("WebAddictionBy360", {"WebAddiction"}, {})};
    page.lookups = {GameLookup{"HallPanelController_Phone", GameLookupScope::Root, "", "WebAddictionBy360",
                               "WebAddiction"}};
    return page;
}

void AddShopWidgets(std::vector<GameWidget>& all)
{
    // The shop fills the screen, over the scene's bars and rows of buttons.
    GameWidgetAdder shop(all, "GlobalPanelPrefabs/PropsPanel", "PropsPanel");
    shop.Sprite("", 0, 0, 640, 480, 110, {40, 50, 80}, "Flat");
    shop.Label("/Label_Props_NickName", -140, 180, 200, "-", 20, 112);
    shop.Label("/Label_Props_TotalScore", 100, 180, 200, "-", 20, 112);
    shop.Sprite("/Btn_CloseProps", 265, 185, 24, 24, 113, {240, 240, 240}, "Icon_Cross");
    // The tabs read as the dice game's shop names them.
    const char* const tabs[][2] = {{"Toggle_GameScore", "点数"},
                                   {"Toggle_GameVIP", "VIP"},
                                   {"Toggle_GameProps", "道具"},
                                   {"Toggle_MyProps", "我的道具"}};
    for (int i = 0; i < 4; ++i)
    {
        const std::string tab = std::string("/") + tabs[i][0];
        shop.Sprite(tab, -230, 110.0f - 60.0f * float(i), 90, 44, 111, {70, 100, 150}, "Rounded");
        shop.Label(tab + "/Label", 0, 0, 80, tabs[i][1], 18, 112);
        // The checked tab underlined, as the hall's other tabbed panels show it.
        shop.Sprite(tab + "/Check", 0, -17, 70, 4, 113, {250, 200, 60}, "Flat");
    }
    // The pages right of the tabs; each list's grid starts at its page's top, where a thin rule
    // shows under the first row.
    for (int i = 0; i < 4; ++i)
        shop.Sprite("/Props" + std::to_string(i), 50, -15, 450, 350, 110, {30, 40, 65}, "Flat");
    for (int i = 0; i < 3; ++i)
        shop.Sprite("/Props" + std::to_string(i) + "/Grid", 0, 140, 420, 2, 111, {90, 110, 150}, "Flat");
    shop.OwnProps("/Props3/", 40, 60, 40, 20, 112);

    // The row templates (hidden when the shop wakes; their copies show in the grids).
    for (const char* row : {"/BuyPropsInfo", "/BuyScoreInfo", "/BuyVIPInfo"})
    {
        const std::string r = row;
        shop.Sprite(r, 0, 0, 420, 56, 112, {70, 90, 130}, "Bordered");
        shop.Sprite(r + "/Sprite", -183, 0, 40, 40, 113, {255, 255, 255}, "Coin05");
        shop.Label(r + "/Label_Name", -70, 12, 180, "-", 18, 113);
        shop.Label(r + "/Label_Prices", -60, -14, 200, "-", 14, 113);
    }
    auto button = [&](const std::string& path, float x, int32_t w, std::initializer_list<unsigned char> rgb,
                      const char* caption)
    {
        shop.Sprite(path, x, 0, w, 32, 113, rgb, "Rounded");
        shop.Label(path + "/Label", 0, 0, w, caption, 16, 114);
    };
    button("/BuyPropsInfo/Btn_MinusPropsAccount", 70, 28, {170, 80, 70}, "－");
    shop.Label("/BuyPropsInfo/Label_Account", 104, 0, 36, "1", 18, 113);
    button("/BuyPropsInfo/Btn_AddPropsAccount", 138, 28, {60, 170, 90}, "+");
    // The font's plus is a small cross in the middle of its em: larger, it spans what the
    // full-width minus beside it does.
    all.back().fontSize = 28;
    all.back().height = 36;
    button("/BuyPropsInfo/Btn_BuyProps_Score", 180, 48, {240, 170, 40}, "购买");
    // Shown under the quantity while the main game plays by itself and the buy buttons are off.
    shop.Label("/BuyPropsInfo/Label_Tips", 104, -20, 120, "托管中不能购买", 12, 114);
    button("/BuyScoreInfo/Btn_BuyProps_Score", 170, 64, {240, 170, 40}, "购买");
    button("/BuyVIPInfo/Btn_BuyVIP", 170, 64, {240, 170, 40}, "购买");

    GameWidgetAdder pay(all, "GlobalPanelPrefabs/PayChoicePanel", "PayChoicePanel");
    pay.Sprite("", 0, 0, 380, 220, 120, {50, 60, 90}, "Rounded");
    // The cross stays inside the height of the tip boxes (200) that open over the pay choice, so
    // that none of it shows past a tip's edge.
    pay.Sprite("/Btn_ClosePayChoicePanel", 170, 85, 24, 24, 122, {240, 240, 240}, "Icon_Cross");
    pay.Label("/Label_Title", 0, 85, 240, "选择支付方式", 20, 123);
    for (int i = 0; i < 3; ++i)
    {
        const std::string slot = "/Btn_PayClick" + std::to_string(i);
        pay.Sprite(slot, -115.0f + 115.0f * float(i), -10, 100, 90, 121, {60, 130, 200}, "Rounded");
        pay.Sprite(slot + "/PayIcon", 0, 16, 24, 24, 122, {255, 255, 255}, "Icon_Circle");
        pay.Label(slot + "/PayLabel", 0, -22, 96, "-", 16, 123);
    }
}
