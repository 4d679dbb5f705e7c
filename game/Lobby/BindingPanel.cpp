#include "game/Lobby/BindingPanel.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

#include <algorithm>

namespace
{
constexpr int32_t kResendSeconds = 60;
constexpr float kBindingTipSeconds = 3.0f;

// The lobby state's share of the binding panel's controller: BindingPanel::bindingPanel, the one
// that woke last (null while none lives).
struct BindingPanelPart final : LobbyStatePart
{
    BindingPanel* bindingPanel = nullptr;
};

BindingPanelPart* BindingPanelShare()
{
    return LobbyStatePartOf<BindingPanelPart>(LobbyPart::BindingPanel);
}
} // namespace

ZEMRA_STATE_FIELD(BindingPanel, bindingPanel, BindingPanelShare())

BindingPanel::BindingPanel(IBindingView& view, BindingServices services)
    : m_View(view), m_Services(std::move(services))
{
}

BindingPanel::~BindingPanel()
{
    Response::RemoveHandler(ResponseHandler::BindingPanel, this);
    BindingPanelPart* part = BindingPanelShare();
    if (part != nullptr && part->bindingPanel == this)
        part->bindingPanel = nullptr;
}

void BindingPanel::Awake()
{
    bindingPanel() = this;
    Response::SetHandler(ResponseHandler::BindingPanel, this);
}

bool BindingPanel::IsBound()
{
    return !HallClass::str_BindingPhone.empty() && HallClass::str_BindingPhone != "0";
}

void BindingPanel::UpdateInfo()
{
    const bool bound = IsBound();
    if (m_Services.showBindingHint)
        m_Services.showBindingHint(!bound);
    if (!bound)
    {
        m_View.SetTexts("绑定",
                        "为了您的账号安全请绑定手机，\n\r首次绑定手机号码后即可获得[FF0000]" +
                            HallClass::str_BindingPrice +
                            "[-]点数。\n\r绑定操作不会扣除您任何费用,请您放心。",
                        "绑定手机", "请输入手机号");
        m_View.SetPhoneEditable(true);
        return;
    }
    m_View.SetPhoneText(HallClass::str_BindingPhone);
    m_View.SetPhoneEditable(false);
    m_View.SetTexts("解绑", "您的手机号码已经绑定本账号，\n\r解绑后再次绑定该号码将不会获得点数赠送。",
                    "解除绑定", "手机号");
}

void BindingPanel::OnBtn_GetCodeClick()
{
    if (m_CodeAsked)
        return;
    const bool bound = IsBound();
    const std::string phone = m_View.PhoneText();
    if (!bound)
        m_RequestedPhone = phone;
    m_CodeAsked = JsonEvent::getInstance().SendJsonMsg("PhoneNumber", phone,
                                                       bound ? MsgID::BoundCode : MsgID::BindingCode);
    m_CodeAccepted = false;
    m_CodeWait.Restart();
}

void BindingPanel::OnBtn_SureClick()
{
    if (m_ConfirmAsked)
        return;
    m_ConfirmAsked = JsonEvent::getInstance().SendJsonMsg(
        "CheckCode", m_View.CodeText(), IsBound() ? MsgID::BoundConfirm : MsgID::BindingConfirm);
    m_ConfirmWait.Restart();
}

void BindingPanel::OnBtn_CloseClick()
{
    m_View.SetShown(false);
}

void BindingPanel::ShowTip(const std::string& text)
{
    if (m_Services.showTip)
        m_Services.showTip(text);
    CloseTipsPanel();
}

void BindingPanel::CloseTipsPanel()
{
    m_CloseTipAt.push_back(m_Clock + kBindingTipSeconds);
}

void BindingPanel::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    const std::optional<std::vector<std::string>> resolved = ServerMsg::ResolveString(dataObj.Data);
    if (!resolved)
        return; // no '%': not a reply
    const MsgID mainId = ToMsgID(dataObj.MainID);
    if (!InRange(mainId, MsgID::BindingCode, MsgID::BindingResult))
    {
        ShowTip("未知错误");
        return;
    }
    const std::vector<std::string>& fields = *resolved;
    ShowTip(fields.size() > 1 ? fields[1] : std::string());
    const bool success = !fields.empty() && fields[0] == "0";
    // The code request ends with its refusal, or with 195 once the code went out; its accepted
    // result still waits for that 195.
    const bool codeResult = mainId == MsgID::BindingCode || mainId == MsgID::BoundCode;
    if (mainId == MsgID::BindingResult || (codeResult && !success))
        m_CodeAsked = false;
    else if (codeResult)
        m_CodeAccepted = true;
    if (mainId == MsgID::BindingConfirm || mainId == MsgID::BoundConfirm)
        m_ConfirmAsked = false;
    // A code request's result binds nothing; a confirmed binding binds the number the code was
    // asked for, whatever the field holds now; an unbinding leaves no number.
    if (success && (mainId == MsgID::BindingConfirm || mainId == MsgID::BoundConfirm))
    {
        if (mainId == MsgID::BoundConfirm)
        {
            if (m_Services.showBindingHint)
                m_Services.showBindingHint(true);
            m_View.SetPhoneText("");
            HallClass::str_BindingPhone.clear();
        }
        else
            HallClass::str_BindingPhone = m_RequestedPhone.empty() ? m_View.PhoneText() : m_RequestedPhone;
        m_View.SetCodeText("");
        UpdateInfo();
    }
    if (success && mainId == MsgID::BindingResult)
    {
        // A second code (sent twice by the server) starts the countdown over instead of running
        // a second one beside it, which would count two seconds a second.
        m_ResendAt.clear();
        int_SendTime = kResendSeconds;
        Resend();
        m_ResendAt.push_back(m_Clock + 1);
    }
    if (success && mainId == MsgID::BindingConfirm)
    {
        ResendOver();
        if (m_Services.showBindingHint)
            m_Services.showBindingHint(false);
        if (UserInfo::isNewbie() && m_Services.startNewbieGuide)
            m_Services.startNewbieGuide();
    }
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
}

void BindingPanel::Resend()
{
    if (int_SendTime > 0)
        --int_SendTime;
    m_View.SetGetCode(false, "重发（" + std::to_string(int_SendTime) + "）");
    if (int_SendTime == 0)
        ResendOver();
}

void BindingPanel::ResendOver()
{
    m_View.SetGetCode(true, "获取验证码");
    m_ResendAt.clear();
    int_SendTime = kResendSeconds;
}

void BindingPanel::Update(float deltaTime)
{
    m_Clock += deltaTime;
    if (m_CodeWait.GiveUp(m_CodeAsked, m_Clock) && !m_CodeAccepted)
        ShowTip(kNoReplyText);
    if (m_ConfirmWait.GiveUp(m_ConfirmAsked, m_Clock))
        ShowTip(kNoReplyText);
    for (size_t i = 0; i < m_ResendAt.size(); ++i)
        if (m_Clock >= m_ResendAt[i])
        {
            m_ResendAt[i] += 1;
            Resend(); // may end every countdown
        }
    const auto due =
        std::remove_if(m_CloseTipAt.begin(), m_CloseTipAt.end(), [&](double at) { return m_Clock >= at; });
    if (due != m_CloseTipAt.end())
    {
        m_CloseTipAt.erase(due, m_CloseTipAt.end());
        if (m_Services.hideTip)
            m_Services.hideTip();
    }
}
