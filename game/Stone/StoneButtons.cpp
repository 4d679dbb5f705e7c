#include "game/Stone/StoneController.h"
#include "game/Stone/StoneFields.h"

#include "base/Utilities/Log.h"
#include "game/Client/ListRows.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"

#include <charconv>
#include <limits>
#include <optional>

namespace
{
std::string ReplaceCommas(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == ',')
            out += "\xEF\xBC\x8C"; // U+FF0C, the full-width comma: ',' separates the server's fields
        else
            out += c;
    }
    return out;
}

// Characters of UTF-8 `text`: the bytes that do not continue a sequence.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}
} // namespace

void StoneController_Phone::OnToggle_ArenaClick()
{
    m_View.SetArenaName({});
    m_View.SetArenaPassword({});
    getsture_ArenaChoice();
    m_ListsOut = m_OwnListsOut = 0;
    StoneClass::int_panelID = 0;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnToggle_ChallengeClick()
{
    RefreshList();
}

void StoneController_Phone::OnBtn_RefreshListClick()
{
    RefreshList();
}

void StoneController_Phone::OnBtn_Cancel_ArenaPasswordClick()
{
    RefreshList();
}

void StoneController_Phone::OnBtn_MyArenaClick()
{
    m_View.SelectChallengeTab();
    RefreshList();
}

void StoneController_Phone::OnToggle_MyArenaClick()
{
    HideAllPanels();
    SetPanel(7, true);
    m_ListsOut = 0;
    (void)JsonEvent::SendJsonMsg(MsgID::MyArenas);
    ++m_OwnListsOut;
}

void StoneController_Phone::OnBtn_CloseStoneClick()
{
    if (m_ExitAsked)
        return;
    m_ExitAsked = JsonEvent::SendJsonMsg(MsgID::StoneExit);
    m_ExitWait.Restart();
}

void StoneController_Phone::OnBtn_CountClick(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= HallClass::str_BetCount.size())
        return;
    const std::optional<int64_t> stake = ParseStoneNumber(m_View.Stake());
    const std::optional<int64_t> step = ParseStoneNumber(HallClass::str_BetCount[static_cast<size_t>(index)]);
    if (!stake || !step)
        return;
    // At the top of the figure's range the stake stays there; the points then cap it.
    int64_t raised = 0;
    if (__builtin_add_overflow(*stake, *step, &raised))
        raised = *step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    LogString("!!!!!!!!!!___" + std::to_string(raised) + "___Btn_Count" + std::to_string(index));
    m_View.SetStake(std::to_string(raised));
    ChangeInputCount();
}

// The stake is at most the player's points.
void StoneController_Phone::ChangeInputCount()
{
    const std::string text = m_View.Stake();
    int64_t stake = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stake);
    const std::optional<int64_t> points = ParseStoneNumber(UserInfo::str_Hall_totalScore());
    if (error == std::errc() && end == text.data() + text.size() && points && stake > *points)
        m_View.SetStake(UserInfo::str_Hall_totalScore());
}

void StoneController_Phone::OnBtn_ArenaSureClick()
{
    const std::string name = m_View.ArenaName();
    const std::string password = m_View.ArenaPassword();
    if (name.empty())
        return RaiseTip("0");
    if (StoneClass::int_GestureChoice == -1)
        return RaiseTip("5");
    if (!password.empty() && CharacterCount(password) < 4)
        return RaiseTip("20");
    const std::string sentName = ReplaceCommas(name);
    const std::string sentPassword = ReplaceCommas(password);
    m_View.SetArenaName(sentName);
    m_View.SetArenaPassword(sentPassword);
    AskArena(MsgID::ArenaCreate, {"ArenaName", "GestureChoice", "ArenaScore", "ArenaPassword"},
             {sentName, std::to_string(StoneClass::int_GestureChoice), m_View.Stake(), sentPassword});
}

void StoneController_Phone::AskArena(MsgID id, const std::vector<std::string>& names,
                                     const std::vector<std::string>& values)
{
    if (m_ArenaAsked)
        return;
    if (JsonEvent::getInstance().SendJsonMsg(names, values, id))
        m_ArenaAsked = id;
}

void StoneController_Phone::OnChallengeButtonClick(int32_t row)
{
    const std::string before = StoneClass::str_loginID;
    // The list's own control picks the arena and the panel it leads to.
    Arena_ChallengeController_Phone control;
    control.int_type = 1;
    control.int_index = row;
    control.OnClick();
    // A password belongs to the arena it was typed for: another arena starts without one.
    if (StoneClass::str_loginID != before)
    {
        StoneClass::str_loginPW.clear();
        m_PasswordArena.clear();
    }
}

void StoneController_Phone::OnBtn_Sure_ArenaPasswordClick()
{
    if (m_ArenaAsked)
    {
        // The password of a prompt given up is still on its way, and no answer can be told from
        // another: this prompt's goes out once that one's answer has come.
        m_PasswordHeldBack =
            *m_ArenaAsked == MsgID::ArenaPassword && m_PasswordArena != StoneClass::str_loginID;
        return;
    }
    StoneClass::str_loginPW = m_View.ChallengePassword();
    m_PasswordArena = StoneClass::str_loginID;
    AskArena(MsgID::ArenaPassword, {"LoginID", "LoginPW"},
             {StoneClass::str_loginID, StoneClass::str_loginPW});
}

void StoneController_Phone::OnBtn_CancelChallengeClick()
{
    StoneClass::int_panelID = 2;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnBtn_ChallengeSureClick()
{
    const std::string password =
        m_PasswordArena == StoneClass::str_loginID ? StoneClass::str_loginPW : std::string();
    AskArena(MsgID::ArenaChallenge, {"LoginID", "LoginPW", "GestureChoice"},
             {StoneClass::str_loginID, password, std::to_string(StoneClass::int_GestureChoice)});
}

void StoneController_Phone::OnBtn_FirstPageClick()
{
    GoToPage(0);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_PageUpeClick()
{
    if (StoneClass::int_currentPage > 0)
        GoToPage(StoneClass::int_currentPage - 1);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_PageDownClick()
{
    if (StoneClass::str_listData.empty())
        return;
    StoneClass::int_totalPage = PageCount(StoneClass::str_listData.size());
    if (StoneClass::int_currentPage < StoneClass::int_totalPage - 1)
        GoToPage(StoneClass::int_currentPage + 1);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_EndPageClick()
{
    if (StoneClass::str_listData.empty())
        return;
    StoneClass::int_totalPage = PageCount(StoneClass::str_listData.size());
    GoToPage(StoneClass::int_totalPage - 1);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_Back5Click()
{
    StoneClass::int_currentPage = 0;
    PageLabelsAndButtons();
    RefreshList();
}

void StoneController_Phone::OnBtn_Back6Click()
{
    SetPanel(6, false);
    SetPanel(2, true);
    StoneClass::int_panelID = 2;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnBtn_TipsSureClick()
{
    LoginClass::isclearEdit() = true;
    if (m_Services.failLevel)
        m_Services.failLevel("5_Stone");
    LoadScene("1_Login");
    if (m_Services.closeAllWindows)
        m_Services.closeAllWindows();
}

void StoneController_Phone::OnBtn_MyBankClick()
{
    if (m_Services.openBank)
        m_Services.openBank();
}

void StoneController_Phone::OnBtn_ClubDoleClick()
{
    LogString("Btn_ClubDole click!");
    const std::optional<int64_t> club = ParseStoneNumber(ClubClass::str_ClubMsgRet);
    // No guild (or no answer about one yet): the fund is not the player's.
    if (!club || *club <= 0)
    {
        RaiseTip("1001");
        stoneClass.f_publicTime = 0;
        return;
    }
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    if (m_Services.openClubDole)
        m_Services.openClubDole();
}

void StoneController_Phone::RegexPassword(const std::string& _password)
{
    bool digit = false;
    bool letter = false;
    bool symbol = false;
    for (size_t i = 0; i < _password.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(_password[i]);
        const bool isDigit = c >= '0' && c <= '9';
        const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        digit = digit || isDigit;
        letter = letter || isLetter;
        // A character that is neither letter nor digit right after a printable one.
        if (i > 0 && !isDigit && !isLetter)
        {
            const unsigned char before = static_cast<unsigned char>(_password[i - 1]);
            symbol = symbol || (before >= 0x21 && before <= 0x7E);
        }
    }
    if (digit || letter)
        m_View.SetPasswordHint("密码强度：弱", {1, 0, 0});
    if (digit && letter)
        m_View.SetPasswordHint("密码强度：中", {1, 1, 0});
    if (digit && letter && symbol)
        m_View.SetPasswordHint("密码强度：强", {0, 1, 0});
    if (_password.empty())
        m_View.SetPasswordHint("需加密请填写密码", {1, 1, 1});
}
