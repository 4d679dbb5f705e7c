#pragma once
// The ways to an account besides typing one:
//   "RegisterPanel"       the login scene's registration: account, nickname and password go
//                         to the web service; an accepted registration logs in by itself.
//   "AnonymousTipsPanel"  the login scene's guest-login prompt: the device shell is asked for
//                         its identifier, whose answer "GlobalPanel" turns into a login.
//   "AnonymousPanel"      the shared guest-upgrade panel: a guest names the account (181).
// Main thread only; the registration's reply comes on the web request's thread and is handed
// to the main thread before it touches anything.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

class RegisterPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(RegisterPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct UIRegister
    {
        ZemraEngine::GameObject* RegisterPanel = nullptr;
        ZemraEngine::GameObject* Btn_RegisterComplete = nullptr;
        ZemraEngine::GameObject* Btn_CloseRegister = nullptr;
        ZemraEngine::GameObject* Btn_Reset = nullptr;
        ZemraEngine::GameObject* Input_Account = nullptr;
        ZemraEngine::GameObject* Input_Nickname = nullptr;
        ZemraEngine::GameObject* Input_LoginPassword = nullptr;
        ZemraEngine::GameObject* Input_ConfirmPassword = nullptr;
        ZemraEngine::GameObject* Toggle_PrivacyPolicy = nullptr;
        ZemraEngine::GameObject* Btn_PrivacyPolicy = nullptr;
        ZemraEngine::GameObject* PrivacyPolicyPanel = nullptr;
        ZemraEngine::GameObject* Btn_ClosePrivacyPolicy = nullptr;
    };
    static UIRegister& RegisterUI();

    // Finds the widgets (the policy toggle starts on) and gives the tip panel the hand-over
    // of an accepted registration.
    void Awake();
    // Hides the panel and the policy, wires the buttons.
    void Start();
    void OnDestroy();
    // Checks the inputs in order (account, nickname, password, confirmation, policy), stopping
    // at the first failure with its tip; then "申请注册中,请稍等" for 6 s and the request.
    void OnBtn_RegisterCompleteClick(ZemraEngine::GameObject* go);
    void OnBtn_ResetClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseRegisterClick(ZemraEngine::GameObject* go);
    void OnBtn_PrivacyPolicyClick(ZemraEngine::GameObject* go);
    void OnBtn_ClosePrivacyPolicyClick(ZemraEngine::GameObject* go);
    // The web service's reply (any thread): parsed here, shown on the main thread. The
    // registration is accepted when "Code" is "200"; the message shows either way.
    static void RegMsgCall(const std::string& str);

private:
    // RegMsgCall's work, for the answer to the registration of `sent` (account, password), whose
    // acceptance hands that account to the login whatever the form holds by then; with none
    // the form's inputs are handed over.
    static void ReadRegistrationAnswer(const std::string& str,
                                       std::optional<std::pair<std::string, std::string>> sent);
};

class AnonymousTipsPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(AnonymousTipsPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct UIAnonymous
    {
        ZemraEngine::GameObject* AnonymousTipsPanel = nullptr;
        ZemraEngine::GameObject* Btn_AnonymousCancel = nullptr;
        ZemraEngine::GameObject* Btn_AnonymousSure = nullptr;
    };
    static UIAnonymous& AnonymousUI();

    void Awake();
    void Start();
    void OnDestroy();
    // "正在加载中..." for 5 s and the device shell's "GetiOSUUID".
    void OnBtn_AnonymousSureClick(ZemraEngine::GameObject* go);
    void OnBtn_AnonymousCancelClick(ZemraEngine::GameObject* go);
    // The guest login over HTTP, which nothing in the game starts: the device identifier
    // (never logged: the guest password is made from it) goes to getAnonymousData.
    void GetiOSUUIDCallback(zrt::String* uuid);
    // Posts the form "machinesign" (MD5 of the identifier) and "UniqueSerial" to the guest
    // login address (ServerInfo::str_AnonymousLoginURL(), else the setting
    // lobby.anonymous_login_url, empty by default: nothing is posted). An answer "0|account"
    // logs in as that account with the identifier's MD5 as password; another code shows the
    // answer's text for 3 s; a failed request or an answer without '|' does nothing more.
    zrt::Enumerator getAnonymousData(zrt::String* uuid);

    // The device shell's "GetiOSUUID" entry point (answered with "GlobalPanel"."LoginMsg3rd").
    static void SetUuidRequester(void (*requester)());
    [[nodiscard]] static bool HasUuidRequester();
};

class AnonymousPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(AnonymousPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct AnonymousElement
    {
        ZemraEngine::GameObject* AnonymousPanel = nullptr;
        ZemraEngine::GameObject* Btn_AnonymousComplete = nullptr;
        ZemraEngine::GameObject* Btn_CloseAnonymous = nullptr;
        ZemraEngine::GameObject* Btn_Reset = nullptr;
        ZemraEngine::GameObject* Input_Account = nullptr;
        ZemraEngine::GameObject* Input_Nickname = nullptr;
        ZemraEngine::GameObject* Input_LoginPassword = nullptr;
        ZemraEngine::GameObject* Input_ConfirmPassword = nullptr;
    };
    static AnonymousElement& AnonymousUI();

    void Awake();
    void Start();
    void OnDestroy();
    // Checks the inputs (account, nickname, password, confirmation); a failure shows its text
    // on the hall's tip for 2 s; otherwise sends 181 {"Account", "LoginPassword", "Nickname"}
    // and stays open (the hall shows the server's answer). While that request waits for its
    // answer the button is off and a press sends nothing.
    void OnBtn_AnonymousCompleteClick(ZemraEngine::GameObject* go);
    // The hall got the upgrade's answer (181): the form's button works again.
    static void UpgradeAnswered();
    // A frame of `deltaTime` seconds of the hall: an upgrade that waited kReplyWaitSeconds of
    // frames for its answer is given up, the button works again and the hall's tip says so.
    static void OnFrame(float deltaTime);
    void OnBtn_ResetClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseAnonymousClick(ZemraEngine::GameObject* go);
    // Empties the four inputs (the reset button; the login screen, so that the form, which
    // outlives the session with the shared panels, never offers the next login what the last
    // guest typed, its password among it). Nothing without the panel.
    static void EmptyForm();
    // A form fault in the hall's tip panel, without its confirm button, for 2 s.
    static void CloseAnonymousTips(const std::string& failure);

    // The hall's tip: shows a text for some seconds without its confirm button.
    using HallTip = std::function<void(const std::string& text, float seconds)>;
    static void SetHallTip(HallTip tip);
    [[nodiscard]] static bool HasHallTip();
};

// The guest login's answer: its first two '|'-separated parts (the rest ignored).
struct AnonymousLoginAnswer
{
    std::string code;
    std::string value;
};
// None for a text without '|'.
std::optional<AnonymousLoginAnswer> ReadAnonymousLoginAnswer(const std::string& text);

// The nickname picker: its two buttons do nothing; it starts hidden. Nothing in the game opens
// it.
class GetNamePanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(GetNamePanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct UIGetName
    {
        ZemraEngine::GameObject* Panel = nullptr;
        ZemraEngine::GameObject* Lb_showNmae = nullptr;
        ZemraEngine::GameObject* Btn_Roll = nullptr;
        ZemraEngine::GameObject* Btn_Ok = nullptr;
    };
    static UIGetName& UI();

    // Finds "Btn_Roll" and "Btn_Ok" below the panel, wires them and hides the panel.
    void Awake();
    void OnDestroy();
    void OnBtn_RollClick(ZemraEngine::GameObject* go);
    void OnBtn_OkClick(ZemraEngine::GameObject* go);
};

void RegisterRegisterPanelClasses();
