#pragma once
// The guild screen of the hall: the choice between founding and looking up a guild for a
// player outside any, the guild's data and member list for a member, the upgrade, task and
// leave panels, and for managers the applications, the admission rule and the members'
// positions. The hall hands it every reply 1001 to 1015 (HallClubRelay); what it learns goes
// into ClubClass, which other scenes read. Tips go through the shared tip box, the relief
// fund through the shared ClubDolePanel. Main thread only.

#include "game/Guild/ClubElements.h"
#include "game/Guild/JsonReply.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

class ClubPanel final : public IExtensionResponse
{
public:
    // The live guild screen; null while none lives.
    static ClubPanel*& clubPanel();

    // `view` must outlive the panel.
    explicit ClubPanel(IClubView& view);
    ~ClubPanel();
    ClubPanel(const ClubPanel&) = delete;
    ClubPanel& operator=(const ClubPanel&) = delete;

    // Publishes the instance and takes the guild's replies from the hall.
    void Awake();
    // Hides the root and its sub-panels.
    void Start();

    // A reply 1001 to 1015, dispatched by its "code"; others are ignored.
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    // Buttons, by the handler each is wired to.
    void OnBtn_CloseClubChoiceClick();
    void OnBtn_CreatClubClick();
    void OnBtn_CloseCreatClubClick();
    void OnBtn_CreatMyClubClick();
    void OnBtn_SearchClubClick();
    void OnBtn_CloseSearchClubClick();
    void OnBtn_SearchClick();
    void OnBtn_JoinClubClick();
    void OnBtn_UpgradeClick();
    void OnBtn_CloseClubInfoClick();
    void OnBtn_ClubDoleClick();
    void OnBtn_ClubTaskClick();
    void OnBtn_CloseClubTaskClick();
    void OnBtn_ClubSignOutClick();
    void OnBtn_CloseSignOutClick();
    void OnBtn_SignOutClubClick();
    void OnBtn_CloseClubUpgradeClick();
    void OnBtn_UpgradeClubClick();
    // Managers: the applications toggle, the rights panel, the position panel.
    void OnBtn_ApplicantionInfoClick();
    void OnBtn_CloseClubJoinClick();
    void OnBtn_JurisdictionClick();
    void OnBtn_SettingClick();
    void OnBtn_CloseJurisdictionPanelClick();
    void OnBtn_PostionSettingClick();
    void OnBtn_MemberSignOutClick();
    void OnBtn_ClosePostionSettingClick();
    // The rights popup's choice ("禁止申请", "需要审核", "直接通过").
    void ChangeVerifyType(const std::string& popupText);
    // A member row's modify button: that member on the position panel.
    void OnMemberModifyClick(const std::string& memberId);
    // A position row's choice.
    void OnPositionChoice(const std::string& positionId);
    // An application row's yes or no button.
    void OnApplicationAnswer(const std::string& applyId, bool agree);
    // Opens and fills the position panel.
    void ShowPostionSettingPanel();

    void HideElement(const std::string& element) { m_View.SetShown(element, false); }

    // Whether a founding, join, leave or an officer's change (the admission rule, a member's
    // position or removal) is out; while one is, each frame's time in seconds.
    // One whose reply has not come within kReplyWaitSeconds is given up: the tip box says
    // so, and the buttons send again.
    [[nodiscard]] bool AwaitsReply() const { return m_Asked.has_value(); }
    void OnFrame(double now);

    // The admission rule's popup text and back: 0 "禁止申请", 2 "直接通过", anything else
    // "需要审核"; "直接通过" 2, "禁止申请" 0, any other text 1.
    static std::string VerifyTypeText(int32_t verifyType);
    static int32_t VerifyTypeFromText(const std::string& text);
    // An application time (Unix seconds as decimal text, a fraction allowed) as local time
    // "yyyy-MM-dd HH:mm:ss", rounded to the nearest second, halves to even; none when the
    // text is no finite number or the time cannot be shown.
    static std::optional<std::string> ApplicationTimeText(const std::string& seconds);

private:
    using Json = JsonReply::Json;
    void ClubMsg(const Json& reply);
    void CreatClubMsg(const Json& reply);
    void SearchClubMsg(const Json& reply);
    void JoinClubMsg(const Json& reply);
    void UpdateClubInfoMsg(const Json& reply);
    void UpgradeClubMsg(const Json& reply);
    void ClubTaskListMsg(const Json& reply);
    void SignOutClubMsg(const Json& reply);
    void ApplicantionClubMsg(const Json& reply);
    void VerifyTypeClubMsg(const Json& reply);
    void PositionsettingClubMsg(const Json& reply);
    void SignOutMemberClubMsg(const Json& reply);
    void MemberApplyMsg(const Json& reply);
    void UpdateMemberInfo(const Json& members);
    // The relief fund's replies in the hall: the shared panel's steps, then the own row.
    void DoleReply(const Json& reply, bool receive);
    void ContributionDoleMsg(const Json& reply) { DoleReply(reply, false); }
    void ReceiveDoleMsg(const Json& reply) { DoleReply(reply, true); }

    // Sends `mainId` {"guildID" or "guildName": `value`} unless a founding, join, leave or an
    // officer's change is out: a hurried second press before the reply sends nothing.
    void Ask(MsgID mainId, const char* name, const std::string& value);
    // The same for a request that `send` makes (true when it went out).
    void Ask(MsgID mainId, const std::function<bool()>& send);

    IClubView& m_View;
    // Index of the player's own row under "MyClubPanel"; none until the list shows it.
    std::optional<size_t> Go_MyClubMemberInfo;
    // The founding, join, leave or officer's request out, until a reply of its code comes.
    std::optional<MsgID> m_Asked;
    ReplyWait m_AskedWait;
    // The applications whose decision went out since their list was last made.
    std::set<std::string> m_AnsweredApplications;
};
