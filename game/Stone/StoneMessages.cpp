#include "game/Stone/StoneController.h"
#include "game/Stone/StoneFields.h"

#include "game/Net/AwaitedReplies.h"

#include "base/Utilities/Log.h"

#include <optional>

namespace
{
// Fields are read in order; a missing one ends the handling, keeping what came before.
bool Has(const std::vector<std::string>& fields, size_t index)
{
    return index < fields.size();
}
} // namespace

void StoneController_Phone::OnStoneExit(const std::vector<std::string>&)
{
    if (m_Services.finishLevel)
        m_Services.finishLevel("Stone_Phone");
    LoadScene("2_Hall");
}

void StoneController_Phone::OnArenaCreate(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
    {
        if (Has(fields, 3))
            RaiseTip(fields[3]);
        return;
    }
    // The arena stands; a player who went to another tab meanwhile finds it there.
    if (!PanelReplyAwaited("an arena set-up") || !StillOnPanel(0, "an arena set-up"))
        return;
    StoneClass::int_panelID = 1;
    StoneClass::ischangePanel = true;
    m_ErrorCause = "-1";
}

void StoneController_Phone::OnArenaPassword(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
    {
        stoneClass.f_publicTime = 0;
        stoneClass.isLoginArenaWrong = true;
    }
    else if (fields[2] == "1" && PanelReplyAwaited("an arena password's acceptance"))
    {
        // The prompt given up while its password was on its way: the player stays where he
        // went (the arena is entered afresh from the list).
        if (!StillOnPanel(3, "an arena password's acceptance"))
            return;
        // The prompt on screen opened afresh after this password went out (for this arena or
        // another): it waits for a password of its own.
        if (m_PasswordArena != StoneClass::str_loginID)
        {
            WarningString("StoneController_Phone: an arena password's acceptance for a prompt given "
                          "up; dropped");
            return;
        }
        LogString("登录擂台成功");
        StoneClass::int_panelID = 4;
        StoneClass::ischangePanel = true;
    }
}

void StoneController_Phone::OnArenaChallenge(const std::vector<std::string>& fields)
{
    if (!Has(fields, 6) ||
        (ChallengeRefusalTip(fields[2]).empty() && !PanelReplyAwaited("a challenge result")))
        return;
    StoneClass::str_betResult = fields[2];
    StoneClass::str_ArenaGesture = fields[3];
    StoneClass::str_ChallengeGesture = fields[4];
    StoneClass::str_betScore = fields[5];
    StoneClass::str_Fee = fields[6];
    const std::string tip = ChallengeRefusalTip(fields[2]);
    if (!tip.empty())
    {
        RaiseTip(tip);
        stoneClass.f_publicTime = 0;
    }
    if (!stoneClass.isshowTip)
    {
        LogString("进入挑战结果界面 ");
        StoneClass::int_panelID = 5;
        StoneClass::ischangePanel = true;
    }
}

bool StoneController_Phone::PanelReplyAwaited(const char* what) const
{
    if (!m_ReplyAwaited)
        WarningString(std::string("StoneController_Phone: ") + what + " that no request waits for; dropped");
    return m_ReplyAwaited;
}

// Whether the panel the request was made on is still the player's, no other one chosen since.
bool StoneController_Phone::StillOnPanel(int32_t panel, const char* what) const
{
    if (PanelShown(panel) && (!StoneClass::ischangePanel || StoneClass::int_panelID == panel))
        return true;
    WarningString(std::string("StoneController_Phone: ") + what + " after its panel was left; dropped");
    return false;
}

// Whether a list reply is the answer to a request still waited for while its page shows; it
// answers that request either way.
bool StoneController_Phone::ListAwaited(int32_t& out, int32_t page, const char* what)
{
    if (!TakeAwaitedReply(out, "StoneController_Phone", what))
        return false;
    if (PanelShown(page))
        return true;
    WarningString(std::string("StoneController_Phone: ") + what + " for a page no longer shown; dropped");
    return false;
}

void StoneController_Phone::OnArenaList(const std::vector<std::string>& fields)
{
    if (!ListAwaited(m_ListsOut, 2, "an arena list"))
        return;
    StoneClass::int_currentPage = 0;
    SceneState::Rows list;
    for (size_t i = 2; i < fields.size(); ++i)
        list.push_back(SplitStoneFields(fields[i], ','));
    StoneClass::str_listData = std::move(list);
    // An empty list is shown too: the page empties rather than keep arenas that are gone.
    stoneClass.isshowArenaList = true;
}

void StoneController_Phone::OnMyArenas(const std::vector<std::string>& fields)
{
    if (!ListAwaited(m_OwnListsOut, 7, "an own-arena list") || !Has(fields, 2))
        return;
    StoneClass::str_MyArenaData = SplitStoneFields(fields[2], '#');
    StoneClass::int_panelID = 7;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnPoints(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    const std::optional<int64_t> points = ParseStoneNumber(fields[2]);
    if (!points)
        return;
    StoneClass::int_currentTotalScore = *points;
    if (m_Services.clubDolePoints)
        m_Services.clubDolePoints(std::to_string(*points));
    stoneClass.issetCurrentTotalScore = true;
}

void StoneController_Phone::OnLoudSpeakerBroadcast(const std::vector<std::string>& fields)
{
    if (!Has(fields, 3))
        return;
    if (Has(fields, 4))
        m_LoudSpeakerColor = fields[4];
    if (Has(fields, 5))
        m_LoudSpeakerType = fields[5];
    if (Has(fields, 6))
        m_LoudSpeakerVip = fields[6];
    LoudSpeakerList_StrStone.push_back({fields[3], m_LoudSpeakerColor, m_LoudSpeakerType, m_LoudSpeakerVip});
}

void StoneController_Phone::OnLoggedInElsewhere(const std::vector<std::string>&)
{
    // The notice is the player's only way out: the tip showing ends, and no short tip's
    // pass rewrites or hides the box after it.
    // Above a window open over the game (the strongbox's), as the lost connection's tip.
    if (!m_SignedInElsewhere)
        m_View.RaiseTip();
    m_SignedInElsewhere = true;
    stoneClass.isshowTip = false;
    stoneClass.isLoginArenaWrong = false;
    stoneClass.f_publicTime = 0;
    m_View.ShowTip("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", true);
}

std::string StoneController_Phone::ChallengeRefusalTip(const std::string& result)
{
    if (result == "4")
        return "7";
    if (result == "6")
        return "8";
    if (result == "7")
        return "9";
    if (result == "8")
        return "14";
    if (result == "9")
        return "15";
    if (result == "10")
        return "12";
    return {};
}
