#pragma once
// The guild's tip box, one for the whole game: a text and a close button. Texts come from
// the guild's own code or as a result code of ClubTipsEnum, which carries its message as a
// description. Closing some success tips also finishes the flow that produced them. Main
// thread only.

#include <cstdint>
#include <string>

enum class ClubTipsEnum : int32_t
{
    NOT_FIND_GUILD = 5001,
    NOT_FIND_MEMBER = 5002,
    ADD_USER_MONEY_ERROR = 5003,
    NOT_THIS_GUILD_MEMBER = 5004,
    NOT_ENOUGH_MONEY = 5005,
    ARG_ERROR = 5006,
    HAS_ILLEGAL_WORDS = 5007,
    GUILD_NAME_TOO_SHORT = 5008,
    GUILD_NAME_TOO_LONG = 5009,
    LEVEL_NOT_ENOUGH = 5010,
    APPLY_JOIN_SUCCESS = 5011,
    USER_HAS_JOINED_GUILD = 5012,
    FORBIDDEN_JOIN = 5013,
    GUILD_FULL = 5014,
    JOIN_SUCCESS = 5015,
    GUILD_IS_MAX_LEVEL = 5021,
    NOT_IS_THE_OWNER = 5022,
    UPGRADE_MONEY_NOT_ENOUGH = 5023,
    UPGRADE_GUILD_SUCCESS = 5024,
    LEAVE_GUILD_SUCCESS = 5031,
    OWNER_CANT_LEAVE = 5032,
    NOT_APPLY_INFO = 5033,
    NOT_THE_GUILD_MANAGER = 5034,
    EQUAL_OLD_VERIFY_TYPE = 5041,
    SET_GUILD_VERIFY_TYPE = 5042,
    CANT_DONATE_POINT = 5051,
    DONATE_POINT_ERROR = 5052,
    DONATE_POINT_LIMIT = 5053,
    DONATE_SUCCESS = 5054,
    DONATE_LEFT_TIMES_NOT_ENOUGH = 5055,
    CANT_RECEIVE_POINT = 5061,
    DOLE_NOT_ENOUGH = 5062,
    LEFT_TIMES_NOT_ENOUGH = 5063,
    RECEIVE_SUCCESS = 5064,
    NOT_MEMBER_INFO = 5071,
    GUILD_ID_ERROR = 5072,
    POSITION_ARG_ERROR = 5073,
    EQUAL_OLD_POSITION = 5074,
    AUTHORITY_ERROR = 5075,
    THIS_POSITION_FULL = 5076,
    SET_POSITION_SUCCESS = 5077,
    CANT_SET_POSITION = 5078,
    KICK_MEMBER_SUCCESS = 5079,
    USER_NOT_EXISTS = 5081,
    GUILD_NAME_EXISTS = 5082,
    USER_JOINED_GUILD = 5083,
    NOT_THIS_APPLY_INFO = 5084,
    PROCESS_SUCCESS = 5085,
    MODIFY_NOTICE_SUCCESS = 5086,
    NEED_GIVEUP_POINT = 5090,
    MAIL_NOT_EXISTS = 5091,
    MAIL_ID_ERROR = 5092,
    ENPTY_MAIL_LIST = 5093,
    OPTION_SUCCESS = 5094,
};

namespace EnumUtility
{
// The member's text; "UNKNOWN" for a value with no member.
std::string GetDescription(ClubTipsEnum value);
} // namespace EnumUtility

// The tip box's widgets: the box (shown or hidden) and its text.
class IClubTipsView
{
public:
    virtual void SetShown(bool shown) = 0;
    virtual void SetText(const std::string& text) = 0;

protected:
    ~IClubTipsView() = default;
};

class ClubTipsPanel
{
public:
    // The live tip box; null while none lives. Guild code shows its tips through it.
    static ClubTipsPanel*& clubTipsPanel();

    // `view` must outlive the panel.
    explicit ClubTipsPanel(IClubTipsView& view);
    ~ClubTipsPanel();
    ClubTipsPanel(const ClubTipsPanel&) = delete;
    ClubTipsPanel& operator=(const ClubTipsPanel&) = delete;

    // Publishes the instance; Start hides the box.
    void Awake();
    void Start();

    // A ready text, or the description of a result code. A second tip replaces the first.
    void ShowClubTipsPanel(const std::string& text);
    void ShowClubTipsPanel(int32_t code);
    // A reply's "info"."desc": its code's description; a text that is no number shows the
    // description of no member ("UNKNOWN").
    void ShowResultCode(const std::string& desc);
    // Hides the box; the founding tip asks for the new guild's information (1001), the
    // admission-rule and position successes close the panels they came from.
    void OnBtn_CloseClubTipsClick();

    const std::string& Text() const { return m_Text; }

    // The founding success, which no code carries.
    static constexpr const char* kCreatSuccess = "恭喜您！创建公会成功！";

private:
    IClubTipsView& m_View;
    std::string m_Text;
};

// Shows a tip through the live tip box; without one the tip is logged as lost.
void ShowClubTip(const std::string& text);
void ShowClubTipCode(const std::string& desc);
