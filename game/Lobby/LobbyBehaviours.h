#pragma once
// The lobby's engine behaviours as the start and login scenes carry them:
//   "GlobalPanel"  lives through every scene: makes the nine shared panels, asks the device
//                  shell for the installation's serial (event 3000) and watches the game
//                  connection once per frame.
//   "ServerMsg"    the login scenes' message handler (the router reaches it while it lives).
//   "TipsPanel"    the shared tip panel's widgets and clock.
//   "UpdatePanel"  the start scene's update offer.
//   "QuitPanel"    the shared quit dialog (leave the game or go back).
//   "LoginPanel"   the login scene's account and password panel.
//   "LoginEvent"   prepares the login scene when it loads.
// The work is this library's plain code (ServerMsg.h, TipsPanel.h); these classes give it its
// script face. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class GlobalPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(GlobalPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    static GlobalPanelBehaviour*& This();
    // The nine shared panels in load order; made once per run.
    static zrt::List<ZemraEngine::GameObject*>*& PanelList();
    // The shared panel made from the prefab "GlobalPanelPrefabs/" + `name` ("ClubDolePanel"),
    // or null while there is none.
    static ZemraEngine::GameObject* SharedPanel(const std::string& name);

    // The first one makes the shared panels and fires shell event 3000; one that wakes after
    // it (the start scene loaded again) destroys its own object, so nothing is made twice.
    void Awake();
    // Advances the tip panel's clock, answers the back key (the quit dialog; in the dice game
    // its own quit event) and tests the game connection: a loss is handed to the loaded scene
    // in every frame until the connection is back or the scene changes.
    void Update();
    void OnDestroy();
    // The first quit request on a device is withheld and opens the quit dialog; a confirmed
    // one (or a web player's, or the editor's) logs out, closes the connection and quits.
    void OnApplicationQuit();

    // What the device shell reaches by name (its messages to the object "GlobalPanel"); a
    // name that is not a method here reaches nothing.
    // "1" switches music and sounds on, anything else off (both preferences).
    void MusicEnabled(zrt::String* isOpen);
    // Logs out of the hall to the login scene; outside the hall nothing happens.
    void LOGOUT_GAME();
    // Back to the login scene with the last inputs; the connection stays.
    void BaiduChangeAccount(zrt::String* account);
    void OnBtn_ChangeAccountClick(ZemraEngine::GameObject* go);
    // Quits at once.
    void QIHOO_360QUIT();
    // The store's purchase outcome (PayResults.h) and other channels' results.
    void PaySuccess(zrt::String* _str_message);
    void PayFailure(zrt::String* error_code);
    void PayOver(zrt::String* text);
    static void AnySDKPayMsg(zrt::String* text);
    // External-login answers (ExternalLogin.h); the last two have no effect.
    void LoginMsg3rd(zrt::String* text);
    void HeGameLoginMsg(zrt::String* text);
    void LoginMidasGame(zrt::String* text);
    void QQGameLoginMsg(zrt::String* text);
    void LoginHeGame(zrt::String* text);
    void WaiteForLogin();
    // Whether `method` is one of the entry points above that a sender outside the game (the
    // device shell) may name; the object's other methods are not for it.
    [[nodiscard]] static bool IsShellEntryPoint(const std::string& method);
    // The clipboard's text (the shell's answer to event 8002): a dice room's number for the
    // dice game's join-room screen; anything but a room number is refused.
    void GetRoomNum(zrt::String* text);

    // Fires a device-shell event ("<number>#<text>").
    using ShellEventSender = void (*)(int32_t eventId, const std::string& text);
    static void SetShellEventSender(ShellEventSender sender);
    [[nodiscard]] static bool HasShellEventSender();
    // Fires the event through the sender; false (logged) when there is none.
    [[nodiscard]] static bool SendShellEvent(int32_t eventId, const std::string& text);
    // The loaded scene's reaction to a lost connection (its controller's TestConnection).
    using LostConnectionHandler = void (*)(const std::string& sceneName);
    static void SetLostConnectionHandler(LostConnectionHandler handler);
    // The handler set now (null if none), for a game that adds its own reaction to it.
    static LostConnectionHandler GetLostConnectionHandler();
    [[nodiscard]] static bool HasLostConnectionHandler();
    // The loaded scene's settings toggles set again from the stored switches (after the device
    // shell switched them), so that closing an open settings panel keeps the shell's choice.
    using SwitchesShownHandler = void (*)(const std::string& sceneName);
    static void SetSwitchesShownHandler(SwitchesShownHandler handler);
    [[nodiscard]] static bool HasSwitchesShownHandler();
};

class ServerMsgBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ServerMsgBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    void OnDestroy();
};

class TipsPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TipsPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    static TipsPanelBehaviour*& tipsPanel();
    // The widgets, found by name when the panel wakes (not stored with the panel).
    ZemraEngine::GameObject* Label_Tips = nullptr;
    ZemraEngine::GameObject* Btn_TipsSure = nullptr;
    ZemraEngine::GameObject* Btn_TipsCancel = nullptr;
    ZemraEngine::GameObject* Btn_Yes = nullptr;

    void Awake();
    // Hides the panel, then "正在连接服务器..." for 10 s.
    void Start();
    void OnDestroy();
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
    void OnBtn_TipsCancelClick(ZemraEngine::GameObject* go);
    // Closes the game connection and returns to a fresh login scene.
    void OnBtn_YesClick(ZemraEngine::GameObject* go);
};

class UpdatePanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UpdatePanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The panel's widgets, found by name when it wakes (not stored with the panel); empty until
    // then.
    struct UpdateElement
    {
        ZemraEngine::GameObject* Go_UpdatePanel = nullptr;
        ZemraEngine::GameObject* Btn_Update = nullptr;
        ZemraEngine::GameObject* Btn_Update2 = nullptr;
        ZemraEngine::GameObject* Label_Update = nullptr;
        ZemraEngine::GameObject* Btn_Close = nullptr;
        ZemraEngine::GameObject* Btn_Close2 = nullptr;
    };
    static UpdateElement& UpdateUI();

    void Awake();
    void Start();
    void OnDestroy();
    void CloseUpdatePanel();
    void OnBtn_CloseClick(ZemraEngine::GameObject* go);
    // Opens the configured update address, only an https address of a host named in the
    // setting lobby.update_hosts; otherwise shows "获取更新地址失败！" and the panel stays.
    void OnBtn_UpdateClick(ZemraEngine::GameObject* go);
};

class QuitPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(QuitPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct QuitElement
    {
        ZemraEngine::GameObject* Go_QuitPanel = nullptr;
        ZemraEngine::GameObject* Btn_ChangeAccount = nullptr;
        ZemraEngine::GameObject* Btn_CloseQuit = nullptr;
        ZemraEngine::GameObject* Btn_Quit = nullptr;
        ZemraEngine::GameObject* Btn_Back = nullptr;
    };
    static QuitElement& QuitUI();

    // Hides the dialog and wires its three buttons.
    void Awake();
    void OnDestroy();
    [[nodiscard]] static bool IsShown();
    // Shows the dialog one window layer above everything open.
    static void OpenQuitPanel();
    static void OnBtn_CloseQuitClick(ZemraEngine::GameObject* go);
    void OnBtn_BackClick(ZemraEngine::GameObject* go);
    // Asks the application to quit; the strongbox password is forgotten.
    static void OnBtn_QuitClick(ZemraEngine::GameObject* go);
};

class LoginPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LoginPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The panel's widgets, found by name when it wakes; empty until then.
    struct UILogin
    {
        ZemraEngine::GameObject* LoginPanel = nullptr;
        ZemraEngine::GameObject* Btn_Login = nullptr;
        ZemraEngine::GameObject* Btn_CloseLoginPanel = nullptr;
        ZemraEngine::GameObject* Btn_Register = nullptr;
        ZemraEngine::GameObject* Toggle_Account = nullptr;
        ZemraEngine::GameObject* Input_Account = nullptr;
        ZemraEngine::GameObject* Input_Password = nullptr;
    };
    static UILogin& LoginUI();

    // Finds the widgets, wires the buttons and the toggle, and hands the inputs to the
    // message handler (a successful login records what they hold).
    void Awake();
    // The scene opens on the login-button panel: this one starts hidden.
    void Start();
    void OnDestroy();
    void OnBtn_LoginClick(ZemraEngine::GameObject* go);
    // Shows the registration panel on top.
    void OnBtn_RegisterClick(ZemraEngine::GameObject* go);
    // Shows the login-button panel and hides this one.
    void OnBtn_CloseLoginPanelClick(ZemraEngine::GameObject* go);
    // Flips whether the account and password are remembered.
    void OnToggle_AccountClcick(ZemraEngine::GameObject* go);

    static std::string AccountText();
    static std::string PasswordText();
    static void SetInputs(const std::string& account, const std::string& password, bool remembered);
};

class LoginEventBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LoginEventBehaviour, ZemraEngine::MonoBehaviour)
public:
    // Restores the remembered account, hides the shared panels, refills the inputs when the
    // scene was returned to with LoginClass.isclearEdit, and, when the game connection is not
    // up, shows "正在连接服务器..." for 6 s and connects.
    void Start();

    // Platform hooks that nothing in the game calls. ChangeAccount only logs.
    void ChangeAccount(zrt::String* _account);
    // Fetches the external platform's user information for the access token (get360Data).
    // The token is never logged.
    void Login360(zrt::String* _data);
    // These do nothing.
    void Login3rdGame(zrt::String* _AccountName);
    void Login3rdGame(zrt::String* _AccountName, zrt::String* _paw);
    void Login360AccountName(zrt::String* _360AccountName);
    // The request to the platform's user-info host (setting lobby.user_info_host, empty by
    // default: nothing is requested, nor for a value that is no host); its answer's "id" and "name" go into
    // UserInfo. A failed request is made again after kUserInfoRetrySeconds, at most kUserInfoAttempts times
    // in all.
    zrt::Enumerator get360Data(zrt::String* _data);

    static constexpr float kUserInfoRetrySeconds = 3.0f;
    static constexpr int32_t kUserInfoAttempts = 5;

private:
    // The requests of the token Login360 was given last.
    int32_t m_UserInfoAttempts = 0;
};

void RegisterLobbyClasses();
