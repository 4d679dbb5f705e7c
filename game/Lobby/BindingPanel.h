#pragma once
// The phone binding panel of the hall and the main game: binds a phone number to the account
// with a code the server sends to it (191 asks for the code, 192 confirms it), or unbinds the
// bound number the same way (193, 194); 195 says the code went out and starts the get-code
// button's 59 s countdown. The router hands it 191 to 195 in any scene; each reply's text shows
// for 3 s in the scene's tip panel and is followed by 113. Timed steps run on the panel's own
// clock, advanced by Update(deltaTime). Phone numbers and codes are never logged. Main thread
// only.

#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"

#include <functional>
#include <string>
#include <vector>

// The panel's widgets as the panel writes them.
class IBindingView
{
public:
    virtual std::string PhoneText() const = 0;
    virtual std::string CodeText() const = 0;
    virtual void SetPhoneText(const std::string& text) = 0;
    virtual void SetCodeText(const std::string& text) = 0;
    // The phone field takes input (binding) or only shows the bound number (unbinding).
    virtual void SetPhoneEditable(bool editable) = 0;
    // The confirm button's caption, the explanation, the title and the phone field's hint
    // (an empty hint leaves it as it is).
    virtual void SetTexts(const std::string& sure, const std::string& tips, const std::string& title,
                          const std::string& phoneHint) = 0;
    virtual void SetGetCode(bool enabled, const std::string& label) = 0;
    virtual void SetShown(bool shown) = 0;

protected:
    ~IBindingView() = default;
};

// What the panel reaches of the scene it stands in; empty ones do nothing.
struct BindingServices
{
    // The loaded scene's tip panel ("2_Hall": the hall's, "3_TAVO": the main game's): a text
    // without its confirm button, and hidden again.
    std::function<void(const std::string&)> showTip;
    std::function<void()> hideTip;
    // The hall's binding hint on its bind button.
    std::function<void(bool)> showBindingHint;
    // The main game's newbie guide (a newcomer's binding in "3_TAVO").
    std::function<void()> startNewbieGuide;
};

class BindingPanel final : public IExtensionResponse
{
public:
    // The live panel; null while none lives.
    static BindingPanel*& bindingPanel();

    // `view` must outlive the panel.
    BindingPanel(IBindingView& view, BindingServices services);
    ~BindingPanel();
    BindingPanel(const BindingPanel&) = delete;
    BindingPanel& operator=(const BindingPanel&) = delete;

    // Publishes the panel and takes 191 to 195 from the router.
    void Awake();
    // The texts of the binding state: binding when no number is bound, else unbinding.
    void UpdateInfo();
    // Asks for a code: 191 (binding) or 193 (unbinding) with the phone field's number. While a
    // request is out (until its refusal or the 195 that starts the countdown) a press sends
    // nothing, so a double tap sends one text message to the phone.
    void OnBtn_GetCodeClick();
    // Confirms with the code: 192 (binding) or 194 (unbinding). While that request waits for its
    // result a press sends nothing, so a double tap confirms once; it is given up, saying so,
    // after kReplyWaitSeconds without one.
    void OnBtn_SureClick();
    void OnBtn_CloseClick();
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;
    // One frame: the countdown's steps and the tips' closing due by now.
    void Update(float deltaTime);

    // True when the account has a bound number.
    [[nodiscard]] static bool IsBound();
    // Seconds left of the get-code countdown (60 while idle).
    int32_t SendTime() const { return int_SendTime; }

private:
    void Resend();
    void ResendOver();
    void ShowTip(const std::string& text);
    // Each tip's own close: the scene's tip panel hidden 3 s after it was shown.
    void CloseTipsPanel();

    IBindingView& m_View;
    BindingServices m_Services;
    int32_t int_SendTime = 60;
    // The number the last binding code was asked for: the one a confirmed binding binds.
    std::string m_RequestedPhone;
    // A code request is out; given up after kReplyWaitSeconds without its 195, saying so when
    // not even its result came.
    bool m_CodeAsked = false;
    bool m_CodeAccepted = false;
    ReplyWait m_CodeWait;
    // A confirmation (192 or 194) is out until its result.
    bool m_ConfirmAsked = false;
    ReplyWait m_ConfirmWait;
    double m_Clock = 0;
    // When each running countdown takes its next step, and when each shown tip closes.
    std::vector<double> m_ResendAt;
    std::vector<double> m_CloseTipAt;
};
