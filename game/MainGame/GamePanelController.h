#pragma once
// The main game's scene "3_TAVO": one behaviour owns every widget of the scene, takes the
// server's messages while the scene runs, and plays each round out on the board.
//
// A round: the bet (OnPayPress) throws the old board out and locks the controls; the round
// request (MainID 102, "Count" and "Line") goes out at once on the scene's first bet and
// after the board has flown apart on later ones (OnSplitEnd). The reply stores its fields into
// the shared records and raises isnewRound; the play loop (MyUpdate, one pass a frame) builds
// the board, and delayed calls by name clear its groups turn by turn, refill it and settle the
// round (ShowRoundBallance), which unlocks the controls, bets again under auto play, shows the
// slot win or enters the bonus scene "4_VUZA" 2 s later.
//
// The board's rules (its texts, the order pieces fall in, what a clear lowers) are the plain
// RoundBoard's; the piece objects follow it. Main thread only.

#include "base/Utilities/Expected.h"
#include "game/MainGame/GameElements.h"
#include "game/MainGame/GameTips.h"
#include "game/Net/LoudSpeakerText.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class GamePanelController_Phone : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(GamePanelController_Phone, ZemraEngine::MonoBehaviour)
public:
    // The live controller; null while no main game runs. Kept in the main game's running state.
    static GamePanelController_Phone*& gamepanelcontroller();
    // The scene's level in the analytics reports (started on entry, finished or failed on leaving).
    static constexpr const char* kAnalyticsLevel = "Game_Phone";
    // Seconds a round request waits for its reply before the round is given up.
    static constexpr float kRoundReplyTimeOut = 15.0f;
    // What the player is told when a round's request is given up.
    static constexpr const char* kRoundGivenUpNotice = "网络连接出错！";

    // The widgets by GameElement, found in Awake.
    zrt::Array<ZemraEngine::GameObject*>* m_Elements = nullptr;
    GameClass gameClass;
    // The 12 panels set-up hides.
    zrt::List<ZemraEngine::GameObject*>* PanelList = nullptr;
    zrt::List<ZemraEngine::GameObject*>* pieceList = nullptr;
    zrt::List<ZemraEngine::GameObject*>* aniList = nullptr;
    zrt::List<ZemraEngine::GameObject*>* groupBallanceList = nullptr;
    // The pieces of the round by their board number (creation order), cleared ones included.
    zrt::List<ZemraEngine::GameObject*>* m_PieceById = nullptr;
    int32_t int_NewBitID = 1;
    zrt::String* str_NewBit_102 = nullptr;
    // The widgets were all found: the scene is the main game's.
    bool m_Ready = false;
    // The account was signed in elsewhere (10002): its notice holds the tip panel until its
    // confirm button leaves for the login.
    bool m_SignedInElsewhere = false;
    // The notice that the round's reply did not come shows, and no tip replaced it since: the
    // reply that comes after all closes it as it plays.
    bool m_RoundGivenUpNoticeShown = false;
    // The free points' receipt is out: a second press before its reply claims nothing more.
    bool m_TaskReceiveAsked = false;
    // The settled round's scores still count up to its reply's figures.
    bool m_ScoresCountingUp = false;
    // The guide's bet button as a refusal for want of points found it: its tip takes the button,
    // and its confirm gives the guide's step back rather than the whole game's controls.
    bool m_GuideBetBeforeRefusal = false;
    // A video's round is being handed to the message handler.
    bool m_PlayingRecording = false;

    ZemraEngine::GameObject* UI(GameElement element) const;

    void Awake();
    void Start();
    void OnDestroy();

    // Scene set-up.
    void GameUI_InitScene();
    void Game_AddButtonEnvent();
    void Game_InitSet();
    void Show_Go_Label_Line();
    void GameBtnCancelDisPlay();
    void GameBtnDisPlay();
    void isshowPropsBtn();
    void isTrusteeship();
    void isPlay_Music_Sound();

    // Bets, lines and the round request.
    void OnBtn_AddcountClick(ZemraEngine::GameObject* go);
    void OnBtn_MinuscountClick(ZemraEngine::GameObject* go);
    void OnBtn_AddlineClick(ZemraEngine::GameObject* go);
    void OnBtn_MinuslineClick(ZemraEngine::GameObject* go);
    void OnToggle_CountClick(ZemraEngine::GameObject* go);
    // The bet button: a bet while the button is enabled.
    void OnBtn_MakeSureClick(ZemraEngine::GameObject* go);
    // The tip panel's confirm button: what the open tip's code asks (the shop after a refused
    // bet, the points refresh after a payment, the purchase confirm), then closes the panel;
    // other codes lead back to the login.
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
    void ControllerCount();
    void OnPayPress();
    void OnSplitEnd();
    zrt::Enumerator DestroyInstruction();
    // The super bets for a player at or above the hall's threshold, else the notice that names it.
    void ShowSuperBetGate();
    // The round request had no reply in time: the round is given up, the controls come back.
    void RoundReplyTimeOut();

    // The play cycle.
    zrt::Enumerator MyUpdate();
    void NewGroup();
    void FallBallance();
    void DiggerFallBallance();
    // Fails, saying why, when no round runs, the round's texts do not make a board (the board
    // logs what is wrong with them) or a piece type has no template; nothing is left scheduled.
    Status CreateAndShow(const std::string& initStr, const std::string& supplimentStr);
    void ShowUpFall();
    void FallSoundStop();

    // Clearing and settlement.
    void ShowGroupExplosion();
    void ShowDiggerExplosion();
    void ShowGroupBallance();
    void DeleteAnimation();
    void DeleteDiggerAni();
    void ShowRoundBallance();
    void OnSlotEnd();
    void StopSlotEnd();
    // The slot panel's touch: StopSlotEnd.
    void OnGo_SlotClick(ZemraEngine::GameObject* go);
    void UpdateCurrentScore();
    void UpdateLastScore();
    void UpdatePropsAmount();
    zrt::Enumerator UpdateCurrentToday_TotalScore();
    zrt::Enumerator EnterSearch();
    void ShowSpit();
    void ClearList();
    void ShowLevel();
    void ShowBrick();

    // Tips by code (GameTips.h): the panel shows the code's text at once and from then on one
    // pass a frame, and closes after the code's time, counted from this call in place of the
    // tip showing. `showSure` shows the confirm button; `keepTime` keeps the clock of the tip
    // showing (the same notice raised again).
    void StartTip(const std::string& code, bool showSure, bool keepTime = false);
    zrt::Enumerator ShowTip();
    // The game connection is gone: tip "3".
    void TestConnection();
    // An administrator's message to the player: tip "7" for 8 s ("player invaild" and an empty
    // message are ignored).
    void OnAdminMessage(zrt::String* message);
    // A payment's failure told in the tip panel, without its confirm button and outside the
    // tips by code; CloseTips hides the panel 3 s later. Nothing in the game calls it.
    static constexpr float kCloseTipsSeconds = 3.0f;
    void ShowPayError(zrt::String* str);
    void CloseTips();

    // The video mode (GameVedioMode.cpp): the video button opens the video panel and keeps the
    // brick counter; the panel's close ends the mode and restores it.
    void OnBtn_VedioGameClick(ZemraEngine::GameObject* go);
    void CloseVedioPanel();
    void SetVedioPanelHooks();
    void SetBindingPanelHooks();

    // The panels beside the board (GameSidePanels.cpp, over game/MainGamePanels): the ranklist
    // and jackpot, the loudspeaker bar and the lucky card, the round videos' recording, replays
    // and upload. They live while the controller does.
    void CreateSidePanels();
    void DestroySidePanels();
    // The play loop's pass over them: rows after a 170, a replay the video panel asked for, a
    // queued broadcast, and their clocks.
    void SidePanelsStep(float deltaTime);
    // The loop's step after a 172.
    void ShowReceiveResult();
    // Tip "50" (yesterday's award received) has closed.
    void OnReceivedTipClosed();
    // A newly received round's groups, each offered to the recording rule.
    void RecordRoundGroups();
    // The player's own line held for this settlement may show.
    void OnRoundSettledForLoudSpeaker();
    // Where the message handler queues the broadcasts' texts (null without the panels).
    std::deque<LoudSpeakerText>* LoudSpeakerQueue();
    // The account's stored videos' keys.
    void LoadVedioKeyList();
    // A points reply (113) has been read: while a video plays, its total is the one the video
    // mode's end brings back; while a round plays, the one its settlement counts up to. The super
    // bets follow it (a purchase or a deposit made in the game).
    void PointsArrived();
    // A round reply has been read: one from the server (not a video's replay) that comes while a
    // video plays holds the scores and bricks the video mode's end brings back.
    void KeepRoundThroughVideo();
    void OnBtn_RanklistClick(ZemraEngine::GameObject* go);
    void OnToggle_RanklistClick(ZemraEngine::GameObject* go);
    void OnToggle_AwardFixedClick(ZemraEngine::GameObject* go);
    void OnToggle_JackPotClick(ZemraEngine::GameObject* go);
    void OnBtn_ReceiveClick(ZemraEngine::GameObject* go);
    void OnRanklistBtn_PayClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseRanklistClick(ZemraEngine::GameObject* go);
    void OnBtn_LoudSpeakerClick(ZemraEngine::GameObject* go);
    void OnBtn_LuckyClick(ZemraEngine::GameObject* go);
    void OnBtn_LoudSpeakerCancelClick(ZemraEngine::GameObject* go);
    void OnBtn_LuckyCancelClick(ZemraEngine::GameObject* go);
    void OnBtn_LoudSpeakerSureClick(ZemraEngine::GameObject* go);
    void OnBtn_LuckySureClick(ZemraEngine::GameObject* go);
    void OnLoudSpeakerBgClick(ZemraEngine::GameObject* go);
    void OnBtn_UpClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseUpLoadingClick(ZemraEngine::GameObject* go);
    // Hides the tip panel (a timed tip without its confirm button).
    void CloseTipPanel();

    // The main game's own controls (GameControls.cpp).
    void OnBtn_TrusteeshipClick(ZemraEngine::GameObject* go);
    void OnBtn_TrusteeshipCancelClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseTrusteeshipClick(ZemraEngine::GameObject* go);
    void OnBtn_SuperBetClick(ZemraEngine::GameObject* go);
    void OnBtn_SuperBetSpriteClick(ZemraEngine::GameObject* go);
    zrt::Enumerator MoveLeft_SuperBet();
    zrt::Enumerator MoveRight_SuperBet();
    void OnBtn_SettingClick(ZemraEngine::GameObject* go);
    void OnToggle_MusicClick(ZemraEngine::GameObject* go);
    void OnToggle_SoundClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseSettingClick(ZemraEngine::GameObject* go);
    void OnBtn_HelpGameClick(ZemraEngine::GameObject* go);
    void OnToogle_IntroduceClick(ZemraEngine::GameObject* go);
    void OnToggle_ExplainClick(ZemraEngine::GameObject* go);
    void OnBtn_PageDownClick(ZemraEngine::GameObject* go);
    void OnBtn_PageUpClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseHelpClick(ZemraEngine::GameObject* go);
    void OnBtn_SoltHelpClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseSlotHelpClick(ZemraEngine::GameObject* go);
    void OnBtn_ExitGameClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseExitClick(ZemraEngine::GameObject* go);
    void OnBtn_KeepExitClick(ZemraEngine::GameObject* go);
    void OnBtn_GiveUpExitClick(ZemraEngine::GameObject* go);
    void OnBtn_ExitCancelClick(ZemraEngine::GameObject* go);
    void OnThumb_SurePress(ZemraEngine::GameObject* go, bool pressed);
    // A press on the give-up bar beside its thumb moves the slider but never gives up: let go,
    // the slider rests at its start again.
    void OnSlider_ExitDragFinished();
    void OnBtn_ExitSureClick(ZemraEngine::GameObject* go);
    void OnBtn_BackHallClick(ZemraEngine::GameObject* go);
    // The props shop at its points page (the ranklist's pay button too) or at its props page,
    // with the player's points before this session's winnings.
    void OnBtn_PropsGameClick(ZemraEngine::GameObject* go);
    void OnBtn_ShopGameClick(ZemraEngine::GameObject* go);
    // The strongbox's draw panel beside this scene's windows.
    void OnBtn_MyBankClick(ZemraEngine::GameObject* go);
    // The guild's relief fund with the screen's total points; tip "1001" without a guild.
    void OnBtn_ClubDoleClick(ZemraEngine::GameObject* go);
    void OnBtn_TaskGameClick(ZemraEngine::GameObject* go);
    void OnBtn_ReceiveGameClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseTaskClick(ZemraEngine::GameObject* go);
    void OnPro_WallClick(ZemraEngine::GameObject* go);
    zrt::Enumerator CloseWallTips();
    void OnBtn_CloseWallTipsClick(ZemraEngine::GameObject* go);
    void WireControls();

    // The newbie guide (GameNewbie.cpp): six prepared rounds, then the end of the guide.
    zrt::Enumerator NewBie();
    zrt::Enumerator NewbieOver();
    zrt::Enumerator SkipNewBie();
    void ShowNewBie();
    void OnBtn_NewBieSkipClick(ZemraEngine::GameObject* go);
    void OnBtn_NewBieBindingClick(ZemraEngine::GameObject* go);
    void OnBtn_NoBindingClick(ZemraEngine::GameObject* go);
    void OpenNewbieGuide();
    // The guide's pauses before a round's clears (1, 3, 4: what each shows).
    void NewbiePause(int32_t state);
    void NewbieRoundSettled();
    void NewbieCountChosen();
    void NewbieLinesChosen();

    // The server's messages while the scene runs (also the newbie's prepared rounds).
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj);
    // A round result text handed to the handler as 102 (the newbie's rounds, replays).
    void PlayRoundText(const std::string& text);
    // What a message changes in the scene itself (GameMessages.h).
    void NewRoundArrived();
    // A notice with its confirm button that stays until it is answered (nothing while the
    // signed-in-elsewhere notice holds the panel).
    void ShowNotice(const std::string& text);
    // The notice of a request given up for want of its reply, closed by its confirm button.
    void ShowGivenUpNotice(const std::string& text);
    // The payment results that came since the last pass: a repeated order (tip "35"), the
    // verification's answer (a notice), the device's outcome (tips "30" to "34").
    void ShowPayResults();
    // The signed-in-elsewhere notice (10002): it ends the tip showing, balance tips too, and
    // no later tip replaces it; its confirm leaves for the login whatever tip came before.
    void ShowSignedInElsewhere(const std::string& text);

    // Label texts as plain text (empty for a missing widget).
    std::string LabelText(GameElement element) const;
    void SetLabelText(GameElement element, const std::string& text);
    // Whether a control's button is enabled.
    [[nodiscard]] bool ButtonEnabled(GameElement element) const;
    float SliderValue() const;
    void SetSliderValue(float value);

    void SetShown(GameElement element, bool shown);
    [[nodiscard]] bool Shown(GameElement element) const;

private:
    void SetButtonEnabled(GameElement element, bool enabled);
    void SetCountSliderEnabled(bool enabled);
    void SetShopBuyButtonsEnabled(bool enabled);
    // False when the round's texts made no board (the round has settled).
    [[nodiscard]] bool RoundStart();
    void ScheduleFirstStep();
    void ClearingStep();
    void StackAndCullLabels();
    // How far the floating labels' places go down on this screen (0 where the scores leave room).
    float LabelsLowered() const;
    void ShowTaskInfo();
    // Writes the tip's text for `code` on the tip panel (a code without one leaves the text).
    GameTips::Tip ShowTipText(const std::string& code);
    void ShowHelpPage(int32_t page);
    void OpenShop(bool propsPage);
    // The shop's points: the last total less today's score.
    void ShowShopPoints();
    // The exit panel, while it shows, copies the main screen's total and today's score: rounds go
    // on behind it under auto play.
    void ShowExitPanelScores();
    // Leaves for another scene: the board and every pending call go first.
    void LeaveFor(const char* scene);
    // The way back to the login from a notice's confirm: the login's fields are cleared, the
    // game is reported failed, and every window over the game (the strongbox's) goes with it.
    void LeaveForLogin();
    // The schedule's steps of the last round; a new round cancels what is left of them.
    void CancelRoundSteps();
    // Every live piece follows the board after a clear: cleared ones go, the rest are headed
    // for their new rows.
    void FollowBoard();
};

void RegisterMainGameClasses();
