#include "game/Lobby/RegisterPanels.h"

#include "base/Utilities/StateField.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/ReplyJson.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Downloads.h"
#include "toolkit/Interaction/Controls/UIToggle.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

ZRT_BEGIN_CLASS_NAMED(RegisterPanelBehaviour, zrt::kGameAssemblyName, "", "RegisterPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_RegisterCompleteClick);
    ZRT_METHOD(OnBtn_ResetClick);
    ZRT_METHOD(OnBtn_CloseRegisterClick);
    ZRT_METHOD(OnBtn_PrivacyPolicyClick);
    ZRT_METHOD(OnBtn_ClosePrivacyPolicyClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(AnonymousTipsPanelBehaviour, zrt::kGameAssemblyName, "", "AnonymousTipsPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_AnonymousSureClick);
    ZRT_METHOD(OnBtn_AnonymousCancelClick);
    ZRT_METHOD(GetiOSUUIDCallback);
    ZRT_METHOD(getAnonymousData);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(AnonymousPanelBehaviour, zrt::kGameAssemblyName, "", "AnonymousPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_AnonymousCompleteClick);
    ZRT_METHOD(OnBtn_ResetClick);
    ZRT_METHOD(OnBtn_CloseAnonymousClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(GetNamePanelBehaviour, zrt::kGameAssemblyName, "", "GetNamePanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_RollClick);
    ZRT_METHOD(OnBtn_OkClick);
ZRT_END_CLASS()

namespace
{
using LobbyWidgets::InputText;

// The lobby state's share of the registration panels: the device shell's identifier request and
// the hall's timed tip, filled in by the shell and the lobby step.
// The two guest panels' widgets, each under the name its class gives them.
struct AnonymousTipsWidgets
{
    AnonymousTipsPanelBehaviour::UIAnonymous AnonymousUI;
};
struct AnonymousWidgets
{
    AnonymousPanelBehaviour::AnonymousElement AnonymousUI;
};

// With the panels' widgets (RegisterPanelBehaviour::RegisterUI, GetNamePanelBehaviour::UI and
// the guest panels' AnonymousUI), found when each panel wakes and forgotten with it. Scanned: it
// keeps the widgets alive, as the statics it replaces did.
struct RegistrationPart final : LobbyStatePart, zrt::CollectorScanned
{
    RegisterPanelBehaviour::UIRegister RegisterUI;
    GetNamePanelBehaviour::UIGetName UI;
    AnonymousTipsWidgets anonymousTips;
    AnonymousWidgets anonymous;

    void (*uuidRequester)() = nullptr;
    AnonymousPanelBehaviour::HallTip hallTip;

    // The account and password of the registration whose answer shows (none: an answer that
    // came without its request, whose hand-over takes the form's inputs).
    std::optional<std::pair<std::string, std::string>> answeredAccount;

    // A guest upgrade (181) sent and not yet answered, with its wait on the frames' clock: its
    // form's button sends nothing more meanwhile, so that a double tap does not name the
    // account twice (the second answer, a refusal, would stand over the first's success).
    bool upgradeOut = false;
    ReplyWait upgradeWait;
    double frameClock = 0; // seconds of frames
};

RegistrationPart* RegistrationShare()
{
    return LobbyStatePartOf<RegistrationPart>(LobbyPart::Registration);
}

AnonymousTipsWidgets* AnonymousTipsShare()
{
    RegistrationPart* part = RegistrationShare();
    return part != nullptr ? &part->anonymousTips : nullptr;
}

AnonymousWidgets* AnonymousShare()
{
    RegistrationPart* part = RegistrationShare();
    return part != nullptr ? &part->anonymous : nullptr;
}
} // namespace

ZEMRA_STATE_FIELD(RegisterPanelBehaviour, RegisterUI, RegistrationShare())
ZEMRA_STATE_FIELD(GetNamePanelBehaviour, UI, RegistrationShare())
ZEMRA_STATE_FIELD(AnonymousTipsPanelBehaviour, AnonymousUI, AnonymousTipsShare())
ZEMRA_STATE_FIELD(AnonymousPanelBehaviour, AnonymousUI, AnonymousShare())

namespace
{

constexpr float kHallTipSeconds = 2.0f;

// An accepted registration: its account and password go into the login panel, remembered,
// and the login button is pressed a second later. An answer that comes late, once the player
// closed the form (which empties it) or left the login scene, hands nothing over: its tip has
// told the player and closes, and the login panel keeps what the player typed there meanwhile.
void HandOverRegistration()
{
    // Taken once: the registered password stays no longer than its hand-over.
    RegistrationPart* part = RegistrationShare();
    const std::optional<std::pair<std::string, std::string>> registered =
        part != nullptr ? std::exchange(part->answeredAccount, std::nullopt) : std::nullopt;
    const RegisterPanelBehaviour::UIRegister& ui = RegisterPanelBehaviour::RegisterUI();
    if (!ZemraEngine::Object::Alive(ui.RegisterPanel) || !ui.RegisterPanel->activeSelf())
    {
        LogString("注册成功！ after the registration form was closed: nothing is handed to the login");
        TipsPanel::ClosePanel();
        return;
    }
    // The account the service registered, also when the player changed the form while its
    // answer was on its way (a slow answer comes after the failure tip, and the player may
    // have started on another account).
    LobbyWidgets::SetInput(LoginPanelBehaviour::LoginUI().Input_Account,
                           registered ? registered->first : InputText(ui.Input_Account));
    LobbyWidgets::SetInput(LoginPanelBehaviour::LoginUI().Input_Password,
                           registered ? registered->second : InputText(ui.Input_ConfirmPassword));
    LoginClass::isrememberAccount() = true;
    LobbyWidgets::SetToggle(LoginPanelBehaviour::LoginUI().Toggle_Account, true);
    LobbyWidgets::Show(ui.RegisterPanel, false);
    TipsPanel::After(1.0,
                     [] {
                         LoginPanel::OnBtn_LoginClick(LoginPanelBehaviour::AccountText(),
                                                      LoginPanelBehaviour::PasswordText());
                     });
}

// The first fault of an account form, in the order the forms check: 0 no account, 1 no
// nickname, 2 no password, 3 a confirmation that differs; none when the form is complete.
std::optional<size_t> AccountFormFault(const std::string& account, const std::string& nickname,
                                       const std::string& password, const std::string& confirm)
{
    if (account.empty())
        return 0;
    if (nickname.empty())
        return 1;
    if (password.empty())
        return 2;
    if (password != confirm)
        return 3;
    return std::nullopt;
}

void EmptyInputs(std::initializer_list<ZemraEngine::GameObject*> inputs)
{
    for (ZemraEngine::GameObject* input : inputs)
        LobbyWidgets::SetInput(input, "");
}
} // namespace

void RegisterPanelBehaviour::Awake()
{
    ZemraEngine::GameObject* root = gameObject();
    RegisterUI().RegisterPanel = root;
    RegisterUI().Btn_RegisterComplete = LobbyWidgets::Child(root, "Btn_RegisterComplete", "RegisterPanel");
    RegisterUI().Btn_Reset = LobbyWidgets::Child(root, "Btn_Reset", "RegisterPanel");
    RegisterUI().Btn_CloseRegister = LobbyWidgets::Child(root, "Btn_CloseRegister", "RegisterPanel");
    RegisterUI().Input_Account = LobbyWidgets::Child(root, "Input_Account", "RegisterPanel");
    RegisterUI().Input_Nickname = LobbyWidgets::Child(root, "Input_Nickname", "RegisterPanel");
    RegisterUI().Input_LoginPassword = LobbyWidgets::Child(root, "Input_LoginPassword", "RegisterPanel");
    RegisterUI().Input_ConfirmPassword = LobbyWidgets::Child(root, "Input_ConfirmPassword", "RegisterPanel");
    RegisterUI().Btn_PrivacyPolicy = LobbyWidgets::Child(root, "Btn_PrivacyPolicy", "RegisterPanel");
    RegisterUI().Toggle_PrivacyPolicy = LobbyWidgets::Child(root, "Toggle_PrivacyPolicy", "RegisterPanel");
    LobbyWidgets::SetToggle(RegisterUI().Toggle_PrivacyPolicy, true);
    RegisterUI().PrivacyPolicyPanel = LobbyWidgets::Child(root, "PrivacyPolicyPanel", "RegisterPanel");
    RegisterUI().Btn_ClosePrivacyPolicy =
        LobbyWidgets::Child(RegisterUI().PrivacyPolicyPanel, "Btn_ClosePrivacyPolicy", "RegisterPanel");
    TipsPanel::SetRegistrationHandOver(&HandOverRegistration);
}

void RegisterPanelBehaviour::Start()
{
    LobbyWidgets::Show(RegisterUI().RegisterPanel, false);
    LobbyWidgets::Show(RegisterUI().PrivacyPolicyPanel, false);
    LobbyWidgets::OnClick<&RegisterPanelBehaviour::OnBtn_RegisterCompleteClick>(
        RegisterUI().Btn_RegisterComplete, this);
    LobbyWidgets::OnClick<&RegisterPanelBehaviour::OnBtn_ResetClick>(RegisterUI().Btn_Reset, this);
    LobbyWidgets::OnClick<&RegisterPanelBehaviour::OnBtn_CloseRegisterClick>(RegisterUI().Btn_CloseRegister,
                                                                             this);
    LobbyWidgets::OnClick<&RegisterPanelBehaviour::OnBtn_PrivacyPolicyClick>(RegisterUI().Btn_PrivacyPolicy,
                                                                             this);
    LobbyWidgets::OnClick<&RegisterPanelBehaviour::OnBtn_ClosePrivacyPolicyClick>(
        RegisterUI().Btn_ClosePrivacyPolicy, this);
}

void RegisterPanelBehaviour::OnDestroy()
{
    RegistrationPart* part = RegistrationShare();
    if (part == nullptr || part->RegisterUI.RegisterPanel != gameObject())
        return;
    part->RegisterUI = UIRegister();
    TipsPanel::SetRegistrationHandOver(nullptr);
}

void RegisterPanelBehaviour::OnBtn_RegisterCompleteClick(ZemraEngine::GameObject*)
{
    const std::string account = InputText(RegisterUI().Input_Account);
    const std::string nickname = InputText(RegisterUI().Input_Nickname);
    const std::string password = InputText(RegisterUI().Input_LoginPassword);
    const std::string confirm = InputText(RegisterUI().Input_ConfirmPassword);
    UIToggle* policy = ZemraEngine::Object::Alive(RegisterUI().Toggle_PrivacyPolicy)
                           ? RegisterUI().Toggle_PrivacyPolicy->GetComponent<UIToggle>()
                           : nullptr;
    static constexpr TipsEnum kFormTips[] = {TipsEnum::ID2001, TipsEnum::ID2002, TipsEnum::ID2003,
                                             TipsEnum::ID2004};
    std::optional<TipsEnum> failure;
    if (const std::optional<size_t> fault = AccountFormFault(account, nickname, password, confirm))
        failure = kFormTips[*fault];
    else if (!ZemraEngine::Object::Alive(policy) || !policy->value())
        failure = TipsEnum::ID2005;
    if (failure)
    {
        TipsPanel::SetTipsPanel(*failure, 2, 0);
        return;
    }
    TipsPanel::SetTipsPanel(TipsEnum::ID2007, 6, 0);
    WebService::SendMsgForWebService::UserReg(
        account, nickname, confirm, GameInfoForConfig::UniqueSerial().value_or(""),
        [sent = std::pair{account, confirm}](const std::string& str) { ReadRegistrationAnswer(str, sent); });
}

void RegisterPanelBehaviour::RegMsgCall(const std::string& str)
{
    ReadRegistrationAnswer(str, std::nullopt);
}

void RegisterPanelBehaviour::ReadRegistrationAnswer(const std::string& str,
                                                    std::optional<std::pair<std::string, std::string>> sent)
{
    // The reply's "Value" and "Data" may carry the account's secrets: only its code and
    // message are logged.
    const nlohmann::ordered_json reply = ReplyJson::Parse<nlohmann::ordered_json>(str);
    if (!reply.is_object() || !reply.contains("Code") || !reply.contains("Msg") || !reply["Msg"].is_string())
    {
        ErrorString("申请回调: the registration reply is not an object with a code and a message");
        return;
    }
    const std::string code = LobbyText::JsonText(reply["Code"]);
    const std::string message = reply["Msg"].get<std::string>();
    // An empty message would show a blank tip: like an unreadable reply, it leaves the request's
    // tip to expire into the failure text.
    if (message.empty())
    {
        ErrorString("申请回调: the registration reply's message is empty (code " + code + ")");
        return;
    }
    GameNet::PostToMainThread(
        [code, message, sent = std::move(sent)]
        {
            ZemraEngine::Debug::Log("申请回调==Code " + code + " Msg " + message);
            // An answer that comes once the login scene is left (the player logged in with
            // another account meanwhile) belongs to a form that is gone: its tip would stand over
            // the next scene, where no login panel takes the account over.
            if (Response::LoadedScene() != GameScene::Login)
                return;
            if (RegistrationPart* part = RegistrationShare())
                part->answeredAccount = sent;
            // The server's message is the outcome, whatever the code: "注册成功！" hands the
            // new account over to the login when its tip runs out.
            TipsPanel::SetTipsPanel(TipsEnum::ID2009, 2, 0, message);
        });
}

void RegisterPanelBehaviour::OnBtn_ResetClick(ZemraEngine::GameObject*)
{
    EmptyInputs({RegisterUI().Input_Account, RegisterUI().Input_Nickname, RegisterUI().Input_LoginPassword,
                 RegisterUI().Input_ConfirmPassword});
}

void RegisterPanelBehaviour::OnBtn_CloseRegisterClick(ZemraEngine::GameObject* go)
{
    LobbyWidgets::Show(RegisterUI().RegisterPanel, false);
    OnBtn_ResetClick(go);
}

void RegisterPanelBehaviour::OnBtn_PrivacyPolicyClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(RegisterUI().PrivacyPolicyPanel, true);
}

void RegisterPanelBehaviour::OnBtn_ClosePrivacyPolicyClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(RegisterUI().PrivacyPolicyPanel, false);
}

void AnonymousTipsPanelBehaviour::Awake()
{
    AnonymousUI().AnonymousTipsPanel = gameObject();
    AnonymousUI().Btn_AnonymousCancel =
        LobbyWidgets::Child(gameObject(), "Btn_AnonymousCancel", "RegisterPanel");
    AnonymousUI().Btn_AnonymousSure = LobbyWidgets::Child(gameObject(), "Btn_AnonymousSure", "RegisterPanel");
    LobbyWidgets::OnClick<&AnonymousTipsPanelBehaviour::OnBtn_AnonymousSureClick>(
        AnonymousUI().Btn_AnonymousSure, this);
    LobbyWidgets::OnClick<&AnonymousTipsPanelBehaviour::OnBtn_AnonymousCancelClick>(
        AnonymousUI().Btn_AnonymousCancel, this);
}

void AnonymousTipsPanelBehaviour::Start()
{
    LobbyWidgets::Show(AnonymousUI().AnonymousTipsPanel, false);
}

void AnonymousTipsPanelBehaviour::OnDestroy()
{
    AnonymousTipsWidgets* widgets = AnonymousTipsShare();
    if (widgets != nullptr && widgets->AnonymousUI.AnonymousTipsPanel == gameObject())
        widgets->AnonymousUI = UIAnonymous();
}

void AnonymousTipsPanelBehaviour::OnBtn_AnonymousSureClick(ZemraEngine::GameObject*)
{
    TipsPanel::SetTipsPanel(TipsEnum::ID3001, 5, 0);
    if (const RegistrationPart* part = RegistrationShare(); part != nullptr && part->uuidRequester != nullptr)
        part->uuidRequester();
    else
        ZemraEngine::Debug::LogError("guest login: no device shell to ask for the identifier");
}

void AnonymousTipsPanelBehaviour::OnBtn_AnonymousCancelClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(AnonymousUI().AnonymousTipsPanel, false);
}

void AnonymousTipsPanelBehaviour::GetiOSUUIDCallback(zrt::String* uuid)
{
    ZemraEngine::Debug::Log("iOS回调UUID_____");
    StartCoroutine(getAnonymousData(uuid));
}

zrt::Enumerator AnonymousTipsPanelBehaviour::getAnonymousData(zrt::String* uuid)
{
    ZemraEngine::Debug::Log("发送游客登录信息_____");
    const std::string url =
        ServerInfo::str_AnonymousLoginURL().value_or(Settings::GetString("lobby.anonymous_login_url", ""));
    if (url.empty())
    {
        ZemraEngine::Debug::LogWarning(
            "guest login: no guest login address is configured (lobby.anonymous_login_url); nothing is sent");
        co_return;
    }
    // The guest account's password: the identifier's digest, sent as the machine's sign.
    const std::string password = ToMD5::Encrypt(zrt::String::ToUTF8(uuid));
    // Refused by the crypto library, the digest is empty: every such device would sign as one.
    if (password.empty())
    {
        ZemraEngine::Debug::LogError("guest login: the device's sign could not be made; nothing is sent");
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 3, 0, "未知错误");
        co_return;
    }
    ZemraEngine::WWWForm* form = ZemraEngine::WWWForm::New();
    form->AddField("machinesign", password);
    form->AddField("UniqueSerial", GameInfoForConfig::UniqueSerial().value_or(""));
    ZemraEngine::WWW* www = ZemraEngine::WWW::New(url, form);
    co_yield www;
    const bool failed = www->error() != nullptr;
    const std::string text = failed ? std::string() : www->text();
    if (failed)
        ZemraEngine::Debug::LogWarning("guest login: the request failed: " +
                                       zrt::String::ToUTF8(www->error()));
    www->Dispose();
    ZemraEngine::Debug::Log("接收游客登录信息___" + text);
    ZemraEngine::Debug::Log("getData.text" + text);
    const std::optional<AnonymousLoginAnswer> answer = failed ? std::nullopt : ReadAnonymousLoginAnswer(text);
    if (!answer)
        co_return;
    if (answer->code != "0")
    {
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 3, 0, answer->value);
        co_return;
    }
    LobbyWidgets::SetInput(LoginPanelBehaviour::LoginUI().Input_Account, answer->value);
    LobbyWidgets::Show(AnonymousUI().AnonymousTipsPanel, false);
    (void)LoginEvent::LoginGame(LoginPanelBehaviour::AccountText(), password,
                                GameInfoForConfig::UniqueSerial().value_or(""));
}

std::optional<AnonymousLoginAnswer> ReadAnonymousLoginAnswer(const std::string& text)
{
    const size_t bar = text.find('|');
    if (bar == std::string::npos)
        return std::nullopt;
    const size_t next = text.find('|', bar + 1);
    return AnonymousLoginAnswer{
        text.substr(0, bar),
        text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1)};
}

// Outside a run of the lobby there is no slot to fill: the requester is dropped.
void AnonymousTipsPanelBehaviour::SetUuidRequester(void (*requester)())
{
    if (RegistrationPart* part = RegistrationShare())
        part->uuidRequester = requester;
}

bool AnonymousTipsPanelBehaviour::HasUuidRequester()
{
    const RegistrationPart* part = RegistrationShare();
    return part != nullptr && part->uuidRequester != nullptr;
}

namespace
{
// A direct child of the panel (the upgrade panel looks one level down only).
ZemraEngine::GameObject* DirectChild(ZemraEngine::GameObject* root, const char* name)
{
    ZemraEngine::Transform* child = root->transform()->Find(name);
    if (!ZemraEngine::Object::Alive(child))
    {
        ZemraEngine::Debug::LogError(std::string("AnonymousPanel: missing child ") + name);
        return nullptr;
    }
    return child->gameObject();
}
} // namespace

void AnonymousPanelBehaviour::Awake()
{
    ZemraEngine::GameObject* root = gameObject();
    AnonymousUI().AnonymousPanel = root;
    AnonymousUI().Btn_AnonymousComplete = DirectChild(root, "Btn_AnonymousComplete");
    AnonymousUI().Btn_CloseAnonymous = DirectChild(root, "Btn_CloseAnonymous");
    AnonymousUI().Btn_Reset = DirectChild(root, "Btn_Reset");
    AnonymousUI().Input_Account = DirectChild(root, "Input_Account");
    AnonymousUI().Input_Nickname = DirectChild(root, "Input_Nickname");
    AnonymousUI().Input_LoginPassword = DirectChild(root, "Input_LoginPassword");
    AnonymousUI().Input_ConfirmPassword = DirectChild(root, "Input_ConfirmPassword");
    LobbyWidgets::OnClick<&AnonymousPanelBehaviour::OnBtn_AnonymousCompleteClick>(
        AnonymousUI().Btn_AnonymousComplete, this);
    LobbyWidgets::OnClick<&AnonymousPanelBehaviour::OnBtn_ResetClick>(AnonymousUI().Btn_Reset, this);
    LobbyWidgets::OnClick<&AnonymousPanelBehaviour::OnBtn_CloseAnonymousClick>(
        AnonymousUI().Btn_CloseAnonymous, this);
}

void AnonymousPanelBehaviour::Start()
{
    LobbyWidgets::Show(AnonymousUI().AnonymousPanel, false);
}

void AnonymousPanelBehaviour::OnDestroy()
{
    AnonymousWidgets* widgets = AnonymousShare();
    if (widgets != nullptr && widgets->AnonymousUI.AnonymousPanel == gameObject())
        widgets->AnonymousUI = AnonymousElement();
}

void AnonymousPanelBehaviour::OnBtn_AnonymousCompleteClick(ZemraEngine::GameObject*)
{
    const std::string account = InputText(AnonymousUI().Input_Account);
    const std::string nickname = InputText(AnonymousUI().Input_Nickname);
    const std::string password = InputText(AnonymousUI().Input_LoginPassword);
    const std::string confirm = InputText(AnonymousUI().Input_ConfirmPassword);
    static constexpr const char* kFormTexts[] = {"账号不能为空！", "昵称不能为空！", "登录密码不能为空！",
                                                 "两次输入密码不同！"};
    if (const std::optional<size_t> fault = AccountFormFault(account, nickname, password, confirm))
    {
        CloseAnonymousTips(kFormTexts[*fault]);
        return;
    }
    RegistrationPart* part = RegistrationShare();
    if (part != nullptr && part->upgradeOut)
    {
        WarningString("AnonymousPanel: the account's naming is still on its way; the press sends nothing");
        return;
    }
    const bool sent = JsonEvent::getInstance().SendJsonMsg("Account", "LoginPassword", "Nickname", account,
                                                           password, nickname, MsgID::GuestUpgrade);
    if (sent && part != nullptr)
    {
        part->upgradeOut = true;
        part->upgradeWait.Restart();
        LobbyWidgets::SetButtonEnabled(AnonymousUI().Btn_AnonymousComplete, false);
    }
}

void AnonymousPanelBehaviour::UpgradeAnswered()
{
    RegistrationPart* part = RegistrationShare();
    if (part == nullptr || !part->upgradeOut)
        return;
    part->upgradeOut = false;
    LobbyWidgets::SetButtonEnabled(AnonymousUI().Btn_AnonymousComplete, true);
}

void AnonymousPanelBehaviour::OnFrame(float deltaTime)
{
    RegistrationPart* part = RegistrationShare();
    if (part == nullptr)
        return;
    part->frameClock += double(deltaTime);
    if (!part->upgradeOut || !part->upgradeWait.Expired(part->frameClock))
        return;
    WarningString("AnonymousPanel: the account's naming got no answer; it can be sent again");
    UpgradeAnswered();
    if (part->hallTip)
        part->hallTip(kNoReplyText, float(kNoReplyTipSeconds));
}

void AnonymousPanelBehaviour::CloseAnonymousTips(const std::string& failure)
{
    if (const RegistrationPart* part = RegistrationShare(); part != nullptr && part->hallTip)
        part->hallTip(failure, kHallTipSeconds);
    else
        ZemraEngine::Debug::LogError("AnonymousPanel: no hall tip for " + failure);
}

void AnonymousPanelBehaviour::OnBtn_ResetClick(ZemraEngine::GameObject*)
{
    EmptyForm();
}

void AnonymousPanelBehaviour::EmptyForm()
{
    EmptyInputs({AnonymousUI().Input_Account, AnonymousUI().Input_Nickname, AnonymousUI().Input_LoginPassword,
                 AnonymousUI().Input_ConfirmPassword});
}

void AnonymousPanelBehaviour::OnBtn_CloseAnonymousClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(AnonymousUI().AnonymousPanel, false);
}

// Outside a run of the lobby there is no slot to fill: the tip is dropped.
void AnonymousPanelBehaviour::SetHallTip(HallTip tip)
{
    if (RegistrationPart* part = RegistrationShare())
        part->hallTip = std::move(tip);
}

bool AnonymousPanelBehaviour::HasHallTip()
{
    const RegistrationPart* part = RegistrationShare();
    return part != nullptr && bool(part->hallTip);
}

void GetNamePanelBehaviour::Awake()
{
    UI().Panel = gameObject();
    UI().Btn_Roll = LobbyWidgets::Child(gameObject(), "Btn_Roll", "GetNamePanel");
    UI().Btn_Ok = LobbyWidgets::Child(gameObject(), "Btn_Ok", "GetNamePanel");
    LobbyWidgets::OnClick<&GetNamePanelBehaviour::OnBtn_RollClick>(UI().Btn_Roll, this);
    LobbyWidgets::OnClick<&GetNamePanelBehaviour::OnBtn_OkClick>(UI().Btn_Ok, this);
    LobbyWidgets::Show(UI().Panel, false);
}

void GetNamePanelBehaviour::OnDestroy()
{
    RegistrationPart* part = RegistrationShare();
    if (part != nullptr && part->UI.Panel == gameObject())
        part->UI = UIGetName();
}

void GetNamePanelBehaviour::OnBtn_RollClick(ZemraEngine::GameObject*) {}

void GetNamePanelBehaviour::OnBtn_OkClick(ZemraEngine::GameObject*) {}

void RegisterRegisterPanelClasses()
{
    zrt::RegisterClasses<RegisterPanelBehaviour, AnonymousTipsPanelBehaviour, AnonymousPanelBehaviour,
                         GetNamePanelBehaviour>();
}
