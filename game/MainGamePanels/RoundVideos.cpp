#include "game/MainGamePanels/RoundVideos.h"

#include "game/Framework/SaveDate.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
// The player's scores that a round result (a replayed one too) writes.
std::vector<std::string*> ReplayedScores()
{
    return {&UserInfo::str_Game_lastTotalScore(),    &UserInfo::str_Game_lastTodayScore(),
            &UserInfo::str_Game_lastSlotScore(),     &UserInfo::str_Game_currentTotalScore(),
            &UserInfo::str_Game_currentTodayScore(), &UserInfo::str_Search_lastTotalScore(),
            &UserInfo::str_Search_lastTodayScore(),  &UserInfo::str_Search_lastSlotScore()};
}

// GameClass::str_Game_VedioKey: every key followed by '&'.
void JoinKeyList(const std::vector<std::string>& keys)
{
    GameClass::str_Game_VedioKey.clear();
    for (const std::string& each : keys)
        GameClass::str_Game_VedioKey += each + "&";
}

void CallIfSet(const std::function<void()>& service)
{
    if (service)
        service();
}
} // namespace

bool EncryptedVideoStore::HasKey(const std::string& key)
{
    return SaveDate::HasKey(key);
}

std::string EncryptedVideoStore::GetString(const std::string& key)
{
    std::string value;
    (void)SaveDate::GetString(key, value);
    return value;
}

void EncryptedVideoStore::SetString(const std::string& key, const std::string& value)
{
    (void)SaveDate::SetString(key, value);
}

RoundVideos::RoundVideos(IRoundVideosView& view, IVideoStore& store, RoundVideosServices services)
    : m_View(view), m_Store(store), m_Services(std::move(services))
{
}

std::string RoundVideos::AccountKey() const
{
    return UserInfo::str_lastUserAccount() + "MyVedioKey";
}

void RoundVideos::LoadKeyList()
{
    m_KeyList = LobbyText::SplitNonEmpty(m_Store.GetString(AccountKey()), '&');
    // The joined list that a recording writes back is this account's: a text left from another
    // account or from before the process started would replace the account's list.
    JoinKeyList(m_KeyList);
}

int32_t RoundVideos::PiecesNeeded(const std::string& groupType)
{
    static const std::pair<const char*, int32_t> kThresholds[] = {
        {"1", 13}, {"22", 13}, {"2", 11},  {"13", 11}, {"24", 11}, {"3", 10}, {"14", 10}, {"4", 9},
        {"25", 9}, {"5", 7},   {"11", 14}, {"12", 12}, {"23", 12}, {"15", 8}, {"21", 15},
    };
    for (const auto& [type, pieces] : kThresholds)
        if (groupType == type)
            return pieces;
    return 0;
}

void RoundVideos::VedioData(const std::string& groupType, const std::string& PieceAccount)
{
    const int32_t needed = PiecesNeeded(groupType);
    if (needed > 0 && LobbyText::ParseNumber<int32_t>(PieceAccount).value_or(0) >= needed)
        SetVedioData();
}

void RoundVideos::SetVedioData()
{
    const std::string& key = GameClass::str_Game_DataBy102Key;
    if (key.empty())
        return;
    // The list as stored: a video deleted from the panel since the scene started stays deleted.
    LoadKeyList();
    if (!m_Store.HasKey(key))
    {
        m_Store.SetString(key, GameClass::str_Game_DataBy102Value);
        m_KeyList.insert(m_KeyList.begin(), key);
        JoinKeyList(m_KeyList);
    }
    m_Store.SetString(AccountKey(), GameClass::str_Game_VedioKey);
}

void RoundVideos::OnBtn_VedioGameClick()
{
    m_View.OpenVideoPanel();
    if (m_View.IsNewVideoMarkShown())
        m_View.ShowNewVideoMark(false);
    // A second press while the mode is on keeps what was saved when it started.
    if (m_PlayVedio)
        return;
    m_PlayVedio = true;
    KeepPlayersState();
}

void RoundVideos::KeepPlayersState()
{
    f_brickBeforeVedio = GameClass::f_brickArray;
    f_brickBeforeVedio.resize(3);
    m_LevelBeforeVedio = GameClass::int_level;
    m_ScoresBeforeVedio.clear();
    for (const std::string* score : ReplayedScores())
        m_ScoresBeforeVedio.push_back(*score);
}

void RoundVideos::KeepRealRound()
{
    if (m_PlayVedio)
        KeepPlayersState();
}

void RoundVideos::PlayVedio(const std::string& ss)
{
    CallIfSet(m_Services.throwOutBoard);
    m_ReplayText = ss;
    m_ReplayAt = m_Clock + kReplayDelay;
}

void RoundVideos::Update(float deltaTime)
{
    m_Clock += deltaTime;
    if (m_ReplayAt < 0 || m_Clock < m_ReplayAt)
        return;
    m_ReplayAt = -1;
    CallIfSet(m_Services.clearBoard);
    if (m_Services.playRound)
        m_Services.playRound(m_ReplayText);
}

void RoundVideos::CloseVedioPanel()
{
    // A replay still waiting to start is dropped with the mode.
    m_ReplayAt = -1;
    CallIfSet(m_Services.clearBoard);
    if (m_PlayVedio)
    {
        GameClass::f_brickArray = f_brickBeforeVedio;
        GameClass::int_level = m_LevelBeforeVedio;
        const std::vector<std::string*> scores = ReplayedScores();
        for (size_t i = 0; i < scores.size() && i < m_ScoresBeforeVedio.size(); ++i)
            *scores[i] = m_ScoresBeforeVedio[i];
    }
    CallIfSet(m_Services.showBricks);
    CallIfSet(m_Services.showLevel);
    CallIfSet(m_Services.showScores);
    m_PlayVedio = false;
    GameClass::isShowPlay = false;
}

void RoundVideos::KeepTotalScore(const std::string& total)
{
    // The kept list's first entry is the last total score (ReplayedScores' order).
    if (m_PlayVedio && !m_ScoresBeforeVedio.empty())
        m_ScoresBeforeVedio[0] = total;
}

void RoundVideos::OnBtn_UpClick()
{
    const std::string title = m_View.UploadTitle();
    // A title of blanks alone would list the video without one.
    if (LobbyText::IsBlank(title))
    {
        m_View.ShowTextTip("标题不能为空", 2);
        return;
    }
    const std::vector<std::string> entries = LobbyText::SplitNonEmpty(GameClass::str_Game_UpDataBy102, '&');
    if (entries.size() == kRoundFields)
    {
        (void)JsonEvent::getInstance().SendJsonMsg("VedioTitle", "VedioCode", title,
                                                   GameClass::str_Game_UpDataBy102, MsgID::VideoUpload);
        return;
    }
    LogString("video upload: " + std::to_string(entries.size()) + " entries");
    m_View.ShowTextTip("视频格式出错,\n\r请选择其他视频上传", 2);
}

void RoundVideos::OnBtn_CloseUpLoadingClick()
{
    m_View.ShowUploadForm(false);
}
