#pragma once
// The guild's relief fund, open from the hall and from the games: the fund's balance, what a
// donation gives and a receipt pays, the receipts left; and the small yes/no dialog that
// confirms a donation, a receipt or a guild upgrade. Both live for the whole game. In the
// hall the guild screen takes the fund's replies (1011, 1012); in every other scene the
// panel takes them from the event bus. Donating is possible only in the hall. Main thread
// only.

#include "game/Guild/ClubElements.h"
#include "game/Guild/JsonReply.h"
#include "game/Net/AwaitedReplies.h"

#include <string>

class ClubDolePanel
{
public:
    // The live panel; null while none lives.
    static ClubDolePanel*& clubDolePanel();

    // `view` (elements "ClubDolePanel", "Btn_Contribution", "Lb_ClubDole", "Lb_Contribution",
    // "Lb_ReceiveDole", "Lb_ReceiveDoleTimes", "Lb_MyPoint") must outlive the panel.
    explicit ClubDolePanel(IClubElements& view);
    ~ClubDolePanel();
    ClubDolePanel(const ClubDolePanel&) = delete;
    ClubDolePanel& operator=(const ClubDolePanel&) = delete;

    void Awake();
    // Hides the panel.
    void Start();

    // Opens the panel with the scene's points text; an empty text keeps the points label.
    void ShowClubDolePanel(const std::string& MyPointStr);
    // The events "1011" and "1012" (the message as received): handled outside the hall only,
    // since the guild screen has them there. Always false, so other listeners get them too.
    [[nodiscard]] bool HandleMessage(const SocketClass::MessageStruct& message);
    // The fund's reply, in any scene: the tip, the dialog closed, and on success the new
    // balance (and receipts left), then a points refresh (113).
    void DoleReply(const JsonReply::Json& reply, bool receive);
    // The donation's reply (1011) and the receipt's (1012).
    void ContributionDoleMsg(const JsonReply::Json& reply) { DoleReply(reply, false); }
    void ReceiveDoleMsg(const JsonReply::Json& reply) { DoleReply(reply, true); }
    // The points label (the strongbox writes the wallet after a draw).
    void SetMyPointText(const std::string& text);
    // The points one donation gives, as the panel shows them.
    std::string ContributionText() const;

    void OnBtn_CloseClubDoleClick();
    void OnBtn_ContributionClick();
    void OnBtn_ReceiveClick();
    void OnBtn_ReceiveAllClick();

private:
    // The points paid per receipt and given per donation, of the player's position.
    std::string PositionFigure(size_t index) const;
    // False (with the position tip) when the player's position pays nothing per receipt.
    [[nodiscard]] bool MayReceive();

    IClubElements& m_View;
};

class ReceiveClubPanel
{
public:
    static ReceiveClubPanel*& receiveClubPanel();
    static constexpr const char* kUpgradeQuestion = "确定升级吗？";

    // What the yes button asks of the server.
    enum class Request
    {
        None,
        Donate,      // 1011
        ReceiveOnce, // 1012, "getAll" "0"
        ReceiveAll,  // 1012, "getAll" "1"
        Upgrade,     // 1006
    };

    // `view` (elements "Receive_ContributionClubPanel", "Btn_Receive_Contribution",
    // "Lb_Receive_Contribution") must outlive the dialog.
    explicit ReceiveClubPanel(IClubElements& view);
    ~ReceiveClubPanel();
    ReceiveClubPanel(const ReceiveClubPanel&) = delete;
    ReceiveClubPanel& operator=(const ReceiveClubPanel&) = delete;

    void Awake();
    void Start();

    // Shows the dialog with its question. A donation, a receipt (once or all) or an upgrade
    // whose reply is still awaited cannot be asked again: its yes button stays disabled until
    // the reply.
    void Open(const std::string& question);
    void OnBtn_CloseReceive_ContributionClick();
    // The question's request: the upgrade's question asks for the upgrade whatever
    // ClubClass::int_ReceiveType holds, any other the request of int_ReceiveType.
    void OnBtn_Receive_ContributionClick();
    // The reply to a request came: the dialog closes, and its yes button works again.
    void ReplyArrived(Request request);
    // The scene loaded and the frame's time in seconds, each frame while a reply is awaited.
    // The login scene ends the session the awaited requests went out in (a logout, a
    // take-over, a lost connection), so their replies never come: they are forgotten, and the
    // next account can ask again. A request whose reply has not come within
    // kReplyWaitSeconds is given up: the tip box says so and the yes button works again.
    void OnFrame(const std::string& sceneName, double now);

    Request YesRequest() const;
    [[nodiscard]] bool IsPending(Request request) const;
    [[nodiscard]] bool AwaitsAnyReply() const
    {
        return m_DonatePending || m_ReceivePending || m_UpgradePending;
    }

private:
    IClubElements& m_View;
    bool m_DonatePending = false;
    bool m_ReceivePending = false; // once or all: one 1012 reply ends either
    bool m_UpgradePending = false;
    ReplyWait m_DonateWait;
    ReplyWait m_ReceiveWait;
    ReplyWait m_UpgradeWait;
    std::string m_Scene;
};
