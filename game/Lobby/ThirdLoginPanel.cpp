#include "game/Lobby/ThirdLoginPanel.h"

#include "base/Utilities/StateField.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Lobby/ButtonSettings.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Net/GlobalRecords.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Text.h"

#include <array>

namespace
{
// Where the script records find the fields kept in this file's part (defined below it).
void* Locate_ThirdLoginPanelBehaviour_thirdLoginPanel();
} // namespace

ZRT_BEGIN_CLASS_NAMED(ThirdLoginPanelBehaviour, zrt::kGameAssemblyName, "", "ThirdLoginPanel")
    ZRT_STATE_FIELD_AT(thirdLoginPanel, &Locate_ThirdLoginPanelBehaviour_thirdLoginPanel);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(ShowLoginButton);
    ZRT_METHOD(Send5Time);
    ZRT_METHOD(OnBtn_ClickClick);
ZRT_END_CLASS()

namespace
{
constexpr float kLoginAlertSeconds = 300.0f;
constexpr int32_t kPressesBeforeAlert = 3;

// The lobby state's share of the login buttons, with the login alerts' sender.
// Scanned: it keeps the behaviour and widgets it points at alive, as the statics it replaces did.
struct ThirdLoginPart final : LobbyStatePart, zrt::CollectorScanned
{
    // ThirdLoginPanelBehaviour's widgets and live panel (null while none lives).
    ThirdLoginPanelBehaviour::UIThirdLogin ThirdLoginUI;
    ThirdLoginPanelBehaviour* thirdLoginPanel = nullptr;

    LoginAlerts::Sender alertSender;
    // The action of each button slot, as its look named it when the buttons were laid out.
    std::array<std::string, kSettingSlots> slotActions;
    // The settings text read when the panel started.
    std::string JDataOut;
};

LOBBY_PART_FIELD_LOCATOR(Locate_ThirdLoginPanelBehaviour_thirdLoginPanel, ThirdLoginPart,
                         LobbyPart::ThirdLogin, thirdLoginPanel);

ThirdLoginPart* ThirdLoginShare()
{
    return LobbyStatePartOf<ThirdLoginPart>(LobbyPart::ThirdLogin);
}

// Null outside a run of the lobby.
LoginAlerts::Sender* AlertSender()
{
    ThirdLoginPart* part = ThirdLoginShare();
    return part != nullptr ? &part->alertSender : nullptr;
}

void ForgetSlotActions()
{
    if (ThirdLoginPart* part = ThirdLoginShare())
        part->slotActions = {};
}

struct LoginAction
{
    const char* name;
    void (*run)();
};
constexpr LoginAction kLoginActions[] = {
    {"OnBtn_AccountLoginClick", &BtnLoginHelp::OnBtn_AccountLoginClick},
    {"OnBtn_AnonymousLoginClick", &BtnLoginHelp::OnBtn_AnonymousLoginClick},
    {"OnBtn_3001LoginClick", &BtnLoginHelp::OnBtn_3001LoginClick},
    {"OnBtn_3002LoginClick", &BtnLoginHelp::OnBtn_3002LoginClick},
    {"OnBtn_3003LoginClick", &BtnLoginHelp::OnBtn_3003LoginClick},
};
} // namespace

ZEMRA_STATE_FIELD(ThirdLoginPanelBehaviour, ThirdLoginUI, ThirdLoginShare())
ZEMRA_STATE_FIELD(ThirdLoginPanelBehaviour, thirdLoginPanel, ThirdLoginShare())

// Outside a run of the lobby there is no slot to fill: the sender is dropped.
void LoginAlerts::SetSender(Sender sender)
{
    if (Sender* slot = AlertSender())
        *slot = std::move(sender);
}

bool LoginAlerts::HasSender()
{
    const Sender* slot = AlertSender();
    return slot != nullptr && bool(*slot);
}

std::string LoginAlerts::Report(const std::string& reason, const std::tm& localTime)
{
    char time[32];
    std::strftime(time, sizeof(time), "%Y-%m-%d %H:%M:%S", &localTime);
    return std::string("失败时间:") + time + " 渠道id:" + GameInfoForConfig::UniqueSerial().value_or("") +
           reason;
}

void LoginAlerts::Send(const std::string& reason)
{
    if (!GlobalClass::bLoginErrorSendServer())
        return;
    const Sender* sender = AlertSender();
    if (sender == nullptr || !*sender)
    {
        ZemraEngine::Debug::LogError("login alert: no operator alert client to send it");
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    (*sender)(kSubject, Report(reason, local));
}

void LoginAlerts::SendToOperators(const std::string& subject, const std::string& content)
{
    IOperatorAlerts* client = OperatorAlerts::Get();
    const OperatorAlertSettings operators = OperatorAlertSettings::FromSettings();
    if (client == nullptr || operators.address.empty())
    {
        ZemraEngine::Debug::LogWarning("login alert: the operator alert service is not set up; not sent");
        return;
    }
    for (const std::string& address : operators.emails)
        client->PostEmail(operators.Url("/email"), operators.loginKey, address, subject, content);
    for (const std::string& phone : operators.phones)
        client->PostPhone(operators.Url("/phone"), operators.loginKey, phone);
}

void BtnLoginHelp::OnBtn_AccountLoginClick()
{
    LobbyWidgets::Show(ThirdLoginPanelBehaviour::ThirdLoginUI().ThirdLoginPanel, false);
    LobbyWidgets::Show(LoginPanelBehaviour::LoginUI().LoginPanel, true);
}

void BtnLoginHelp::OnBtn_AnonymousLoginClick()
{
    ZemraEngine::Debug::Log("AnonymousLogin");
    LobbyWidgets::Show(AnonymousTipsPanelBehaviour::AnonymousUI().AnonymousTipsPanel, true);
}

void BtnLoginHelp::OnBtn_3001LoginClick()
{
    ZemraEngine::Debug::Log("LoginSend3001 or AnySDK");
    ++GlobalClass::iLoginNum();
    if (GlobalClass::iLoginNum() > kPressesBeforeAlert)
        LoginAlerts::Send(LoginAlerts::kThreePresses);
    PlatformLogin(3001);
}

void BtnLoginHelp::OnBtn_3002LoginClick()
{
    ZemraEngine::Debug::Log("LoginSend3002");
    PlatformLogin(3002);
}

void BtnLoginHelp::OnBtn_3003LoginClick()
{
    ZemraEngine::Debug::Log("LoginSend3003");
    PlatformLogin(3003);
}

bool BtnLoginHelp::Call(const std::string& action)
{
    for (const LoginAction& known : kLoginActions)
        if (action == known.name)
        {
            known.run();
            return true;
        }
    ZemraEngine::Debug::LogError("login button: no action \"" + action + "\"");
    return false;
}

void BtnLoginHelp::PlatformLogin(int32_t eventId)
{
    ZemraEngine::Debug::Log("### [Zemra] LoginByAnySDKClick " + std::to_string(eventId));
    (void)GlobalPanelBehaviour::SendShellEvent(eventId, "");
}

void ThirdLoginPanelBehaviour::Awake()
{
    thirdLoginPanel() = this;
    ThirdLoginUI().ThirdLoginPanel = gameObject();
    for (int32_t i = 0; i < kSettingSlots; ++i)
    {
        ThirdLoginUI().Btn_Click[i] =
            LobbyWidgets::Child(gameObject(), "Btn_Click" + std::to_string(i), "ThirdLoginPanel");
        LobbyWidgets::Show(ThirdLoginUI().Btn_Click[i], false);
    }
    ForgetSlotActions();
    if (GlobalClass::bLoginErrorSendServer())
        Invoke("Send5Time", kLoginAlertSeconds);
}

void ThirdLoginPanelBehaviour::Start()
{
    auto* settings =
        ZemraEngine::Resources::Load<ZemraEngine::TextAsset>(zrt::String::New("JsonSetting/BtnLoginType"));
    if (!ZemraEngine::Object::Alive(settings))
    {
        ZemraEngine::Debug::LogError("login buttons: no settings \"JsonSetting/BtnLoginType\"");
        return;
    }
    ThirdLoginPart* part = ThirdLoginShare();
    if (part == nullptr)
        return;
    part->JDataOut = zrt::String::ToUTF8(settings->text());
    ZemraEngine::Debug::Log("登录按钮==" + part->JDataOut);
    ShowLoginButton(GameInfoForConfig::LoginWay(), GameInfoForConfig::ButtonType());
}

void ThirdLoginPanelBehaviour::OnDestroy()
{
    ThirdLoginPart* part = ThirdLoginShare();
    if (part == nullptr || part->thirdLoginPanel != this)
        return;
    part->thirdLoginPanel = nullptr;
    part->ThirdLoginUI = UIThirdLogin();
    ForgetSlotActions();
}

void ThirdLoginPanelBehaviour::ShowLoginButton(int32_t iBtnType, int32_t iBtnColor)
{
    const std::array<int32_t, kSettingSlots> kinds = {iBtnColor & 0xFF, (iBtnColor >> 8) & 0xFF,
                                                      (iBtnColor >> 16) & 0xFF};
    ThirdLoginPart* part = ThirdLoginShare();
    if (part == nullptr)
        return;
    const SettingLayout layout = ReadSettingLayout(part->JDataOut, iBtnType & 7, kinds);
    if (layout.count && *layout.count > kSettingSlots)
        ZemraEngine::Debug::LogError("length == " + std::to_string(*layout.count) +
                                     " ThirdLoginUI.Btn_Click.Length == " + std::to_string(kSettingSlots));
    else if (!layout.error.empty())
        ZemraEngine::Debug::LogError("login buttons: " + layout.error);
    for (const SettingButton& button : layout.buttons)
    {
        if (button.type && *button.type == GameInfoForConfig::ShowWay())
        {
            ZemraEngine::Debug::LogError("隐藏按钮" + std::to_string(button.slot));
            continue;
        }
        ZemraEngine::GameObject* go = ThirdLoginUI().Btn_Click[button.slot];
        if (!ZemraEngine::Object::Alive(go))
            continue;
        go->SetActive(true);
        LobbyWidgets::SetButtonSprite(go, button.sprite);
        ZemraEngine::GameObject* label = LobbyWidgets::Child(go, "Label", "ThirdLoginPanel");
        LobbyWidgets::Show(label, button.caption.has_value());
        if (button.caption)
            LobbyWidgets::SetLabel(label, *button.caption);
        ZemraEngine::GameObject* icon = LobbyWidgets::Child(go, "Icon", "ThirdLoginPanel");
        LobbyWidgets::Show(icon, button.icon.has_value());
        if (button.icon)
            LobbyWidgets::SetSprite(icon, *button.icon);
        part->slotActions[size_t(button.slot)] = button.action;
        LobbyWidgets::OnClick<&ThirdLoginPanelBehaviour::OnBtn_ClickClick>(go, this);
    }
}

void ThirdLoginPanelBehaviour::Send5Time()
{
    LoginAlerts::Send(LoginAlerts::kFiveMinutes);
}

void ThirdLoginPanelBehaviour::OnBtn_ClickClick(ZemraEngine::GameObject* go)
{
    for (int32_t i = 0; i < kSettingSlots; ++i)
        if (go != nullptr && go == ThirdLoginUI().Btn_Click[i])
        {
            if (const ThirdLoginPart* part = ThirdLoginShare())
                (void)BtnLoginHelp::Call(part->slotActions[size_t(i)]);
            return;
        }
}

void RegisterThirdLoginClasses()
{
    zrt::RegisterClasses<ThirdLoginPanelBehaviour>();
}
