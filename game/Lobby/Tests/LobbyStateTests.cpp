// The slots other areas fill in (the shell, the main game, the lobby step) and the fields the
// panels' static accessors answer are parts of the running lobby's state: they end with its
// clean-up, nothing is kept outside a run, and a field reached outside one stops the process.
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/ExternalLogin.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ThirdLoginPanel.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/NetStartup.h"

#include "game/Lobby/Tests/MemoryAccountStores.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

namespace
{
MemoryPreferences gPreferences;
MemoryCredentials gCredentials;

struct NoGuild final : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct&) override {}
} gGuild;

const StateSlot kSlots[] = {
    {"shell events", [] { GlobalPanelBehaviour::SetShellEventSender([](int32_t, const std::string&) {}); },
     &GlobalPanelBehaviour::HasShellEventSender},
    {"main game hooks",
     []
     {
         BindingServices hooks;
         hooks.showTip = [](const std::string&) {};
         BindingPanelBehaviour::SetMainGameHooks(std::move(hooks));
     },
     &BindingPanelBehaviour::HasMainGameHooks},
    {"uuid requester", [] { AnonymousTipsPanelBehaviour::SetUuidRequester([] {}); },
     &AnonymousTipsPanelBehaviour::HasUuidRequester},
    {"hall tip", [] { AnonymousPanelBehaviour::SetHallTip([](const std::string&, float) {}); },
     &AnonymousPanelBehaviour::HasHallTip},
    {"login alerts", [] { LoginAlerts::SetSender([](const std::string&, const std::string&) {}); },
     &LoginAlerts::HasSender},
    {"preferences", [] { LoginAccounts::SetPreferences(&gPreferences); }, &LoginAccounts::HasPreferences},
    {"credentials", [] { LoginAccounts::SetCredentialStore(&gCredentials); },
     &LoginAccounts::HasCredentialStore},
    {"device id", [] { LoginEvent::SetDeviceIdSource([] { return std::string("device-1"); }); },
     &LoginEvent::HasDeviceIdSource},
    {"scene loader", [] { ServerMsg::SetSceneLoader([](const std::string&) {}); },
     &ServerMsg::HasSceneLoader},
    {"reconnector", [] { TipsPanel::SetReconnector([] {}); }, &TipsPanel::HasReconnector},
    {"shown tip", [] { TipsPanel::SetTipsPanel(TipsEnum::ID3007, TipsPanel::kNoExpiry, 0); },
     &TipsPanel::IsShown},
    {"dice pay error", [] { PayResults::SetDicePayError([](const std::string&) {}); },
     &PayResults::HasDicePayError},
    {"room number sink", [] { SetRoomNumberSink([](const std::string&) {}); }, &HasRoomNumberSink},
    {"hall hook", [] { SetHallHook(HallHook::OpenStrongbox, [] {}); },
     [] { return HasHallHook(HallHook::OpenStrongbox); }},
    {"lost connection", [] { GlobalPanelBehaviour::SetLostConnectionHandler([](const std::string&) {}); },
     &GlobalPanelBehaviour::HasLostConnectionHandler},
    {"main game close check", [] { PropsPanelBehaviour::SetMainGameCloseCheck([] {}); },
     &PropsPanelBehaviour::HasMainGameCloseCheck},
    {"guild relay", [] { HallClubRelay::Set(&gGuild); }, [] { return HallClubRelay::Get() != nullptr; }},
};
} // namespace

TEST(LobbyStateTest, ASecondStartFindsNoSlotOfTheFirstAndNoneIsKeptOutsideARun)
{
    ExpectSlotsEndWithEachRun(&RegisterLobbyStateStartup, kSlots);
    EXPECT_EQ(GetLobbyState(), nullptr);
}

// The player's record, the external login's and the payments' fields are the network layer's
// running state: a second start of that layer finds none of what the first run set.
TEST(LobbyRecordsTest, ASecondStartOfTheNetworkLayerFindsNothingTheFirstRunSet)
{
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        StateStepRun net(&RegisterGameNetStartup);
        EXPECT_TRUE(UserInfo::str_UserID().empty());
        EXPECT_TRUE(UserInfo::str_UserPassword().empty());
        EXPECT_TRUE(UserInfo::str_Hall_SignIn_Group().empty());
        EXPECT_FALSE(UserInfo::isAnonymous());
        EXPECT_TRUE(ExternalLogin::openid().empty());
        EXPECT_EQ(ExternalLogin::LoginNum(), 0);
        EXPECT_TRUE(PayState::str_substring().empty());
        EXPECT_FALSE(PayState::isShowPayTip());

        UserInfo::str_UserID() = "10001";
        UserInfo::str_UserPassword() = "secret";
        UserInfo::str_Hall_SignIn_Group() = {"1", "2"};
        UserInfo::isAnonymous() = true;
        ExternalLogin::openid() = "ext-1";
        ExternalLogin::LoginNum() = 2;
        PayState::str_substring() = "order";
        PayState::isShowPayTip() = true;
    }
}

namespace
{
using GoList = zrt::List<ZemraEngine::GameObject*>;
using Hall = HallPanelControllerBehaviour;

const StateSlot kFields[] = {
    {"This", [] { GlobalPanelBehaviour::This() = StateFieldMarker<GlobalPanelBehaviour>(); },
     [] { return GlobalPanelBehaviour::This() != nullptr; }},
    {"PanelList", [] { GlobalPanelBehaviour::PanelList() = StateFieldMarker<GoList>(); },
     [] { return GlobalPanelBehaviour::PanelList() != nullptr; }},
    {"tipsPanel", [] { TipsPanelBehaviour::tipsPanel() = StateFieldMarker<TipsPanelBehaviour>(); },
     [] { return TipsPanelBehaviour::tipsPanel() != nullptr; }},
    {"LoginUI",
     [] { LoginPanelBehaviour::LoginUI().LoginPanel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return LoginPanelBehaviour::LoginUI().LoginPanel != nullptr; }},
    {"QuitUI",
     [] { QuitPanelBehaviour::QuitUI().Go_QuitPanel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return QuitPanelBehaviour::QuitUI().Go_QuitPanel != nullptr; }},
    {"HallUI", [] { Hall::HallUI().Btn_Binding = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return Hall::HallUI().Btn_Binding != nullptr; }},
    {"TipsUI", [] { Hall::TipsUI().TipsPanel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return Hall::TipsUI().TipsPanel != nullptr; }},
    {"Go_WebAddictionBy360Clone",
     [] { Hall::Go_WebAddictionBy360Clone() = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return Hall::Go_WebAddictionBy360Clone() != nullptr; }},
    {"hallpanelcontroller",
     [] { HallPanelController_Phone::hallpanelcontroller() = StateFieldMarker<HallPanelController_Phone>(); },
     [] { return HallPanelController_Phone::hallpanelcontroller() != nullptr; }},
    {"thirdLoginPanel",
     [] { ThirdLoginPanelBehaviour::thirdLoginPanel() = StateFieldMarker<ThirdLoginPanelBehaviour>(); },
     [] { return ThirdLoginPanelBehaviour::thirdLoginPanel() != nullptr; }},
    {"RegisterUI",
     [] { RegisterPanelBehaviour::RegisterUI().RegisterPanel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return RegisterPanelBehaviour::RegisterUI().RegisterPanel != nullptr; }},
    {"AnonymousTipsPanel AnonymousUI",
     []
     {
         AnonymousTipsPanelBehaviour::AnonymousUI().AnonymousTipsPanel =
             StateFieldMarker<ZemraEngine::GameObject>();
     },
     [] { return AnonymousTipsPanelBehaviour::AnonymousUI().AnonymousTipsPanel != nullptr; }},
    {"AnonymousPanel AnonymousUI",
     []
     { AnonymousPanelBehaviour::AnonymousUI().AnonymousPanel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return AnonymousPanelBehaviour::AnonymousUI().AnonymousPanel != nullptr; }},
    {"GetNamePanel UI",
     [] { GetNamePanelBehaviour::UI().Panel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return GetNamePanelBehaviour::UI().Panel != nullptr; }},
    {"BuyButtonList", [] { PropsPanelBehaviour::BuyButtonList() = StateFieldMarker<GoList>(); },
     [] { return PropsPanelBehaviour::BuyButtonList() != nullptr; }},
    {"List_BtnBuyVIP", [] { PropsPanelBehaviour::List_BtnBuyVIP() = StateFieldMarker<GoList>(); },
     [] { return PropsPanelBehaviour::List_BtnBuyVIP() != nullptr; }},
    {"payChoicePanel",
     [] { PayChoicePanelBehaviour::payChoicePanel() = StateFieldMarker<PayChoicePanelBehaviour>(); },
     [] { return PayChoicePanelBehaviour::payChoicePanel() != nullptr; }},
    {"isOpenPayShowError", [] { PayChoicePanelBehaviour::isOpenPayShowError() = true; },
     [] { return PayChoicePanelBehaviour::isOpenPayShowError(); }},
    {"sendPlugins", [] { PayChoicePanelBehaviour::sendPlugins() = 1003; },
     [] { return PayChoicePanelBehaviour::sendPlugins() != 1001; }},
    {"Label_Tips", [] { BuyTipsPanelBehaviour::Label_Tips() = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return BuyTipsPanelBehaviour::Label_Tips() != nullptr; }},
    {"bindingPanel", [] { BindingPanel::bindingPanel() = StateFieldMarker<BindingPanel>(); },
     [] { return BindingPanel::bindingPanel() != nullptr; }},
    {"BindingUI",
     [] { BindingPanelBehaviour::BindingUI().Go_BindingPanel = StateFieldMarker<ZemraEngine::GameObject>(); },
     [] { return BindingPanelBehaviour::BindingUI().Go_BindingPanel != nullptr; }},
    {"serverMsg", [] { ServerMsg::serverMsg() = StateFieldMarker<ServerMsg>(); },
     [] { return ServerMsg::serverMsg() != nullptr; }},
};
} // namespace

TEST(LobbyStateTest, ASecondStartFindsThePanelsFieldsAsAFreshStateHasThem)
{
    ExpectFieldsEndWithEachRun(&RegisterLobbyStateStartup, kFields);
}

TEST(LobbyStateDeathTest, AFieldReachedOutsideARunStopsTheProcessNamingIt)
{
    EXPECT_DEATH(PayChoicePanelBehaviour::sendPlugins(),
                 "PayChoicePanelBehaviour::sendPlugins was used outside a run");
}

// The script records find the panels' fields in the running lobby's parts, and nothing outside
// a run.
TEST(LobbyStateTest, TheScriptRecordsFindThePanelsFieldsInTheRunningState)
{
    const zrt::Field* sendPlugins = zrt::ClassOf<PayChoicePanelBehaviour>()->GetFieldFromName("sendPlugins");
    const zrt::Field* panelList = zrt::ClassOf<GlobalPanelBehaviour>()->GetFieldFromName("PanelList");
    ASSERT_NE(sendPlugins, nullptr);
    ASSERT_NE(panelList, nullptr);
    EXPECT_TRUE(sendPlugins->IsStatic());
    {
        StateStepRun lobby(&RegisterLobbyStateStartup);
        PayChoicePanelBehaviour::sendPlugins() = 1002;
        ASSERT_EQ(sendPlugins->GetStaticAddress(), &PayChoicePanelBehaviour::sendPlugins());
        EXPECT_EQ(*static_cast<const int32_t*>(sendPlugins->GetStaticAddress()), 1002);
        // A part is made when its file first needs it; then the record finds its fields.
        void* const list = &GlobalPanelBehaviour::PanelList();
        EXPECT_EQ(panelList->GetStaticAddress(), list);
    }
    EXPECT_EQ(sendPlugins->GetStaticAddress(), nullptr);
    EXPECT_EQ(panelList->GetStaticAddress(), nullptr);
}
