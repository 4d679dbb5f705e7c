#pragma once
// The login scene's login buttons: up to three buttons whose layout, looks and actions the
// application's settings text "JsonSetting/BtnLoginType" describes, chosen by the server's
// configuration (LoginWay picks the layout, ButtonType the look of each slot, and a look whose
// type equals ShowWay stays hidden). A button's action is one of a fixed set of login actions
// named by the settings; any other name does nothing.
//
// The panel also alerts the operators when a player does not get logged in: after five
// minutes on the login scene, and on every press of the first external-login button from the
// fourth on. The alerts go through the operator alert client's slot (LoginAlerts::SetSender)
// and only while GlobalClass::bLoginErrorSendServer() is set. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class LoginAlerts
{
public:
    static constexpr const char* kSubject = "登陆失败警告";
    static constexpr const char* kFiveMinutes = " 失败原因:5分钟无法登陆成功.";
    static constexpr const char* kThreePresses = " 失败原因:点击三次登陆无法登陆.";

    // Posts one alert to every operator address and phone number the client is set up with
    // (its hosts, keys and recipients are the client's settings).
    using Sender = std::function<void(const std::string& subject, const std::string& content)>;
    static void SetSender(Sender sender);
    [[nodiscard]] static bool HasSender();

    // "失败时间:" + the local time as yyyy-MM-dd HH:mm:ss + " 渠道id:" + the unique serial + reason.
    static std::string Report(const std::string& reason, const std::tm& localTime);
    // Sends the alert with the time now, when alerts are on; logs when no client is set.
    static void Send(const std::string& reason);
    // The lobby's sender: through the operator alert client, the e-mail to every operator
    // address and the phone message to every operator number (settings alerts.*), with the
    // login screens' access key. Nothing goes out while the service's address is not set.
    static void SendToOperators(const std::string& subject, const std::string& content);
};

// The login actions a settings text may name.
class BtnLoginHelp
{
public:
    // Hides the login-button panel and shows the account login panel.
    static void OnBtn_AccountLoginClick();
    // Shows the guest-login prompt.
    static void OnBtn_AnonymousLoginClick();
    // Counts the press (GlobalClass::iLoginNum()); from the fourth on the alerts go out; then the
    // external login 3001.
    static void OnBtn_3001LoginClick();
    static void OnBtn_3002LoginClick();
    static void OnBtn_3003LoginClick();
    // Runs the action of that name; false (logged) for a name that is none of the above.
    [[nodiscard]] static bool Call(const std::string& action);
    // The device shell's external login `eventId` (3001, 3002, 3003): a shell event with an
    // empty text; its answer reaches "GlobalPanel".
    static void PlatformLogin(int32_t eventId);
};

class ThirdLoginPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ThirdLoginPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct UIThirdLogin
    {
        ZemraEngine::GameObject* ThirdLoginPanel = nullptr;
        ZemraEngine::GameObject* Btn_Click[3] = {nullptr, nullptr, nullptr};
    };
    static UIThirdLogin& ThirdLoginUI();
    static ThirdLoginPanelBehaviour*& thirdLoginPanel();

    // Finds the three button slots and hides them; arms the five-minute alert when alerts
    // are on.
    void Awake();
    // Lays the buttons out from the settings text by the configuration's LoginWay and
    // ButtonType (once: a later configuration does not change them).
    void Start();
    void OnDestroy();
    void ShowLoginButton(int32_t iBtnType, int32_t iBtnColor);
    // The five-minute alert; the scene's end cancels it with the panel.
    void Send5Time();
    // A button slot's press: runs the action of that slot's look.
    void OnBtn_ClickClick(ZemraEngine::GameObject* go);
};

void RegisterThirdLoginClasses();
