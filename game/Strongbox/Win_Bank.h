#pragma once
// The strongbox window: the deposit and draw panels, the numeric keypad and the password
// panel, over the window's own tips dialog. The server keeps the balances and checks the
// password; the window shows the balances it receives (kept in Bank), collects amounts and
// passwords, and turns the server's reason codes into texts. Replies (2001 to 2004) reach
// the panels that exist through HandleEvent, as the event bus delivers them; timed steps
// (the keypad's clear-all) run on the window's own clock, advanced by Update. Main thread
// only.

#include "game/Net/AwaitedReplies.h"
#include "game/Net/SocketCalculate.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

enum class BankPanel
{
    Deposit,    // "Panel_BankDeposit"
    DrawMoney,  // "Panel_BankDrawMoney"
    InputNum,   // "Panel_BankInputNum"
    ModifyCode, // "Panel_BankModifyCode"
};

// The window's widgets as its panels write them, by the panel and the widget's field name or
// child path ("ProtectPoints", "InputPoints/Num", "InputPassWord/Tips", "Input/Label").
class IBankView
{
public:
    enum class Dialog
    {
        Timed,   // the text alone, closing itself after the given seconds
        Confirm, // "确定" and "取消": "确定" runs the action (Win_Bank::OnDialogOk) and closes
        Notice,  // "确定" alone, which runs the action and closes
    };

    // The panel fetched: made from its prefab when it does not exist yet, so that its widgets
    // take what the controller sets before it shows.
    virtual void MakePanel(BankPanel panel) = 0;
    // A panel's root; the first show makes the panel from its prefab.
    virtual void SetPanelShown(BankPanel panel, bool shown) = 0;
    // The keypad is made anew (with its keys) at every opening and destroyed when it closes.
    virtual void DestroyPanel(BankPanel panel) = 0;
    virtual void SetShown(BankPanel panel, const std::string& widget, bool shown) = 0;
    [[nodiscard]] virtual bool IsShown(BankPanel panel, const std::string& widget) const = 0;
    // A label's text or an input's value.
    virtual void SetText(BankPanel panel, const std::string& widget, const std::string& text) = 0;
    virtual std::string Text(BankPanel panel, const std::string& widget) const = 0;
    // The remember-password toggle.
    virtual void SetChecked(bool checked) = 0;
    [[nodiscard]] virtual bool IsChecked() const = 0;
    // A control's collider (the draw panel's switch to deposits).
    virtual void SetColliderEnabled(BankPanel panel, const std::string& widget, bool enabled) = 0;
    virtual void ShowDialog(Dialog form, const std::string& text, float seconds) = 0;
    // The window and its panels go (UIMgr.DestroyWindow).
    virtual void DestroyWindow() = 0;
    // The device's copy buffer, which the draw panel's paste buttons put into the password
    // (none where the view has no device).
    virtual std::string CopyBuffer() const { return std::string(); }

protected:
    ~IBankView() = default;
};

class Win_Bank
{
public:
    enum class InputType
    {
        Deposit = 0,   // the limit is Bank::WalletPoints
        DrawMoney = 1, // the limit is Bank::BankPoints
    };

    // `view` must outlive the window.
    explicit Win_Bank(IBankView& view);
    ~Win_Bank();
    Win_Bank(const Win_Bank&) = delete;
    Win_Bank& operator=(const Win_Bank&) = delete;

    // From the hall: the deposit panel, with the switch to the draw panel.
    void ShowDepositPanel();
    // From a game: the draw panel alone.
    void ShowDrawMoneyPanel();

    // A click on a panel's child, by the child's name; other names do nothing. The draw
    // panel's "HelpTips" and "BG" and the password panel's "BG" come here too.
    void OnClick(BankPanel panel, const std::string& name);
    // An input changed: the draw panel's "InputPassWord", the password panel's "InputOld",
    // "InputNew", "InputNew2", the keypad's "Input".
    void OnInputChange(BankPanel panel, const std::string& widget);
    // The keypad's delete button pressed and released (holding it 0.8 s clears the amount).
    void OnDeletePress(bool pressed);
    // The dialog's "确定".
    void OnDialogOk();
    // A reply of the server (MainID 2001 to 2004), to every panel that exists and listens.
    void HandleEvent(const SocketClass::MessageStruct& message);
    // The window's clock: the keypad's clear-all, and a deposit, draw or password change whose
    // reply has not come within kReplyWaitSeconds given up (kNoReplyText for
    // kNoReplyTipSeconds; the button sends again; a reply that still comes is taken).
    void Update(float deltaTime);

    [[nodiscard]] bool HasPanel(BankPanel panel) const;
    // Whether a deposit or draw was sent and its reply has not come yet.
    [[nodiscard]] bool IsTransferPending() const { return m_TransferPending; }

private:
    struct Keypad;
    void ShowDialog(IBankView::Dialog form, const std::string& text, float seconds,
                    std::function<void()> action = {});
    void CreatePanel(BankPanel panel);
    void DepositShow();
    void DrawShow();
    // The draw panel opened from a game: no paste of the remembered password, no switch to
    // deposits.
    void ShowOnly();
    // The keypad's result (digits, or empty) as the amount of the panel that opened it.
    void GetInputValueCallBack(BankPanel caller, const std::string& points);
    // The delete key held long enough: the amount emptied.
    void WaitForTimer();
    // The password change's checks, in order; the first failure shows its error.
    [[nodiscard]] bool CheckPassWorkEnabled(const std::string& oldPassword, const std::string& newPassword,
                                            const std::string& newPassword2);
    // A password input of the change panel changed: the error hidden, the input cut to 16.
    void InputChange(const std::string& widget);
    void DrawHide();
    void ModifyShow();
    void OnDepositClick(const std::string& name);
    void OnDrawClick(const std::string& name);
    void OnModifyClick(const std::string& name);
    void OnKeypadClick(const std::string& name);
    void OpenKeypad(const std::string& amount, InputType type);
    void CloseKeypad();
    void KeyBoardBtnHandler(int32_t key);
    void ClearBtnHandler();
    void InputValueChange();
    void SetKeypadAmount(const std::string& digits);
    // The keypad's amount for these digits, with separators, at most the limit.
    [[nodiscard]] std::string KeypadAmount(const std::string& digits) const;
    int64_t KeypadLimit() const;
    void SetPassError(bool isError);
    void ShowPassWordErrorTip(bool isShow, const std::string& tips);
    void ShowModifyErrorTip(bool isShow, const std::string& tips);
    void SavePlayerPrefs();
    void ReadPlayerPrefs();
    void ShowBalances(BankPanel panel);
    void HoldAmountsWithinBalances();
    void OnEnterReply(BankPanel panel, bool ok, const std::string& reason);
    // "CloseBtn" of the deposit and draw panels: the window goes.
    void Close();
    void ConfirmDeposit();
    void ConfirmDraw();
    void OnModifyOk();
    // Whether one of the password digests of a request is missing: then said, and nothing sent.
    [[nodiscard]] bool DigestRefused(const char* request, std::initializer_list<std::string_view> digests);
    void PastePassword();
    void OnPointsReply(const SocketClass::MessageStruct& message);
    void OnTransferReply(bool deposit, const std::string& ret, const std::string& reason,
                         const std::string& walletText);
    void OnModifyReply(const std::string& ret, const std::string& reason);
    void GiveUpUnansweredRequests();

    IBankView& m_View;
    bool m_Panels[4] = {};
    // The draw panel was opened from a game: no switch to deposits.
    bool m_DrawOnly = false;
    bool m_TransferPending = false;
    // A transfer given up unanswered: its reply may still come (the window closing asks for the
    // points after it, as for one awaited).
    bool m_TransferUnanswered = false;
    ReplyWait m_TransferWait;
    // A password change was sent and its reply has not come yet.
    bool m_ModifyPending = false;
    ReplyWait m_ModifyWait;
    // The passwords of the change last sent, as typed: old, new.
    std::pair<std::string, std::string> m_Change;
    std::function<void()> m_DialogAction;
    std::unique_ptr<Keypad> m_Keypad;
    double m_Clock = 0;
    // When the keypad's clear-all fires; negative: not pressed.
    double m_ClearAllAt = -1;
};

// The remembered draw password lives in memory while the player stays logged in: the hall and
// the games share it, and it is forgotten whenever the start or the login scene loads (a logout,
// a lost connection, a kick back to the login), so it never reaches the next account.
class BankPasswordGuard
{
public:
    // Once a frame with the loaded scene's name.
    void OnFrame(const std::string& sceneName);

private:
    // The scene of the last frame; empty before the first.
    std::string m_Scene;
};
