#include "game/Lobby/LobbyStartup.h"

#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/PrefabTest.h"
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/ExternalLogin.h"
#include "game/Lobby/HallBehaviour.h"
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
#include "game/Net/GlobalRecords.h"
#include "game/Net/SocketWork.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace
{
// The remembered account's preferences are the engine's player preferences.
class EnginePreferences : public IAccountPreferences
{
public:
    std::string GetString(const std::string& key) override
    {
        return zrt::String::ToUTF8(ZemraEngine::PlayerPrefs::GetString(zrt::String::New(key)));
    }
    bool HasKey(const std::string& key) override
    {
        return ZemraEngine::PlayerPrefs::HasKey(zrt::String::New(key));
    }
    void SetString(const std::string& key, const std::string& value) override
    {
        ZemraEngine::PlayerPrefs::SetString(zrt::String::New(key), zrt::String::New(value));
    }
    void DeleteKey(const std::string& key) override
    {
        ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New(key));
    }
};

// The lobby state's share of the lobby step: what it hands to the records and the developer
// keys while the lobby runs.
struct StartupPart final : LobbyStatePart
{
    EnginePreferences preferences;
    LobbyLoginReturn loginReturn;
};

StartupPart* StartupShare()
{
    return LobbyStatePartOf<StartupPart>(LobbyPart::Startup);
}

void StartLobby()
{
    StartupPart* part = StartupShare();
    if (part == nullptr)
    {
        StartupDriver::Fail();
        return;
    }
    RegisterLobbyClasses();
    RegisterHallClasses();
    RegisterBindingClasses();
    ServerMsg::SetSceneLoader([](const std::string& name)
                              { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); });
    TipsPanel::SetReconnector(&SocketWork::SocketConnect);
    LoginEvent::SetDeviceIdSource(
        [] { return zrt::String::ToUTF8(ZemraEngine::SystemInfo::deviceUniqueIdentifier()); });
    LoginAccounts::SetPreferences(&part->preferences);
    PayResults::SetPreferences(&part->preferences);
    LoginAlerts::SetSender(&LoginAlerts::SendToOperators);
    SetHallHook(HallHook::OpenPropsShop, &PropsPanelBehaviour::OpenFromHall);
    SetHallHook(HallHook::OpenPayChoice, &PayChoicePanelBehaviour::Open);
    AnonymousPanelBehaviour::SetHallTip(&HallPanelController_Phone::ShowHallTip);
    GlobalPanelBehaviour::SetLostConnectionHandler(&HallPanelController_Phone::OnLostConnection);
    GlobalPanelBehaviour::SetSwitchesShownHandler(&HallPanelController_Phone::ShowStoredSwitches);
    PrefabTest::SetLoginReturn(&part->loginReturn);
}

// Everything the lobby kept for the process goes back to its start.
void StopLobby()
{
    if (StartupPart* part = StartupShare())
        PrefabTest::RemoveLoginReturn(&part->loginReturn);
    // The login messages' handler stops taking replies; its slots go with the lobby's state.
    if (ServerMsg::serverMsg() != nullptr)
        ServerMsg::serverMsg()->OnDestroy();
}
} // namespace

void LobbyLoginReturn::SetClearEdit()
{
    LoginClass::isclearEdit() = true;
}

void LobbyLoginReturn::FailLevel(const std::string& level)
{
    PluginsSDK::FailLevel(level);
}

void RegisterLobbyStartup()
{
    ZEMRA_DECLARE_SEAM(
        BindingPanelBehaviour::SetMainGameHooks, SeamKind::Optional, StartupLevel::Shell,
        &BindingPanelBehaviour::HasMainGameHooks,
        "the main game's controller while \"3_TAVO\" runs (its tip panel and newbie guide); empty: "
        "the binding panel shows its tips through the loaded scene's own tip panel");
    ZEMRA_DECLARE_SEAM(ServerMsg::SetSceneLoader, SeamKind::Required, StartupLevel::Scripting,
                       &ServerMsg::HasSceneLoader, "the lobby step (the engine's level loader)");
    ZEMRA_DECLARE_SEAM(TipsPanel::SetReconnector, SeamKind::Required, StartupLevel::Scripting,
                       &TipsPanel::HasReconnector, "the lobby step (the connection manager's connect)");
    ZEMRA_DECLARE_SEAM(LoginEvent::SetDeviceIdSource, SeamKind::Required, StartupLevel::Scripting,
                       &LoginEvent::HasDeviceIdSource, "the lobby step (the engine's device identifier)");
    ZEMRA_DECLARE_SEAM(GlobalPanelBehaviour::SetShellEventSender, SeamKind::Optional, StartupLevel::Shell,
                       &GlobalPanelBehaviour::HasShellEventSender,
                       "the player's shell bridge; empty: the start-up event is logged as missing");
    ZEMRA_DECLARE_SEAM(
        GlobalPanelBehaviour::SetLostConnectionHandler, SeamKind::Required, StartupLevel::Scripting,
        &GlobalPanelBehaviour::HasLostConnectionHandler,
        "the lobby step (the hall's lost-connection tip), widened by the main game's, the bonus "
        "game's and the five-suit game's steps (their own tips in their scenes)");
    ZEMRA_DECLARE_SEAM(GlobalPanelBehaviour::SetSwitchesShownHandler, SeamKind::Required,
                       StartupLevel::Scripting, &GlobalPanelBehaviour::HasSwitchesShownHandler,
                       "the lobby step (the hall's settings toggles), widened by the main game's step "
                       "(its own toggles in its scene)");
    ZEMRA_DECLARE_SEAM(LoginAccounts::SetPreferences, SeamKind::Required, StartupLevel::Scripting,
                       &LoginAccounts::HasPreferences, "the lobby step (the engine's player preferences)");
    ZEMRA_DECLARE_SEAM(LoginAccounts::SetCredentialStore, SeamKind::Optional, StartupLevel::Shell,
                       &LoginAccounts::HasCredentialStore,
                       "the player's shell bridge (the device's keychain); empty: only the account name is "
                       "remembered");
    ZEMRA_DECLARE_SEAM(LoginAlerts::SetSender, SeamKind::Required, StartupLevel::Scripting,
                       &LoginAlerts::HasSender, "the lobby step (the bridge's operator alert client)");
    ZEMRA_DECLARE_SEAM(
        AnonymousTipsPanelBehaviour::SetUuidRequester, SeamKind::Optional, StartupLevel::Shell,
        &AnonymousTipsPanelBehaviour::HasUuidRequester,
        "the player's shell bridge (GetiOSUUID); empty: the guest login is logged as unavailable");
    ZEMRA_DECLARE_SEAM(AnonymousPanelBehaviour::SetHallTip, SeamKind::Required, StartupLevel::Scripting,
                       &AnonymousPanelBehaviour::HasHallTip,
                       "the lobby step (the hall's timed tip; without a hall the text is logged)");
    ZEMRA_DECLARE_SEAM(PropsPanelBehaviour::SetMainGameCloseCheck, SeamKind::Optional,
                       StartupLevel::Scripting, &PropsPanelBehaviour::HasMainGameCloseCheck,
                       "the main game's start-up (its auto-play check); empty: closing the shop in the "
                       "main game logs that its controls stay as they are");
    ZEMRA_DECLARE_SEAM_FOR(
        SetHallHook, "(OpenStrongbox)", SeamKind::Optional, StartupLevel::Scripting,
        [] { return HasHallHook(HallHook::OpenStrongbox); },
        "the strongbox's start-up (its window on the deposit page); empty: the hall's "
        "strongbox button logs that it is not available");
    ZEMRA_DECLARE_SEAM_FOR(
        SetHallHook, "(OpenPropsShop)", SeamKind::Optional, StartupLevel::Scripting,
        [] { return HasHallHook(HallHook::OpenPropsShop); },
        "the lobby step (the props shop); empty: the hall's mall button logs that it is not available");
    ZEMRA_DECLARE_SEAM_FOR(
        SetHallHook, "(OpenPayChoice)", SeamKind::Optional, StartupLevel::Scripting,
        [] { return HasHallHook(HallHook::OpenPayChoice); },
        "the lobby step (the payment choice of a VIP purchase); empty: the VIP panel's purchase "
        "buttons log that it is not available");
    ZEMRA_DECLARE_SEAM(
        SetRoomNumberSink, SeamKind::Optional, StartupLevel::Scripting, &HasRoomNumberSink,
        "the dice game's scene while it runs (its join-room panel); empty: a clipboard room number is "
        "logged and dropped");
    ZEMRA_DECLARE_SEAM(
        PayResults::SetDicePayError, SeamKind::Optional, StartupLevel::Scripting,
        &PayResults::HasDicePayError,
        "the dice game's dialog while its scene runs; empty: a failed payment there is logged");
    // The state first: it outlives the lobby's step, whose clean-up runs before its own.
    RegisterLobbyStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "lobby", &StartLobby, &StopLobby);
}
