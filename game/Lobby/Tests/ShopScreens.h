#pragma once
// The props shop and the pay choice as the game ships them (tools/demo-data's prefabs), made in
// a test's scene: the shop's four pages with their list grids, the tabs, and the three row
// templates (the props row with its quantity selector); the pay choice's three slots and the
// buy confirmation.

#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/ShopPanel.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <string>

namespace ShopScreens
{
inline ZemraEngine::GameObject* Below(ZemraEngine::GameObject* parent, const std::string& name)
{
    ZemraEngine::GameObject* child = ZemraEngine::GameObject::New(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

inline ZemraEngine::GameObject* Row(ZemraEngine::GameObject* shop, const char* name, const char* buy)
{
    ZemraEngine::GameObject* row = Below(shop, name);
    Below(row, "Label_Name")->AddComponent<UILabel>();
    Below(row, "Label_Prices")->AddComponent<UILabel>();
    Below(row, "Sprite")->AddComponent<UISprite>();
    Below(row, buy);
    return row;
}

// The lists lay their rows out one under the other, `cellHeight` apart.
inline ZemraEngine::GameObject* MakeShop(float cellHeight = 64)
{
    ZemraEngine::GameObject* shop = ZemraEngine::GameObject::New("PropsPanel");
    for (int i = 0; i < 4; ++i)
    {
        ZemraEngine::GameObject* grid = Below(Below(shop, "Props" + std::to_string(i)), "Grid");
        if (i < 3)
        {
            UIGrid* layout = grid->AddComponent<UIGrid>();
            layout->arrangement = UIGrid::Arrangement::Vertical;
            layout->cellHeight = cellHeight;
        }
    }
    for (const char* name : {"Label_Props_NickName", "Label_Props_TotalScore"})
        Below(shop, name)->AddComponent<UILabel>();
    // The tabs: one radio group, as the game's data has them.
    for (const char* name : {"Toggle_MyProps", "Toggle_GameProps", "Toggle_GameScore", "Toggle_GameVIP"})
        Below(shop, name)->AddComponent<UIToggle>()->group = 21;
    Below(shop, "Btn_CloseProps");
    ZemraEngine::GameObject* props = Row(shop, "BuyPropsInfo", "Btn_BuyProps_Score");
    // The buy button as the game's data has it: a button over its collider, which it switches.
    ZemraEngine::GameObject* buy = props->transform()->Find("Btn_BuyProps_Score")->gameObject();
    buy->AddComponent<ZemraEngine::BoxCollider>();
    buy->AddComponent<UIButton>();
    Below(props, "Label_Tips");
    Below(props, "Btn_MinusPropsAccount");
    Below(props, "Label_Account")->AddComponent<UILabel>();
    Below(props, "Btn_AddPropsAccount");
    Row(shop, "BuyScoreInfo", "Btn_BuyProps_Score");
    Row(shop, "BuyVIPInfo", "Btn_BuyVIP");
    ZemraEngine::GameObject* mine = shop->transform()->Find("Props3")->gameObject();
    Below(mine, "Label_LoudSpeakerAmount")->AddComponent<UILabel>();
    Below(mine, "Label_LuckyAmount")->AddComponent<UILabel>();
    shop->AddComponent<PropsPanelBehaviour>();
    return shop;
}

inline void MakePayChoice()
{
    ZemraEngine::GameObject* pay = ZemraEngine::GameObject::New("PayChoicePanel");
    Below(pay, "Btn_ClosePayChoicePanel");
    for (int i = 0; i < 3; ++i)
    {
        ZemraEngine::GameObject* button = Below(pay, "Btn_PayClick" + std::to_string(i));
        Below(button, "PayLabel")->AddComponent<UILabel>();
        Below(button, "PayIcon")->AddComponent<UISprite>();
    }
    pay->AddComponent<PayChoicePanelBehaviour>();
    ZemraEngine::GameObject* confirm = ZemraEngine::GameObject::New("BuyTipsPanel");
    Below(confirm, "Label_Tips")->AddComponent<UILabel>();
    Below(confirm, "Btn_Cancle");
    Below(confirm, "Btn_Buy");
    confirm->AddComponent<BuyTipsPanelBehaviour>();
}
} // namespace ShopScreens
