#include "game/Strongbox/Win_Bank.h"

#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/JsonReply.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Net/ComClass.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/PayloadCiphers.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/BankMsgTips.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace
{
using Dialog = IBankView::Dialog;

// Holding the keypad's delete button this long (seconds) clears the amount.
constexpr float kClearAllSeconds = 0.8f;
// A password input cut back when it reaches the length after its limit.
constexpr size_t kDrawPasswordCut = 21;
constexpr size_t kNewPasswordCut = 16;

constexpr const char* kPanelNames[] = {"Panel_BankDeposit", "Panel_BankDrawMoney", "Panel_BankInputNum",
                                       "Panel_BankModifyCode"};

size_t PanelIndex(BankPanel panel)
{
    return static_cast<size_t>(panel);
}

// Characters (code points) of a UTF-8 text, and its first `count` of them.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string FirstCharacters(const std::string& text, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return text.substr(0, i);
    }
    return text;
}

// 6 to 16 characters, each a letter, a digit or one of ! @ # $ % ^ & * . ~ _.
bool IsValidNewPassword(const std::string& password)
{
    if (password.size() < 6 || password.size() > 16)
        return false;
    for (unsigned char c : password)
    {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && std::string_view("!@#$%^&*.~_").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

void SendUserId(MsgID mainId)
{
    (void)JsonEvent::getInstance().SendJsonMsg("userid", UserInfo::str_UserID(), mainId);
}
} // namespace

// The keypad while it is open: where its result goes and which balance limits it.
struct Win_Bank::Keypad
{
    std::function<void(const std::string&)> _argCallback;
    InputType _inputType = InputType::Deposit;
};

Win_Bank::Win_Bank(IBankView& view) : m_View(view) {}

Win_Bank::~Win_Bank() = default;

bool Win_Bank::HasPanel(BankPanel panel) const
{
    return m_Panels[PanelIndex(panel)];
}

void Win_Bank::CreatePanel(BankPanel panel)
{
    if (HasPanel(panel))
        return;
    m_View.MakePanel(panel);
    m_Panels[PanelIndex(panel)] = true;
    if (panel == BankPanel::Deposit || panel == BankPanel::DrawMoney)
    {
        // No figure until the server's: the prefab's placeholder read as balances of 0 while the
        // reply was awaited (or after a refused entry), and "全部" took it as the amount.
        m_View.SetText(panel, "ProtectPoints", "");
        m_View.SetText(panel, "UsedPoints", "");
    }
    switch (panel)
    {
    case BankPanel::Deposit:
        m_View.SetShown(panel, "Label_PassError", false);
        return;
    case BankPanel::DrawMoney:
        m_View.SetShown(panel, "Tips", false);
        // The lock note and the bottom note share one place: the unlocked look until a reply.
        SetPassError(false);
        return;
    case BankPanel::InputNum:
    case BankPanel::ModifyCode:
        return;
    }
}

void Win_Bank::ShowDialog(Dialog form, const std::string& text, float seconds, std::function<void()> action)
{
    m_DialogAction = std::move(action);
    m_View.ShowDialog(form, text, seconds);
}

void Win_Bank::OnDialogOk()
{
    // The action may open another dialog: it takes its own action from here on.
    std::function<void()> action = std::move(m_DialogAction);
    m_DialogAction = nullptr;
    if (action)
        action();
}

void Win_Bank::ShowDepositPanel()
{
    CreatePanel(BankPanel::Deposit);
    DepositShow();
}

void Win_Bank::ShowDrawMoneyPanel()
{
    CreatePanel(BankPanel::DrawMoney);
    ShowOnly();
}

void Win_Bank::ShowOnly()
{
    m_DrawOnly = true;
    m_View.SetShown(BankPanel::DrawMoney, "PasteBtn", false);
    m_View.SetShown(BankPanel::DrawMoney, "DepositToggle", false);
    m_View.SetShown(BankPanel::DrawMoney, "PasteBtn2", true);
    m_View.SetPanelShown(BankPanel::DrawMoney, true);
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "");
    m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "");
    SendUserId(MsgID::EnterBank);
    m_View.SetColliderEnabled(BankPanel::DrawMoney, "DepositToggle", false);
}

void Win_Bank::DepositShow()
{
    m_View.SetPanelShown(BankPanel::Deposit, true);
    m_View.SetText(BankPanel::Deposit, "PassWord", "");
    LogString("2001--userID: " + UserInfo::str_UserID());
    SendUserId(MsgID::EnterBank);
}

void Win_Bank::DrawShow()
{
    CreatePanel(BankPanel::DrawMoney);
    m_View.SetPanelShown(BankPanel::DrawMoney, true);
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "");
    m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "");
    m_View.SetShown(BankPanel::DrawMoney, "PasteBtn2", false);
    m_View.SetText(BankPanel::DrawMoney, "ProtectPoints", BankPoints::Format(Bank::BankPoints));
    m_View.SetText(BankPanel::DrawMoney, "UsedPoints", BankPoints::Format(Bank::WalletPoints));
    SetPassError(Bank::bLock);
    ReadPlayerPrefs();
}

void Win_Bank::DrawHide()
{
    m_View.SetPanelShown(BankPanel::DrawMoney, false);
    SavePlayerPrefs();
}

void Win_Bank::ModifyShow()
{
    CreatePanel(BankPanel::ModifyCode);
    m_View.SetPanelShown(BankPanel::ModifyCode, true);
    ShowModifyErrorTip(false, "");
    for (const char* input : {"InputOld", "InputNew", "InputNew2"})
        m_View.SetText(BankPanel::ModifyCode, input, "");
}

void Win_Bank::OnClick(BankPanel panel, const std::string& name)
{
    if (!HasPanel(panel))
        return;
    switch (panel)
    {
    case BankPanel::Deposit:
        return OnDepositClick(name);
    case BankPanel::DrawMoney:
        return OnDrawClick(name);
    case BankPanel::InputNum:
        return OnKeypadClick(name);
    case BankPanel::ModifyCode:
        return OnModifyClick(name);
    }
}

// ---- Deposit ------------------------------------------------------------------------------

void Win_Bank::OnDepositClick(const std::string& name)
{
    constexpr const char* kNoWallet = "钱包点数为0，无法存入！";
    if (name == "AllMoneyBtn")
    {
        LogString("AllMoneyBtnHandler");
        if (Bank::WalletPoints != 0)
            m_View.SetText(BankPanel::Deposit, "PassWord", m_View.Text(BankPanel::Deposit, "UsedPoints"));
        else
            ShowDialog(Dialog::Timed, kNoWallet, 1);
    }
    else if (name == "Input")
    {
        if (Bank::WalletPoints != 0)
            OpenKeypad(m_View.Text(BankPanel::Deposit, "PassWord"), InputType::Deposit);
        else
            ShowDialog(Dialog::Timed, kNoWallet, 1);
    }
    else if (name == "OKBtn")
    {
        LogString("OkBtnHandler");
        if (BankPoints::Digits(m_View.Text(BankPanel::Deposit, "PassWord")).empty())
            ShowDialog(Dialog::Timed, "取入点数不能为空", 1);
        else if (!m_TransferPending)
            ShowDialog(Dialog::Confirm, "确定存入？", 0, [this] { ConfirmDeposit(); });
    }
    else if (name == "DrawToggle")
    {
        m_View.SetPanelShown(BankPanel::Deposit, false);
        DrawShow();
    }
    else if (name == "CloseBtn")
        Close();
}

void Win_Bank::Close()
{
    // A deposit or draw still awaited goes on at the server, but its reply finds no window to
    // ask for the points: they are asked for now, after it (the server answers in order), so the
    // scene beneath shows the figure the transfer leaves.
    if (m_TransferPending || m_TransferUnanswered)
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
    m_View.DestroyWindow();
}

void Win_Bank::ConfirmDeposit()
{
    const std::string amount = BankPoints::Digits(m_View.Text(BankPanel::Deposit, "PassWord"));
    if (m_TransferPending || amount.empty())
        return;
    m_TransferPending = JsonEvent::getInstance().SendJsonMsg("userid", "point", UserInfo::str_UserID(),
                                                             amount, MsgID::Deposit);
    m_TransferWait.Restart();
}

// ---- Draw ---------------------------------------------------------------------------------

void Win_Bank::OnDrawClick(const std::string& name)
{
    if (name == "AllMoneyBtn")
    {
        LogString("AllMoneyBtnHandler");
        if (Bank::BankPoints != 0)
            m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num",
                           m_View.Text(BankPanel::DrawMoney, "ProtectPoints"));
        else
            ShowDialog(Dialog::Timed, "保险箱点数为0，无法取出！", 1);
    }
    else if (name == "InputPoints")
    {
        if (Bank::BankPoints != 0)
            OpenKeypad(m_View.Text(BankPanel::DrawMoney, "InputPoints/Num"), InputType::DrawMoney);
        else
            ShowDialog(Dialog::Timed, "保险箱点数为0，无法取出", 1);
    }
    else if (name == "OKBtn")
    {
        LogString("OkBtnHandler");
        if (BankPoints::Digits(m_View.Text(BankPanel::DrawMoney, "InputPoints/Num")).empty())
            ShowDialog(Dialog::Timed, "取出点数不能为空", 1);
        else if (m_View.Text(BankPanel::DrawMoney, "InputPassWord").empty())
            ShowPassWordErrorTip(true, "密码不能为空");
        else if (!m_TransferPending)
            ShowDialog(Dialog::Confirm, "确定取出?", 0, [this] { ConfirmDraw(); });
    }
    else if (name == "CloseBtn")
    {
        SavePlayerPrefs();
        Close();
    }
    else if (name == "DepositToggle")
    {
        if (m_DrawOnly)
            return;
        DrawHide();
        CreatePanel(BankPanel::Deposit);
        DepositShow();
    }
    else if (name == "PasteBtn" || name == "PasteBtn2")
        PastePassword();
    else if (name == "HelpBtn")
        m_View.SetShown(BankPanel::DrawMoney, "HelpTips", true);
    else if (name == "ModifyPassWordBtn")
        ModifyShow();
    else if (name == "HelpTips")
    {
        if (m_View.IsShown(BankPanel::DrawMoney, "HelpTips"))
            m_View.SetShown(BankPanel::DrawMoney, "HelpTips", false);
    }
    else if (name == "BG")
    {
        if (m_View.IsShown(BankPanel::DrawMoney, "Tips"))
            m_View.SetShown(BankPanel::DrawMoney, "Tips", false);
        ShowPassWordErrorTip(false, "");
    }
}

void Win_Bank::ConfirmDraw()
{
    const std::string amount = BankPoints::Digits(m_View.Text(BankPanel::DrawMoney, "InputPoints/Num"));
    const std::string password = m_View.Text(BankPanel::DrawMoney, "InputPassWord");
    if (m_TransferPending || amount.empty())
        return;
    if (password.empty())
    {
        ShowPassWordErrorTip(true, "密码不能为空");
        return;
    }
    const std::string digest = ToMD5::Encrypt(password);
    if (DigestRefused("the draw", {digest}))
        return;
    m_TransferPending = JsonEvent::getInstance().SendJsonMsg(
        "userid", "passwd", "point", UserInfo::str_UserID(), digest, amount, MsgID::DrawMoney);
    m_TransferWait.Restart();
}

// Every password here is typed, so an empty digest is one the crypto library refused (a policy
// that allows no MD5): sent, it would stand for no password at all.
bool Win_Bank::DigestRefused(const char* request, std::initializer_list<std::string_view> digests)
{
    if (std::none_of(digests.begin(), digests.end(), [](std::string_view digest) { return digest.empty(); }))
        return false;
    ErrorString(std::string("Strongbox: the password's digest is unavailable; ") + request + " is not sent");
    ShowDialog(Dialog::Timed, "未知错误", 2);
    return true;
}

void Win_Bank::PastePassword()
{
    // A copied password often comes with the line break or spaces around it; tabs, line breaks
    // and other control characters inside it are none that a keyboard types into the field.
    std::string password = TrimWhiteSpace(m_View.CopyBuffer());
    std::erase_if(password, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (password.empty())
        return ShowPassWordErrorTip(true, "剪贴板中没有内容");
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", FirstCharacters(password, kDrawPasswordCut));
    ShowPassWordErrorTip(false, "");
}

void Win_Bank::SetPassError(bool isError)
{
    m_View.SetShown(BankPanel::DrawMoney, "Label_PassError", isError);
    m_View.SetShown(BankPanel::DrawMoney, "BottomInfo", !isError);
}

void Win_Bank::ShowPassWordErrorTip(bool isShow, const std::string& tips)
{
    m_View.SetShown(BankPanel::DrawMoney, "InputPassWord/Tips", isShow);
    if (isShow)
        m_View.SetText(BankPanel::DrawMoney, "InputPassWord/Tips", tips);
}

void Win_Bank::SavePlayerPrefs()
{
    Bank::BankCode = std::string(m_View.IsChecked() ? "1" : "0") + "%" +
                     m_View.Text(BankPanel::DrawMoney, "InputPassWord");
}

void Win_Bank::ReadPlayerPrefs()
{
    const std::string code = Bank::BankCode.value_or(std::string());
    // The mark, then the password whole: a password may hold '%' itself.
    const size_t separator = code.find('%');
    const std::string mark = code.substr(0, separator);
    const std::string password = separator == std::string::npos ? std::string() : code.substr(separator + 1);
    if (mark == "1")
    {
        m_View.SetChecked(true);
        if (!password.empty())
            m_View.SetText(BankPanel::DrawMoney, "InputPassWord", password);
        return;
    }
    m_View.SetChecked(false);
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "");
}

// ---- Keypad -------------------------------------------------------------------------------

void Win_Bank::OpenKeypad(const std::string& amount, InputType type)
{
    CreatePanel(BankPanel::InputNum);
    m_View.SetPanelShown(BankPanel::InputNum, true);
    m_View.SetText(BankPanel::InputNum, "Input", amount);
    m_Keypad = std::make_unique<Keypad>();
    m_Keypad->_inputType = type;
    const BankPanel caller = type == InputType::Deposit ? BankPanel::Deposit : BankPanel::DrawMoney;
    m_Keypad->_argCallback = [this, caller](const std::string& points)
    { GetInputValueCallBack(caller, points); };
    InputValueChange();
}

void Win_Bank::GetInputValueCallBack(BankPanel caller, const std::string& points)
{
    const char* target = caller == BankPanel::Deposit ? "PassWord" : "InputPoints/Num";
    const std::optional<int64_t> value = JsonReply::ToInt64(points);
    m_View.SetText(caller, target, value ? BankPoints::Format(*value) : std::string());
}

void Win_Bank::CloseKeypad()
{
    m_Keypad.reset();
    m_ClearAllAt = -1;
    m_Panels[PanelIndex(BankPanel::InputNum)] = false;
    m_View.DestroyPanel(BankPanel::InputNum);
}

int64_t Win_Bank::KeypadLimit() const
{
    // Read at every use, so the cap is the balance of the latest reply.
    return m_Keypad && m_Keypad->_inputType == InputType::DrawMoney ? Bank::BankPoints : Bank::WalletPoints;
}

void Win_Bank::OnKeypadClick(const std::string& name)
{
    if (!m_Keypad)
        return;
    if (name == "CloseBtn")
        return CloseKeypad();
    if (name == "DeleteBtn")
        return ClearBtnHandler();
    const std::optional<int32_t> key = JsonReply::ToInt32(name);
    if (key && *key >= 1 && *key <= 12)
        KeyBoardBtnHandler(*key);
}

void Win_Bank::SetKeypadAmount(const std::string& digits)
{
    m_View.SetText(BankPanel::InputNum, "Input", digits);
    InputValueChange();
}

void Win_Bank::KeyBoardBtnHandler(int32_t key)
{
    const std::string current = BankPoints::Digits(m_View.Text(BankPanel::InputNum, "Input"));
    if (key == 12)
    {
        const std::optional<int64_t> amount = JsonReply::ToInt64(current);
        const std::function<void(const std::string&)> callback = m_Keypad->_argCallback;
        CloseKeypad();
        if (callback)
            callback(amount ? std::to_string(*amount) : std::string());
        return;
    }
    std::string next;
    if (key == 10)
    {
        if (current.empty())
            return;
        next = current + "0000"; // the amount times 10,000
    }
    else
        next = current + std::to_string(key == 11 ? 0 : key);
    SetKeypadAmount(KeypadAmount(next));
}

std::string Win_Bank::KeypadAmount(const std::string& digits) const
{
    // A number too long for 64 bits is past every balance, so it becomes the limit too.
    const std::optional<int64_t> value = JsonReply::ToInt64(digits);
    const int64_t limit = KeypadLimit();
    return BankPoints::Format(value && *value <= limit ? *value : limit);
}

void Win_Bank::ClearBtnHandler()
{
    const std::string shown = m_View.Text(BankPanel::InputNum, "Input");
    if (CharacterCount(shown) < 2)
        return SetKeypadAmount("");
    std::string digits = BankPoints::Digits(shown);
    if (!digits.empty())
        digits.pop_back();
    const std::optional<int64_t> value = JsonReply::ToInt64(digits);
    SetKeypadAmount(value ? BankPoints::Format(*value) : std::string());
}

void Win_Bank::OnDeletePress(bool pressed)
{
    if (!m_Keypad)
        return;
    m_ClearAllAt = pressed ? m_Clock + kClearAllSeconds : -1;
}

void Win_Bank::InputValueChange()
{
    if (!m_Keypad)
        return;
    // The field takes a keyboard's typing too: what is typed becomes the amount the keys would
    // make of it, its digits alone and never past the balance.
    const std::string shown = m_View.Text(BankPanel::InputNum, "Input");
    std::string digits;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(digits),
                 [](char c) { return c >= '0' && c <= '9'; });
    const std::string amount = digits.empty() ? std::string() : KeypadAmount(digits);
    if (amount != shown)
        m_View.SetText(BankPanel::InputNum, "Input", amount);
    if (amount.empty())
        m_View.SetText(BankPanel::InputNum, "Input/Label", "本次最多" + BankPoints::Format(KeypadLimit()));
}

void Win_Bank::Update(float deltaTime)
{
    m_Clock += deltaTime;
    if (m_ClearAllAt >= 0 && m_Clock >= m_ClearAllAt)
        WaitForTimer();
    GiveUpUnansweredRequests();
}

void Win_Bank::GiveUpUnansweredRequests()
{
    const bool transfer = m_TransferPending && m_TransferWait.Expired(m_Clock);
    const bool modify = m_ModifyPending && m_ModifyWait.Expired(m_Clock);
    if (!transfer && !modify)
        return;
    WarningString(std::string("strongbox: ") + (transfer ? "a deposit or draw" : "the password change") +
                  " got no reply; given up");
    if (transfer)
    {
        m_TransferPending = false;
        m_TransferUnanswered = true;
    }
    if (modify)
        m_ModifyPending = false;
    ShowDialog(Dialog::Timed, kNoReplyText, float(kNoReplyTipSeconds));
}

void Win_Bank::WaitForTimer()
{
    m_ClearAllAt = -1;
    SetKeypadAmount("");
}

// ---- Password change ----------------------------------------------------------------------

void Win_Bank::ShowModifyErrorTip(bool isShow, const std::string& tips)
{
    m_View.SetShown(BankPanel::ModifyCode, "Tips", isShow);
    if (isShow)
        m_View.SetText(BankPanel::ModifyCode, "Tips", tips);
}

void Win_Bank::OnModifyClick(const std::string& name)
{
    if (name == "CloseBtn")
        m_View.SetPanelShown(BankPanel::ModifyCode, false);
    else if (name == "OKBtn")
        OnModifyOk();
    else if (name == "BG")
    {
        if (m_View.IsShown(BankPanel::ModifyCode, "Tips"))
            ShowModifyErrorTip(false, "");
    }
}

void Win_Bank::OnModifyOk()
{
    LogString("OKBtnHandler");
    const std::string oldPassword = m_View.Text(BankPanel::ModifyCode, "InputOld");
    const std::string newPassword = m_View.Text(BankPanel::ModifyCode, "InputNew");
    const std::string newPassword2 = m_View.Text(BankPanel::ModifyCode, "InputNew2");
    if (!CheckPassWorkEnabled(oldPassword, newPassword, newPassword2))
        return;
    // Pressed again before the reply: the change (and a wrong old password) goes once.
    if (m_ModifyPending)
        return;
    const std::string oldDigest = ToMD5::Encrypt(oldPassword);
    const std::string newDigest = ToMD5::Encrypt(newPassword);
    if (DigestRefused("the password change", {oldDigest, newDigest}))
        return;
    m_ModifyPending = JsonEvent::getInstance().SendJsonMsg(
        "userid", "passwd", "newPasswd", UserInfo::str_UserID(), oldDigest, newDigest, MsgID::ModifyPassWord);
    if (m_ModifyPending)
        m_Change = {oldPassword, newPassword};
    m_ModifyWait.Restart();
}

bool Win_Bank::CheckPassWorkEnabled(const std::string& oldPassword, const std::string& newPassword,
                                    const std::string& newPassword2)
{
    const char* error = oldPassword.empty()                ? "原始密码不能为空"
                        : newPassword.empty()              ? "新密码不能为空"
                        : newPassword2.empty()             ? "新密码不能为空"
                        : newPassword != newPassword2      ? "两次输入的新口令不一致"
                        : !IsValidNewPassword(newPassword) ? "新密码格式不正确"
                                                           : nullptr;
    if (error != nullptr)
        ShowModifyErrorTip(true, error);
    return error == nullptr;
}

void Win_Bank::InputChange(const std::string& widget)
{
    if (m_View.IsShown(BankPanel::ModifyCode, "Tips"))
        ShowModifyErrorTip(false, "");
    const std::string value = m_View.Text(BankPanel::ModifyCode, widget);
    if (CharacterCount(value) == kNewPasswordCut + 1)
        m_View.SetText(BankPanel::ModifyCode, widget, FirstCharacters(value, kNewPasswordCut));
}

void Win_Bank::OnInputChange(BankPanel panel, const std::string& widget)
{
    if (!HasPanel(panel))
        return;
    size_t cutAt = 0;
    if (panel == BankPanel::DrawMoney && widget == "InputPassWord")
    {
        ShowPassWordErrorTip(false, "");
        cutAt = kDrawPasswordCut;
    }
    else if (panel == BankPanel::ModifyCode &&
             (widget == "InputOld" || widget == "InputNew" || widget == "InputNew2"))
        return InputChange(widget);
    else if (panel == BankPanel::InputNum && widget == "Input")
        return InputValueChange();
    const std::string value = m_View.Text(panel, widget);
    if (cutAt != 0 && CharacterCount(value) == cutAt + 1)
        m_View.SetText(panel, widget, FirstCharacters(value, cutAt));
}

// ---- Replies ------------------------------------------------------------------------------

void Win_Bank::ShowBalances(BankPanel panel)
{
    m_View.SetText(panel, "ProtectPoints", BankPoints::Format(Bank::BankPoints));
    m_View.SetText(panel, "UsedPoints", BankPoints::Format(Bank::WalletPoints));
}

// An amount left on a panel past the balance it comes from (all of it drawn, say) comes down to
// that balance, and goes when nothing is left: it could only be refused.
void Win_Bank::HoldAmountsWithinBalances()
{
    const std::pair<BankPanel, const char*> amounts[] = {{BankPanel::Deposit, "PassWord"},
                                                         {BankPanel::DrawMoney, "InputPoints/Num"}};
    for (const auto& [panel, widget] : amounts)
    {
        if (!HasPanel(panel))
            continue;
        const int64_t limit = panel == BankPanel::Deposit ? Bank::WalletPoints : Bank::BankPoints;
        const std::optional<int64_t> amount =
            JsonReply::ToInt64(BankPoints::Digits(m_View.Text(panel, widget)));
        if (amount && *amount > limit)
            m_View.SetText(panel, widget, limit > 0 ? BankPoints::Format(limit) : std::string());
    }
}

void Win_Bank::OnEnterReply(BankPanel panel, bool ok, const std::string& reason)
{
    if (ok)
    {
        if (panel == BankPanel::Deposit)
            m_View.SetShown(panel, "Label_PassError", Bank::bLock);
        else
            SetPassError(Bank::bLock);
        ShowBalances(panel);
        if (panel == BankPanel::DrawMoney)
            ReadPlayerPrefs();
        return;
    }
    const std::string text = BankMsgTips::GetDescription(reason);
    if (reason == "1001")
        ShowDialog(Dialog::Notice, text, 0, [this] { m_View.DestroyWindow(); });
    else
        ShowDialog(Dialog::Timed, text, 2);
}

void Win_Bank::HandleEvent(const SocketClass::MessageStruct& message)
{
    const MsgID mainId = ToMsgID(message.MainID);
    if (mainId == MsgID::Points)
        return OnPointsReply(message);
    const bool deposit =
        HasPanel(BankPanel::Deposit) && (mainId == MsgID::EnterBank || mainId == MsgID::Deposit);
    const bool draw =
        HasPanel(BankPanel::DrawMoney) && (mainId == MsgID::EnterBank || mainId == MsgID::DrawMoney);
    const bool modify = HasPanel(BankPanel::ModifyCode) && mainId == MsgID::ModifyPassWord;
    if (!deposit && !draw && !modify)
        return;
    const char* owner = modify ? kPanelNames[3] : deposit ? kPanelNames[0] : kPanelNames[1];
    const std::optional<JsonReply::Json> reply = JsonReply::Parse(message, owner);
    // A transfer's or a password change's reply ends its wait whatever it says.
    if (mainId == MsgID::Deposit || mainId == MsgID::DrawMoney)
        m_TransferPending = m_TransferUnanswered = false;
    if (mainId == MsgID::ModifyPassWord)
        m_ModifyPending = false;
    if (!reply)
        return;
    const std::string ret = JsonReply::Text(*reply, "ret");
    if (ret != "1" && ret != "0")
        return;
    const JsonReply::Json& info = JsonReply::Object(*reply, "info");
    // No reason, or an empty one, reads as an unknown error.
    const std::string reason = JsonReply::Text(info, "reasonType");
    if (mainId == MsgID::ModifyPassWord)
        return OnModifyReply(ret, reason);
    std::string walletText;
    if (ret == "1")
    {
        const std::string bankText = JsonReply::Text(info, "bPoint");
        walletText = JsonReply::Text(info, "aPoint");
        const std::optional<int64_t> bank = JsonReply::ToInt64(bankText);
        const std::optional<int64_t> wallet = JsonReply::ToInt64(walletText);
        if (!bank || !wallet)
        {
            WarningString("strongbox: reply " + std::to_string(ToInt(mainId)) +
                          " without whole points; balances kept");
            return;
        }
        Bank::BankPoints = *bank;
        Bank::WalletPoints = *wallet;
        // An open keypad holds to the new balance: its amount and its hint; so do the panels.
        InputValueChange();
        HoldAmountsWithinBalances();
        if (mainId == MsgID::EnterBank)
        {
            const std::string isLock = JsonReply::Text(info, "isLock");
            Bank::bLock = isLock == "1";
            LogString("bankPoints:" + bankText + " usedPoints:" + walletText + " isLock: " + isLock);
        }
        else
            LogString("bankPoints:" + bankText + " usedPoints:" + walletText);
    }
    if (mainId == MsgID::EnterBank)
    {
        // The failure's dialog once, however many panels listen.
        if (deposit)
            OnEnterReply(BankPanel::Deposit, ret == "1", reason);
        if (draw && (ret == "1" || !deposit))
            OnEnterReply(BankPanel::DrawMoney, ret == "1", reason);
        return;
    }
    OnTransferReply(mainId == MsgID::Deposit, ret, reason, walletText);
}

// The player's points as the scene asked for them: the wallet the open panels show follows the
// total the scene behind shows (a top-up or a correction while the strongbox is open).
void Win_Bank::OnPointsReply(const SocketClass::MessageStruct& message)
{
    if (!HasPanel(BankPanel::Deposit) && !HasPanel(BankPanel::DrawMoney))
        return;
    if (!message.Data)
        return;
    const std::vector<std::string> fields =
        LobbyText::SplitNonEmpty(ComClass::ByteToString(*message.Data), '%');
    const std::optional<int64_t> wallet =
        fields.size() > 2 ? JsonReply::ToInt64(fields[2]) : std::optional<int64_t>();
    if (!wallet || *wallet < 0)
        return;
    Bank::WalletPoints = *wallet;
    InputValueChange();
    HoldAmountsWithinBalances();
    for (const BankPanel shown : {BankPanel::Deposit, BankPanel::DrawMoney})
        if (HasPanel(shown))
            m_View.SetText(shown, "UsedPoints", BankPoints::Format(Bank::WalletPoints));
}

void Win_Bank::OnTransferReply(bool deposit, const std::string& ret, const std::string& reason,
                               const std::string& walletText)
{
    if (ret == "1")
    {
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
        if (!deposit && ClubDolePanel::clubDolePanel() != nullptr)
            ClubDolePanel::clubDolePanel()->SetMyPointText(walletText);
        // Both panels that exist: the player may have switched to the other while it was awaited.
        for (const BankPanel shown : {BankPanel::Deposit, BankPanel::DrawMoney})
            if (HasPanel(shown))
                ShowBalances(shown);
        ShowDialog(Dialog::Timed, deposit ? "存入成功！" : "取出成功！", 1);
        return;
    }
    if (deposit)
        return ShowDialog(Dialog::Timed, BankMsgTips::GetDescription(reason), 2);
    LogString("++++++++++++++++++++: " + reason);
    if (reason == "1009")
    {
        Bank::bLock = true;
        SetPassError(true);
    }
    else
        ShowPassWordErrorTip(true, BankMsgTips::GetDescription(reason));
}

void Win_Bank::OnModifyReply(const std::string& ret, const std::string& reason)
{
    if (ret == "1")
    {
        // The draw panel beneath, holding the password just changed, takes the new one: it would
        // otherwise be remembered and sent as a wrong password, each draw counting towards the lock.
        if (const auto [oldPassword, newPassword] = std::exchange(m_Change, {});
            !oldPassword.empty() && HasPanel(BankPanel::DrawMoney) &&
            m_View.Text(BankPanel::DrawMoney, "InputPassWord") == oldPassword)
            m_View.SetText(BankPanel::DrawMoney, "InputPassWord", newPassword);
        return ShowDialog(Dialog::Timed, "密码修改成功!", 1);
    }
    if (reason == "1002")
        return ShowModifyErrorTip(true, "原始密码错误");
    if (reason == "1009")
    {
        Bank::bLock = true;
        CreatePanel(BankPanel::DrawMoney);
        SetPassError(true);
        ShowDialog(Dialog::Notice, "密码错误超过5次，请明日再试", 0,
                   [this] { m_View.SetPanelShown(BankPanel::ModifyCode, false); });
        return;
    }
    ShowModifyErrorTip(true, BankMsgTips::GetDescription(reason));
}

// ---- The remembered password --------------------------------------------------------------

void BankPasswordGuard::OnFrame(const std::string& sceneName)
{
    if (sceneName != m_Scene)
    {
        m_Scene = sceneName;
        if (sceneName == "0_Awake" || sceneName == "1_Login")
            Bank::BankCode.reset();
    }
}
