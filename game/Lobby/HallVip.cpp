// The hall's VIP panel (part of the behaviour "HallPanelController_Phone").

#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <algorithm>
#include <iterator>

namespace
{
using VipHall = HallPanelControllerBehaviour;

ZemraEngine::GameObject* VipChild(ZemraEngine::GameObject* root, const std::string& path)
{
    return LobbyWidgets::Child(root, path, "HallPanelController_Phone");
}

UIToggle* VipToggle(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    UIToggle* toggle = go->GetComponent<UIToggle>();
    return ZemraEngine::Object::Alive(toggle) ? toggle : nullptr;
}

// The plan's offer: its price and id, empty when the server sent fewer offers.
std::string VipOffer(const SceneState::Texts& offers, size_t plan)
{
    return plan < offers.size() ? offers[plan] : std::string();
}

template <auto Method> void OnVipClick(ZemraEngine::GameObject* button, VipHall* hall)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(hall);
}

// The plans the server offers, month, quarter and year in that order: fewer than three leave
// the last plans without an offer.
size_t OfferedPlans()
{
    return std::min(TaskClass::str_VIPID_Group.size(), TaskClass::str_VIPPrice.size());
}

// The purchase controls of the information tab, which the privileges tab hides; a plan the
// server does not offer shows no button.
void ShowVipPurchase(bool shown)
{
    const VipHall::VIPElement& vip = VipHall::VIPUI();
    for (ZemraEngine::GameObject* go :
         {vip.Label_VIPMonth, vip.Label_VIPQuarter, vip.Label_VIPYear, vip.Btn_NotToBeVIP})
        LobbyWidgets::Show(go, shown);
    ZemraEngine::GameObject* const plans[] = {vip.Btn_VIPMonth, vip.Btn_VIPQuarter, vip.Btn_VIPYear};
    for (size_t plan = 0; plan < std::size(plans); ++plan)
        LobbyWidgets::Show(plans[plan], shown && plan < OfferedPlans());
}
} // namespace

void HallPanelControllerBehaviour::FindVIPWidgets(ZemraEngine::GameObject* ui)
{
    VIPElement& vip = VIPUI();
    vip.Go_VIPPanel = VipChild(ui, "VIPPanel");
    ZemraEngine::GameObject* panel = vip.Go_VIPPanel;
    vip.Btn_CloseVIP = VipChild(panel, "Btn_CloseVIP");
    vip.Btn_BecomeVIP = VipChild(panel, "Btn_BecomeVIP");
    vip.Btn_NotToBeVIP = VipChild(panel, "Btn_NotToBeVIP");
    vip.Btn_RenewVIP = VipChild(panel, "Btn_RenewVIP");
    vip.Label_VIPTimes = VipChild(panel, "Label_VIPTimes");
    vip.Btn_VIPMonth = VipChild(panel, "Btn_VIPMonth");
    vip.Btn_VIPQuarter = VipChild(panel, "Btn_VIPQuarter");
    vip.Btn_VIPYear = VipChild(panel, "Btn_VIPYear");
    vip.Label_VIPMonth = VipChild(vip.Btn_VIPMonth, "Label");
    vip.Label_VIPQuarter = VipChild(vip.Btn_VIPQuarter, "Label");
    vip.Label_VIPYear = VipChild(vip.Btn_VIPYear, "Label");
    vip.Toggle_VIPInfo = VipChild(panel, "Toggle_VIPInfo");
    vip.Toggle_VIPPrivilege = VipChild(panel, "Toggle_VIPPrivilege");
    vip.Label_VIPPrivilege = VipChild(panel, "Label_VIPPrivilege");
    OnVipClick<&VipHall::OnBtn_CloseVIPClick>(vip.Btn_CloseVIP, this);
    OnVipClick<&VipHall::OnBtn_BecomeVIPClick>(vip.Btn_BecomeVIP, this);
    OnVipClick<&VipHall::OnBtn_RenewVIPClick>(vip.Btn_RenewVIP, this);
    OnVipClick<&VipHall::OnBtn_NotToBeVIPClick>(vip.Btn_NotToBeVIP, this);
    OnVipClick<&VipHall::OnBtn_VIPMonthClick>(vip.Btn_VIPMonth, this);
    OnVipClick<&VipHall::OnBtn_VIPQuarterClick>(vip.Btn_VIPQuarter, this);
    OnVipClick<&VipHall::OnBtn_VIPYearClick>(vip.Btn_VIPYear, this);
    OnVipClick<&VipHall::OnToggle_VIPInfoClick>(vip.Toggle_VIPInfo, this);
    OnVipClick<&VipHall::OnToggle_VIPPrivilegeClick>(vip.Toggle_VIPPrivilege, this);
    OnVipClick<&VipHall::OnBtn_VIPHallClick>(HallUI().Btn_VIPHall, this);
    LobbyWidgets::Show(panel, false);
}

void HallPanelControllerBehaviour::OnBtn_VIPHallClick(ZemraEngine::GameObject* go)
{
    const VIPElement& vip = VIPUI();
    LobbyWidgets::Show(vip.Go_VIPPanel, true);
    // The information tab first: it shows the plan buttons, which the privileges tab may have left
    // hidden, and a hidden toggle is not switched off by its group, so another plan left on there
    // would stay ticked beside the quarter and be the one chosen.
    OnToggle_VIPInfoClick(go);
    // The quarter plan, or the month when the quarter is not offered.
    LobbyWidgets::SetToggle(OfferedPlans() == 1 ? vip.Btn_VIPMonth : vip.Btn_VIPQuarter, true);
    VIPChonce();
    if (HallPanelController_Phone* hall = HallPanelController_Phone::hallpanelcontroller())
        hall->OnBtn_VIPHallClick();
    ShowVipPrices();
}

void HallPanelControllerBehaviour::ShowVipPrices()
{
    const VIPElement& vip = VIPUI();
    const SceneState::Texts& prices = TaskClass::str_VIPPrice;
    const std::string currency = "[F4A460]" + SDKType::strShowDiamond();
    LobbyWidgets::SetLabel(vip.Label_VIPMonth, "[FFFF00]" + VipOffer(prices, 0) + currency + "/月");
    LobbyWidgets::SetLabel(vip.Label_VIPQuarter, "[FFFF00]" + VipOffer(prices, 1) + currency + "/季");
    LobbyWidgets::SetLabel(vip.Label_VIPYear, "[FFFF00]" + VipOffer(prices, 2) + currency + "/年");
}

void HallPanelControllerBehaviour::VIPChonce()
{
    const VIPElement& vip = VIPUI();
    ZemraEngine::GameObject* const plans[] = {vip.Btn_VIPMonth, vip.Btn_VIPQuarter, vip.Btn_VIPYear};
    for (size_t plan = 0; plan < std::size(plans); ++plan)
    {
        UIToggle* toggle = VipToggle(plans[plan]);
        if (toggle == nullptr || !toggle->value())
            continue;
        // A plan without an offer chooses nothing: the plan chosen before it (another one, or
        // another hall's) is not the one bought.
        const bool offered = plan < OfferedPlans();
        TaskClass::str_VIPID = offered ? TaskClass::str_VIPID_Group[plan] : std::string();
        TaskClass::str_VIP_Price = offered ? TaskClass::str_VIPPrice[plan] : std::string();
        return;
    }
}

void HallPanelControllerBehaviour::OnToggle_VIPInfoClick(ZemraEngine::GameObject*)
{
    const VIPElement& vip = VIPUI();
    LobbyWidgets::SetToggle(vip.Toggle_VIPInfo, true);
    LobbyWidgets::Show(vip.Label_VIPPrivilege, false);
    LobbyWidgets::Show(vip.Label_VIPTimes, true);
    ShowVipState();
    ShowVipPurchase(true);
}

void HallPanelControllerBehaviour::RefreshVipInfo()
{
    const VIPElement& vip = VIPUI();
    if (LobbyWidgets::IsShown(vip.Go_VIPPanel) && LobbyWidgets::IsShown(vip.Label_VIPTimes))
        ShowVipState();
}

void HallPanelControllerBehaviour::RefreshVipOffers()
{
    const VIPElement& vip = VIPUI();
    if (!LobbyWidgets::IsShown(vip.Go_VIPPanel))
        return;
    // On the information tab the plan buttons follow the offers too: a plan no longer offered
    // goes, one now offered shows.
    if (LobbyWidgets::IsShown(vip.Label_VIPTimes))
        ShowVipPurchase(true);
    ShowVipPrices();
    VIPChonce();
}

void HallPanelControllerBehaviour::ShowVipState()
{
    const VIPElement& vip = VIPUI();
    if (TaskClass::str_VIPStatus == "1")
    {
        LobbyWidgets::SetLabel(vip.Label_VIPTimes, "[F4A460]尊敬的VIP用户：  [FFFF00]" +
                                                       LabelText::Escape(UserInfo::str_UserNickname()) +
                                                       "[F4A460]，\n\r您的VIP还剩[FFFF00]" +
                                                       TaskClass::str_VIPDays +
                                                       "[F4A460]天到期，\n\r您可以在此基础上累加天数!");
        LobbyWidgets::Show(vip.Btn_RenewVIP, true);
        LobbyWidgets::Show(vip.Btn_BecomeVIP, false);
    }
    else if (TaskClass::str_VIPStatus == "0")
    {
        LobbyWidgets::SetLabel(vip.Label_VIPTimes,
                               "[F4A460]马上成为VIP会员，获得\n\r每日签到特权，免费领取超值礼包!");
        LobbyWidgets::Show(vip.Btn_RenewVIP, false);
        LobbyWidgets::Show(vip.Btn_BecomeVIP, true);
    }
}

void HallPanelControllerBehaviour::OnToggle_VIPPrivilegeClick(ZemraEngine::GameObject*)
{
    const VIPElement& vip = VIPUI();
    LobbyWidgets::Show(vip.Label_VIPPrivilege, true);
    for (ZemraEngine::GameObject* go : {vip.Label_VIPTimes, vip.Btn_RenewVIP, vip.Btn_BecomeVIP})
        LobbyWidgets::Show(go, false);
    ShowVipPurchase(false);
}

void HallPanelControllerBehaviour::OnBtn_VIPMonthClick(ZemraEngine::GameObject*)
{
    VIPChonce();
}

void HallPanelControllerBehaviour::OnBtn_VIPQuarterClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::SetToggle(VIPUI().Btn_VIPQuarter, true);
    VIPChonce();
}

void HallPanelControllerBehaviour::OnBtn_VIPYearClick(ZemraEngine::GameObject*)
{
    VIPChonce();
}

void HallPanelControllerBehaviour::OnBtn_BecomeVIPClick(ZemraEngine::GameObject*)
{
    if (TaskClass::str_VIPID.empty())
    {
        ZemraEngine::Debug::Log("VIP: no plan offered is chosen; nothing to buy");
        return;
    }
    GameClass::isBuyVip = true;
    RunHallHookByName(HallHook::OpenPayChoice, "payment choice");
}

void HallPanelControllerBehaviour::OnBtn_RenewVIPClick(ZemraEngine::GameObject* go)
{
    OnBtn_BecomeVIPClick(go);
}

void HallPanelControllerBehaviour::OnBtn_CloseVIPClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(VIPUI().Go_VIPPanel, false);
}

void HallPanelControllerBehaviour::OnBtn_NotToBeVIPClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(VIPUI().Go_VIPPanel, false);
}
