#pragma once
// Videos of remarkable main-game rounds: a video is the text of a round's result (102) with the
// time it arrived. Every real round is held as the last round; a round with a large enough
// group of one piece type is stored (encrypted preferences, under a key derived from its
// lengths) and its key put at the front of the player's list. The video mode replays own or
// public videos on the board and, when it ends, puts back the board's brick counter and the
// player's real scores that the replays overwrote. An own video can be uploaded with a title
// (184) when it is a complete round result.
//
// Plain code behind `IRoundVideosView` and `IVideoStore`; the main game's controller lends its
// board through `RoundVideosServices` and runs the replay's wait (Update). Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where videos and the key list are kept: the encrypted preferences in the game.
class IVideoStore
{
public:
    [[nodiscard]] virtual bool HasKey(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

protected:
    ~IVideoStore() = default;
};

// The encrypted preferences (SaveDate).
class EncryptedVideoStore final : public IVideoStore
{
public:
    [[nodiscard]] bool HasKey(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
};

class IRoundVideosView
{
public:
    // The video panel: opened, its first tab on and its second page hidden.
    virtual void OpenVideoPanel() = 0;
    virtual void ShowNewVideoMark(bool shown) = 0;
    [[nodiscard]] virtual bool IsNewVideoMarkShown() const = 0;
    // The upload form and its title input.
    virtual std::string UploadTitle() const = 0;
    virtual void ShowUploadForm(bool shown) = 0;
    // The tip panel without its confirm button, closed after `seconds`.
    virtual void ShowTextTip(const std::string& text, float seconds) = 0;

protected:
    ~IRoundVideosView() = default;
};

// The main game's board as the replays use it. Empty ones do nothing.
struct RoundVideosServices
{
    // Throws the pieces on the board out, flies the open group balances off and ends a showing
    // slot win.
    std::function<void()> throwOutBoard;
    // Hides the winning score, resets the play-out counters, clears the board (and, ending the
    // video mode, hides the slot display and clears the slot win).
    std::function<void()> clearBoard;
    // Redraws the brick counter from GameClass::f_brickArray.
    std::function<void()> showBricks;
    // Redraws the level's plaque and tab from GameClass::int_level.
    std::function<void()> showLevel;
    // Redraws the score labels from the player's record.
    std::function<void()> showScores;
    // Hands a round result text to the main game's handler as 102.
    std::function<void(const std::string& text)> playRound;
};

class RoundVideos
{
public:
    // The replay waits this long after throwing the old board out (seconds).
    static constexpr float kReplayDelay = 1.0f;
    // A round result's '%' fields, the upload's check.
    static constexpr size_t kRoundFields = 18;

    RoundVideos(IRoundVideosView& view, IVideoStore& store, RoundVideosServices services);

    // Scene start (and each recording): the account's key list from the store, also joined into
    // GameClass::str_Game_VedioKey.
    void LoadKeyList();
    // One group of a newly received round: stores the round when the group is large enough.
    void VedioData(const std::string& groupType, const std::string& PieceAccount);
    void SetVedioData();

    // The video button: the video mode starts; the brick counter and the scores are kept.
    void OnBtn_VedioGameClick();
    // Replays a recorded round result ('%' separators).
    void PlayVedio(const std::string& ss);
    // The video panel's close: the board, the brick counter, the level and the real scores come
    // back.
    void CloseVedioPanel();
    // The player's total as a points reply gave it during the video mode: the mode's end brings
    // it back in place of the one kept at its start. Outside the mode it does nothing.
    void KeepTotalScore(const std::string& total);
    // A real round's reply (not a replay) has been read during the video mode: its scores, bricks
    // and level are what the mode's end brings back. Outside the mode it does nothing.
    void KeepRealRound();
    void OnBtn_UpClick();
    void OnBtn_CloseUpLoadingClick();
    // The replay's wait.
    void Update(float deltaTime);

    [[nodiscard]] bool isPlayVedio() const { return m_PlayVedio; }
    const std::vector<std::string>& VedioKeyList() const { return m_KeyList; }

    // The smallest group that stores a round for a group type; 0: never.
    static int32_t PiecesNeeded(const std::string& groupType);

private:
    std::string AccountKey() const;
    // The player's own bricks, level and scores, as the mode's end brings them back.
    void KeepPlayersState();

    IRoundVideosView& m_View;
    IVideoStore& m_Store;
    RoundVideosServices m_Services;
    std::vector<std::string> m_KeyList;
    bool m_PlayVedio = false;
    std::vector<float> f_brickBeforeVedio;
    // The player's scores when the video mode started, in the order of the record's list.
    std::vector<std::string> m_ScoresBeforeVedio;
    // The level the board stood at when the video mode started (a replay shows its own).
    int32_t m_LevelBeforeVedio = 0;
    double m_Clock = 0;
    double m_ReplayAt = -1;
    std::string m_ReplayText;
};
