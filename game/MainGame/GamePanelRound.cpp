#include "game/MainGame/GamePanelRound.h"
#include "game/MainGame/GamePanelController.h"

#include "game/Bridge/PluginsSDK.h"
#include "game/Client/VedioPanel.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/ShopPanel.h"
#include "game/MainGame/BetRules.h"
#include "game/MainGame/BoardRules.h"
#include "game/MainGame/GameTips.h"
#include "game/MainGame/MainGameState.h"
#include "game/MainGame/Piece.h"
#include "game/MainGame/RoundBoard.h"
#include "game/MainGame/RoundTexts.h"
#include "game/MainGame/SettlementRules.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"

#include <algorithm>
#include <array>
#include <optional>

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector3;

namespace
{
// The steps a round schedules by name; a new round's reply cancels those still pending.
constexpr const char* kRoundSteps[] = {"NewGroup",        "ShowRoundBallance", "DeleteDiggerAni",
                                       "DeleteAnimation", "ShowUpFall",        "DiggerFallBallance",
                                       "FallBallance",    "FallSoundStop",     "RoundReplyTimeOut"};

int64_t TextNumber(const std::string& text)
{
    return RoundTexts::LeadingInt64OrZero(text);
}
} // namespace

// ---- The play cycle -----------------------------------------------------------------------------

zrt::Enumerator GamePanelController_Phone::MyUpdate()
{
    for (;;)
    {
        if (GameClass::isOpenExitSurePanel)
        {
            // The give-up thumb lights up once the slider is at its end.
            GameObject* thumb = UI(GameElement::ExitSureUI_Thumb_Sure);
            UISlider* slider = UI(GameElement::ExitSureUI_Slider_Exit)->GetComponent<UISlider>();
            if (UISprite* sprite = thumb->GetComponent<UISprite>();
                Object::Alive(sprite) && Object::Alive(slider))
                sprite->set_spriteName(Text(slider->value() == 1.0f ? "UIBtn_13" : "UIBtn_12"));
        }
        ShowPayResults();
        if (gameClass.isupdateScore)
        {
            if (!gameClass.isPlayVedio)
                UpdateLastScore();
            gameClass.isupdateScore = false;
        }
        if (gameClass.isenoughfunds)
        {
            // The refusal answers the round request: no reply is awaited any more.
            CancelInvoke("RoundReplyTimeOut");
            // A second refusal under the first one's tip finds the button taken already.
            if (UserInfo::isNewbie() && (!Shown(GameElement::TipsUI_TipsPanel) ||
                                         zrt::String::ToUTF8(gameClass.str_errorCause) != "1"))
                m_GuideBetBeforeRefusal = ButtonEnabled(GameElement::GameUI_Btn_MakeSure);
            StartTip("1", Shown(GameElement::TipsUI_Btn_TipsSure));
            gameClass.isenoughfunds = false;
        }
        if (TaskClass::isUpdateTaskInfo)
        {
            ShowTaskInfo();
            TaskClass::isUpdateTaskInfo = false;
        }
        if (gameClass.isShowRecieveRanklistCount)
        {
            gameClass.isShowRecieveRanklistCount = false;
            ShowReceiveResult();
        }
        if (gameClass.isUpdatePropsAmount)
        {
            gameClass.isUpdatePropsAmount = false;
            UpdatePropsAmount();
        }
        if (gameClass.isShowPropsTips)
        {
            StartTip(zrt::String::ToUTF8(gameClass.str_errorCause), false);
            gameClass.isShowPropsTips = false;
        }
        SidePanelsStep(ZemraEngine::Time::deltaTime());
        if (gameClass.isnewRound)
        {
            gameClass.isnewRound = false;
            RecordRoundGroups();
            if (RoundStart())
            {
                // The guide's second and third rounds pause to explain the board first.
                if (UserInfo::isNewbie() && int_NewBitID == 2)
                {
                    co_yield zrt::New<ZemraEngine::WaitForSeconds>(1.0f);
                    NewbiePause(1);
                    co_yield zrt::New<ZemraEngine::WaitForSeconds>(2.0f);
                }
                else if (UserInfo::isNewbie() && int_NewBitID == 3)
                {
                    co_yield zrt::New<ZemraEngine::WaitForSeconds>(1.0f);
                    NewbiePause(3);
                    co_yield zrt::New<ZemraEngine::WaitForSeconds>(3.0f);
                    NewbiePause(4);
                }
                ScheduleFirstStep();
            }
        }
        if (gameClass.isnewGroup)
            ClearingStep();
        StackAndCullLabels();
        co_yield zrt::New<ZemraEngine::WaitForSeconds>(0.001f);
    }
}

bool GamePanelController_Phone::RoundStart()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return false;
    RoundInPlay& round = *running;
    std::optional<TurnDesData> turns;
    round.turns.reset();
    const bool parsed = RoundTexts::GetTurnDesData(GameClass::str_turnDesData, turns);
    ShowLevel();
    // A round whose texts make no board settles at once rather than leaving the controls locked
    // for good.
    if (!parsed)
    {
        ShowRoundBallance();
        return false;
    }
    if (Status shown = CreateAndShow(GameClass::str_init, GameClass::str_suppliment); !shown)
    {
        ZemraEngine::Debug::LogError("main game: " + shown.Error());
        ShowRoundBallance();
        return false;
    }
    round.turns = std::move(turns);
    gameClass.int_turnsThisRound = round.turns ? int32_t(round.turns->size()) : 0;
    ShowBrick();
    // A round starts at its first group, whether or not a bet came first (a replayed round).
    gameClass.int_currentTurn = gameClass.int_currentGroup = gameClass.int_groupInRound = 0;
    return true;
}

void GamePanelController_Phone::ScheduleFirstStep()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    const SettlementRules::FirstStep first = SettlementRules::FirstStepFor(
        GameClass::int_level, round.turns.has_value() || round.board.HasDigger(),
        {Speed::StartNewGroup0(), Speed::StartNewGroup1(), Speed::StartNewGroup2()},
        {Speed::StartShowRoundBallance0(), Speed::StartShowRoundBallance1(),
         Speed::StartShowRoundBallance2()});
    Invoke(first.clear ? "NewGroup" : "ShowRoundBallance", first.delay);
}

void GamePanelController_Phone::ClearingStep()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    gameClass.isnewGroup = false;
    if (Object::Alive(gameClass.Go_digger_obj))
    {
        ShowDiggerExplosion();
        Invoke("DeleteDiggerAni", Speed::DeleteDiggerAni());
        if (GameClass::f_brickArray.size() == 3)
        {
            std::array<float, 3> walls{GameClass::f_brickArray[0], GameClass::f_brickArray[1],
                                       GameClass::f_brickArray[2]};
            if (SettlementRules::TakeBrick(walls, GameClass::int_level))
                GameClass::f_brickArray.assign(walls.begin(), walls.end());
        }
        ShowBrick();
        Invoke("ShowUpFall", Speed::ShowUpFall());
        Invoke("DiggerFallBallance", Speed::DiggerFallBallance());
        return;
    }
    const TurnDesData& turns = *round.turns;
    if (size_t(gameClass.int_currentTurn) >= turns.size() ||
        size_t(gameClass.int_currentGroup) >= turns[size_t(gameClass.int_currentTurn)].size())
    {
        ZemraEngine::Debug::LogError("main game: no group to clear; the round settles");
        ShowRoundBallance();
        return;
    }
    ShowGroupExplosion();
    ShowGroupBallance();
    Invoke("DeleteAnimation", Speed::DeleteAnimation());
    ++gameClass.int_currentGroup;
    ++gameClass.int_groupInRound;
    if (size_t(gameClass.int_currentGroup) < turns[size_t(gameClass.int_currentTurn)].size())
        Invoke("NewGroup", Speed::NewGroup());
    else
    {
        Invoke("ShowUpFall", Speed::ShowUpFall());
        Invoke("FallBallance", Speed::FallBallance());
    }
}

namespace
{
// The floating labels' places in the info panel's units: the first place a label comes to rest,
// the steps between the places, and the height above which a label goes when others are there.
constexpr float kLabelsRestAt = 400;
constexpr float kLabelsRestStep = 80;
constexpr float kLabelsGoAbove = 230;
// Where a label appears, over the cleared group.
constexpr float kLabelsAppearAt = -110;
// Half a label's height and the gap it keeps below the scores, in the same units.
constexpr float kLabelHalfHeight = 20;
} // namespace

float GamePanelController_Phone::LabelsLowered() const
{
    // Where the screen ends below the first resting place, the places go down together until the
    // first lies in sight below the scores and the loudspeaker's strip along the top: the last
    // label of a round rests there instead of rising past today's score and out of the screen.
    GameObject* panel = UI(GameElement::GameUI_Go_InfoPanel);
    UICamera* camera = Object::Alive(panel) ? UICamera::FindCameraForLayer(panel->layer()) : nullptr;
    if (!Object::Alive(camera) || !Object::Alive(camera->cachedCamera()))
        return 0;
    ZemraEngine::Transform* frame = panel->transform();
    float top =
        frame->InverseTransformPoint(camera->cachedCamera()->ViewportToWorldPoint(Vector3(0.5f, 1, 0))).y;
    if (top >= kLabelsRestAt + kLabelHalfHeight)
        return 0;
    auto below = [&](UIWidget* widget)
    {
        zrt::Array<Vector3>* corners = widget->worldCorners();
        for (int32_t i = 0; i < corners->Length(); ++i)
            top = std::min(top, frame->InverseTransformPoint((*corners)[i]).y);
    };
    if (GameObject* scores = UI(GameElement::GameUI_Label_TodayScore); Object::Alive(scores))
        if (UILabel* label = scores->GetComponent<UILabel>();
            Object::Alive(label) && scores->activeInHierarchy())
            below(label);
    // Below the loudspeaker's strip too, hidden or not: a broadcast may show it at any time, and
    // its lines would run over the resting label.
    if (GameObject* strip = UI(GameElement::GameUI_Go_Sprite_LoudSpeakerBg); Object::Alive(strip))
        if (UISprite* bar = strip->GetComponent<UISprite>(); Object::Alive(bar))
            below(bar);
    const float lowered = kLabelsRestAt - (top - kLabelHalfHeight);
    // A screen without room between where the labels appear and the scores keeps the places.
    return lowered < kLabelsGoAbove - kLabelsAppearAt ? lowered : 0.0f;
}

void GamePanelController_Phone::StackAndCullLabels()
{
    const int32_t count = groupBallanceList->Count();
    const float lowered = count > 0 ? LabelsLowered() : 0.0f;
    const float goAbove = kLabelsGoAbove - lowered;
    if (count >= 1 && count <= 6 && gameClass.isjudgeStop)
    {
        float level = kLabelsRestAt - lowered;
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* label = (*groupBallanceList)[i];
            if (!Object::Alive(label) || label->transform()->localPosition().y < level)
                continue;
            if (auto* body = label->GetComponent<ZemraEngine::Rigidbody>(); Object::Alive(body))
                body->set_velocity(Vector3(0, 0, 0));
            if (i == count - 1)
                gameClass.isjudgeStop = false;
            level -= kLabelsRestStep;
        }
    }
    for (int32_t i = 0; i < groupBallanceList->Count();)
    {
        GameObject* label = (*groupBallanceList)[i];
        if (!Object::Alive(label))
        {
            groupBallanceList->RemoveAt(i);
            continue;
        }
        const float y = label->transform()->localPosition().y;
        if (y > goAbove && (groupBallanceList->Count() > 1 || gameClass.isremoveBallanceObj))
        {
            groupBallanceList->RemoveAt(i);
            Object::Destroy(label);
            continue;
        }
        if (y < goAbove && y >= -300)
            label->transform()->set_localPosition(Vector3(-10, y, 0));
        ++i;
    }
}

void GamePanelController_Phone::NewGroup()
{
    gameClass.isnewGroup = true;
}

void GamePanelController_Phone::FallBallance()
{
    const int32_t old = gameClass.int_currentTurn;
    gameClass.int_currentTurn = old + 1;
    gameClass.int_currentGroup = 0;
    if (old < gameClass.int_turnsThisRound - 1)
    {
        Invoke("FallSoundStop", gameClass.f_upFallDelayTime);
        Invoke("NewGroup", gameClass.f_upFallDelayTime + 0.3f);
    }
    else
    {
        Invoke("ShowRoundBallance", gameClass.f_upFallDelayTime + 0.3f);
        Invoke("FallSoundStop", gameClass.f_upFallDelayTime);
    }
}

void GamePanelController_Phone::DiggerFallBallance()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    Invoke("FallSoundStop", gameClass.f_upFallDelayTime);
    if (GameClass::str_turnDesData != "null$" && round.turns)
    {
        ZemraEngine::Debug::Log("有宝石消除");
        Invoke("NewGroup", gameClass.f_upFallDelayTime + 0.6f);
    }
    else
        Invoke("ShowRoundBallance", gameClass.f_upFallDelayTime + 0.6f);
}

Status GamePanelController_Phone::CreateAndShow(const std::string& initStr, const std::string& supplimentStr)
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return Failure("no round is running to build a board for");
    RoundInPlay& round = *running;
    Piece::PlayEffect(MusicInfo::Go_Radio_Down);
    pieceList = zrt::List<GameObject*>::New();
    m_PieceById = zrt::List<GameObject*>::New();
    gameClass.Go_digger_obj = nullptr;
    if (!round.board.Build(initStr, supplimentStr, GameClass::int_level))
        return Failure("the round's texts make no board");
    GameClass::int_grid = round.board.Grid();
    for (const BoardPiece& cell : round.board.Pieces())
    {
        GameObject* prefab = nullptr;
        for (const JewelTemplate& jewel : kJewels)
            if (jewel.type == cell.type)
                prefab = gameClass.*jewel.field;
        if (!Object::Alive(prefab))
        {
            ClearList();
            return Failure("no template for piece type " + std::to_string(cell.type));
        }
        const Vector3 spawn(BoardRules::ColumnX(cell.targetX, GameClass::int_level), BoardRules::kSpawnHeight,
                            BoardRules::kPieceDepth);
        GameObject* piece = Object::Instantiate(
            prefab, spawn, cell.isDigger ? prefab->transform()->rotation() : transform()->rotation());
        piece->SetActive(true);
        Piece* behaviour = piece->GetComponent<Piece>();
        if (!Object::Alive(behaviour))
            behaviour = piece->AddComponent<Piece>();
        if (cell.isDigger)
        {
            piece->set_name("digger");
            gameClass.Go_digger_obj = piece;
        }
        else
        {
            piece->set_name(RoundTexts::PieceName(cell.targetX, cell.targetY));
            behaviour->type = cell.type;
        }
        behaviour->SetCell(cell.targetX, cell.targetY,
                           cell.isSuppliment ? cell.targetY : RoundBoard::kNotLanded);
        behaviour->isSuppliment = cell.isSuppliment;
        if (ZemraEngine::Renderer* shown = piece->renderer(); Object::Alive(shown))
            shown->set_enabled(false);
        pieceList->Add(piece);
        m_PieceById->Add(piece);
    }
    float soundStop = 0;
    for (const FallStart& start : round.board.StartingFall(round.random, Speed::FallTime1(), soundStop))
    {
        Piece* piece = (*m_PieceById)[int32_t(start.piece)]->GetComponent<Piece>();
        piece->BeginToFall(start.delay);
        piece->initFall = true;
    }
    Invoke("FallSoundStop", soundStop);
    return Done{};
}

void GamePanelController_Phone::FollowBoard()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    std::vector<bool> kept(size_t(m_PieceById->Count()), false);
    for (const BoardPiece& cell : round.board.Pieces())
    {
        kept[size_t(cell.id)] = true;
        Piece* piece = (*m_PieceById)[cell.id]->GetComponent<Piece>();
        while (piece->TargetY() > cell.targetY)
            piece->UpdateTargetY();
    }
    for (size_t id = 0; id < kept.size(); ++id)
    {
        GameObject* piece = (*m_PieceById)[int32_t(id)];
        if (kept[id] || !Object::Alive(piece))
            continue;
        (void)pieceList->Remove(piece);
        if (piece == gameClass.Go_digger_obj)
            gameClass.Go_digger_obj = nullptr;
        Object::Destroy(piece);
        (*m_PieceById)[int32_t(id)] = nullptr;
    }
}

void GamePanelController_Phone::ShowUpFall()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    gameClass.f_upFallDelayTime = 0;
    std::vector<FallStart> starts =
        round.board.Refill(round.random, Speed::FallTime0(), gameClass.f_upFallDelayTime);
    for (const FallStart& start : starts)
    {
        const BoardPiece& cell = round.board.Pieces()[start.piece];
        Piece* piece = (*m_PieceById)[cell.id]->GetComponent<Piece>();
        piece->BeginToFall(start.delay);
        piece->supplimentFall = true;
    }
    for (const FallStart& start : starts)
        (*m_PieceById)[round.board.Pieces()[start.piece].id]->GetComponent<Piece>()->supplimentFall = false;
    // Exactly one piece heads for every cell now; the next turn's clears rely on it.
    (void)round.board.EveryCellTargetedOnce();
}

void GamePanelController_Phone::FallSoundStop()
{
    Piece::StopEffect(MusicInfo::Go_Radio_Down);
}

// ---- Clearing and settlement ------------------------------------------------------------------

void GamePanelController_Phone::ShowGroupExplosion()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    const std::vector<PStruct>& cells =
        (*round.turns)[size_t(gameClass.int_currentTurn)][size_t(gameClass.int_currentGroup)];
    if (!round.board.ClearGroup(cells))
        return;
    for (const PStruct& cell : cells)
    {
        const int32_t x = RoundTexts::ParseInt32OrZero(cell.x);
        const int32_t y = RoundTexts::ParseInt32OrZero(cell.y);
        if (Object::Alive(gameClass.Go_ani_obj))
            aniList->Add(Object::Instantiate(gameClass.Go_ani_obj,
                                             Vector3(BoardRules::ColumnX(x, GameClass::int_level),
                                                     0.7f * float(y) - 2.2f, BoardRules::kPieceDepth),
                                             ZemraEngine::Quaternion::identity()));
        Piece::PlayEffect(MusicInfo::Go_Radio_Bomb);
    }
    FollowBoard();
}

void GamePanelController_Phone::ShowDiggerExplosion()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    Piece* digger = gameClass.Go_digger_obj->GetComponent<Piece>();
    const int32_t x = digger->TargetX();
    const int32_t y = digger->TargetY();
    if (!round.board.ExplodeDigger())
        return;
    FollowBoard();
    if (Object::Alive(gameClass.Go_ani_obj))
    {
        const bool onBoard = RoundTexts::GridForLevel(GameClass::int_level).has_value();
        GameObject* effect =
            Object::Instantiate(gameClass.Go_ani_obj,
                                onBoard ? Vector3(BoardRules::ColumnX(x, GameClass::int_level),
                                                  0.7f * float(y) - 2.2f, BoardRules::kPieceDepth)
                                        : Vector3(0, 0, 0),
                                ZemraEngine::Quaternion::identity());
        effect->set_name("digger_ani");
        aniList->Add(effect);
    }
    Piece::PlayEffect(MusicInfo::Go_Radio_Bomb);
    Invoke("DeleteAnimation", Speed::DeleteAnimation());
}

void GamePanelController_Phone::ShowGroupBallance()
{
    int32_t type = 0;
    int32_t amount = 0;
    int64_t score = 0;
    const std::string& payments = GameClass::str_groupBallanceData;
    if (!RoundTexts::GetGroupType(payments, gameClass.int_groupInRound, type) ||
        !RoundTexts::GetGroupPieceAmount(payments, gameClass.int_groupInRound, amount) ||
        !RoundTexts::GetGroupTotalScore(payments, gameClass.int_groupInRound, score))
        return;
    SetLabelText(GameElement::GameUI_Label_groupAmount, std::to_string(amount));
    SetLabelText(GameElement::GameUI_Label_groupScore, std::to_string(score));
    if (const std::string sprite = RoundTexts::GroupSprite(type); !sprite.empty())
        if (UISprite* jewel = UI(GameElement::GameUI_Sprite_jewel)->GetComponent<UISprite>();
            Object::Alive(jewel))
            jewel->set_spriteName(Text(sprite));
    GameObject* source = UI(GameElement::GameUI_Go_groupBallance);
    GameObject* label =
        Object::Instantiate(source, source->transform()->position(), source->transform()->rotation());
    label->transform()->set_parent(UI(GameElement::GameUI_Go_InfoPanel)->transform());
    label->transform()->set_localScale(Vector3(0.9f, 0.9f, 0.9f));
    // The label rises on a body of its own; a template without one gets one that gravity leaves
    // alone, or the label would stay where it appears, over the board's bottom row.
    auto* body = label->GetComponent<ZemraEngine::Rigidbody>();
    if (!Object::Alive(body))
    {
        body = label->AddComponent<ZemraEngine::Rigidbody>();
        body->set_useGravity(false);
    }
    body->set_velocity(Vector3(0, 0.8f, 0));
    label->transform()->set_localPosition(Vector3(-12, kLabelsAppearAt, 0));
    label->SetActive(true);
    groupBallanceList->Add(label);
    gameClass.isjudgeStop = true;
}

void GamePanelController_Phone::DeleteAnimation()
{
    for (GameObject* effect : *aniList)
        if (Object::Alive(effect))
            Object::Destroy(effect);
    aniList->Clear();
}

void GamePanelController_Phone::DeleteDiggerAni()
{
    if (Object::Alive(gameClass.Go_digger_obj))
        Object::Destroy(gameClass.Go_digger_obj);
    aniList->Clear();
}

void GamePanelController_Phone::ShowRoundBallance()
{
    gameClass.isMakeSure = false;
    std::optional<std::string> win;
    if (SettlementRules::WinAmount(UserInfo::str_Game_currentTodayScore(),
                                   UserInfo::str_Game_lastTodayScore(), win) &&
        win)
    {
        SetShown(GameElement::GameUI_Label_WinningScore, true);
        SetLabelText(GameElement::GameUI_Label_WinningScore, *win);
        OnRoundSettledForLoudSpeaker();
    }
    if (!gameClass.isPlayVedio)
    {
        UpdateCurrentScore();
        // The round is settled: its scores are now the ones before the next round, so that a
        // points refresh (113), which shows the "last" scores, does not bring back today's
        // score from before this round.
        for (auto [last, current] :
             {std::pair{&UserInfo::str_Game_lastTotalScore(), &UserInfo::str_Game_currentTotalScore()},
              std::pair{&UserInfo::str_Game_lastTodayScore(), &UserInfo::str_Game_currentTodayScore()},
              std::pair{&UserInfo::str_Game_lastSlotScore(), &UserInfo::str_Game_currentSlotScore()}})
            if (!current->empty())
                *last = *current;
        std::array<float, 3> walls{};
        for (size_t i = 0; i < 3 && i < GameClass::f_brickArray.size(); ++i)
            walls[i] = GameClass::f_brickArray[i];
        bool* sent[3] = {&gameClass.isSendStartLevel1, &gameClass.isSendStartLevel2,
                         &gameClass.isSendStartLevel3};
        if (const int32_t level = SettlementRules::LevelStartEvent(walls, {*sent[0], *sent[1], *sent[2]}))
        {
            GameObject* banner = UI(GameElement::GameUI_Bg_GameLevel);
            if (level > 1)
            {
                banner->SetActive(false);
                banner->SetActive(true);
            }
            if (UISprite* sprite = banner->GetComponent<UISprite>(); Object::Alive(sprite))
                sprite->set_spriteName(Text("Game_Level" + std::to_string(level)));
            *sent[level - 1] = true;
            PluginsSDK::StartLevel("Level" + std::to_string(level));
        }
        switch (SettlementRules::RoundEndFor(gameClass.isenterDragon, walls))
        {
        case SettlementRules::RoundEnd::EnterBonus:
            SetShown(GameElement::GameUI_Go_Sprite_enterLevel, true);
            if (UISprite* sprite = UI(GameElement::GameUI_Go_Sprite_enterLevel)->GetComponent<UISprite>();
                Object::Alive(sprite))
                sprite->set_spriteName(Text("vuza_17"));
            SetShown(GameElement::GameUI_Label_WinningScore, false);
            gameClass.isAutoPay = false;
            StartCoroutine(EnterSearch());
            gameClass.isenterDragon = false;
            break;
        case SettlementRules::RoundEnd::ClearingPanel:
            gameClass.isAutoPay = false;
            SetShown(GameElement::ClearingUI_Go_ClearingPanel, true);
            SetLabelText(GameElement::ClearingUI_Label_TodayScore, UserInfo::str_Game_currentTodayScore());
            SetLabelText(GameElement::ClearingUI_Label_TotalScore, UserInfo::str_Game_currentTotalScore());
            break;
        case SettlementRules::RoundEnd::Play:
            break;
        }
    }
    if (gameClass.isSlot)
    {
        // The slot panel's own sound player plays its win each time the panel shows from now on.
        if (GameObject* slot = UI(GameElement::GameUI_Go_Slot); Object::Alive(slot))
            if (auto* sound = slot->GetComponent<PlayAudioForEnable>(); Object::Alive(sound))
                sound->playOnAwake = true;
        SetShown(GameElement::GameUI_Go_Slot, true);
        SetLabelText(GameElement::GameUI_Label_Go_Slot, UserInfo::str_Game_slotScore());
        Invoke("OnSlotEnd", 20.0f);
    }
    else if (gameClass.isAutoPay)
        Invoke("OnPayPress", Speed::OnPayPress());
    else if (!UserInfo::isNewbie())
        GameBtnDisPlay();
    else
        NewbieRoundSettled();
    if (gameClass.isPlayVedio)
    {
        // The replay is over: the video panel may be closed again.
        GameClass::isShowPlay = false;
        if (VedioPanel* panel = VedioPanel::vedioPanel())
            panel->View().SetCloseEnabled(true);
    }
}

void GamePanelController_Phone::OnSlotEnd()
{
    SetShown(GameElement::GameUI_Go_Slot, false);
    if (gameClass.isAutoPay)
        OnPayPress();
    else
        GameBtnDisPlay();
    gameClass.isSlot = false;
}

void GamePanelController_Phone::StopSlotEnd()
{
    CancelInvoke("OnSlotEnd");
    OnSlotEnd();
}

void GamePanelController_Phone::OnGo_SlotClick(GameObject*)
{
    StopSlotEnd();
}

void GamePanelController_Phone::UpdateCurrentScore()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
        return;
    RoundInPlay& round = *running;
    SetLabelText(GameElement::GameUI_Label_SlotScore, UserInfo::str_Game_currentSlotScore());
    SettlementRules::CountUpSteps steps{1, 1};
    if (!SettlementRules::CountUpStepsFor(
            UserInfo::str_Game_currentTodayScore(), LabelText(GameElement::GameUI_Label_TodayScore),
            UserInfo::str_Game_currentTotalScore(), LabelText(GameElement::GameUI_Label_TotalScore), steps))
        return;
    round.addToday = steps.today;
    round.addTotal = steps.total;
    m_ScoresCountingUp = true;
    StartCoroutine("UpdateCurrentToday_TotalScore");
}

zrt::Enumerator GamePanelController_Phone::UpdateCurrentToday_TotalScore()
{
    RoundInPlay* running = RunningRound();
    if (running == nullptr)
    {
        m_ScoresCountingUp = false;
        co_return;
    }
    RoundInPlay& round = *running;
    constexpr float kStepSeconds = 0.05f;
    // A step every 0.05 s of game time, each due a step after the last was due: a wait ends
    // with the first frame past its time, so at 30 frames a second some frames take two.
    float dueAt = ZemraEngine::Time::time();
    const std::pair<GameElement, const std::string*> labels[] = {
        {GameElement::GameUI_Label_TodayScore, &UserInfo::str_Game_currentTodayScore()},
        {GameElement::GameUI_Label_TotalScore, &UserInfo::str_Game_currentTotalScore()}};
    for (;;)
    {
        bool done = false;
        for (; !done && ZemraEngine::Time::time() >= dueAt; dueAt += kStepSeconds)
        {
            const int64_t stepOf[] = {round.addToday, round.addTotal};
            bool arrived = true;
            for (size_t i = 0; i < 2; ++i)
            {
                const int64_t shown = TextNumber(LabelText(labels[i].first));
                const int64_t target = TextNumber(*labels[i].second);
                if (shown != target)
                {
                    const int64_t next = SettlementRules::CountUpStep(shown, target, stepOf[i]);
                    // Arrived, the label shows the score as the server wrote it, as everywhere else.
                    SetLabelText(labels[i].first, next == target ? *labels[i].second : std::to_string(next));
                    arrived = arrived && next == target;
                }
            }
            done = arrived;
        }
        ShowExitPanelScores();
        co_yield zrt::New<ZemraEngine::WaitForSeconds>(std::max(dueAt - ZemraEngine::Time::time(), 0.0f));
        if (done)
        {
            m_ScoresCountingUp = false;
            co_return;
        }
    }
}

zrt::Enumerator GamePanelController_Phone::EnterSearch()
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(2.0f);
    // The signed-in-elsewhere notice that came meanwhile would go with this scene; its confirm
    // leads on, to the login.
    if (m_SignedInElsewhere)
        co_return;
    ClearList();
    CancelInvoke();
    PluginsSDK::FinishLevel(kAnalyticsLevel);
    ZemraEngine::Application::LoadLevel(Text("4_VUZA"));
}

void GamePanelController_Phone::UpdateLastScore()
{
    SetLabelText(GameElement::GameUI_Label_SlotScore, UserInfo::str_Game_lastSlotScore());
    SetLabelText(GameElement::GameUI_Label_TotalScore, UserInfo::str_Game_lastTotalScore());
    // The shop and the guild's relief fund, open or not, show the points too.
    ShowShopPoints();
    SetLabelText(GameElement::GameUI_Label_TodayScore, UserInfo::str_Game_lastTodayScore());
    ShowExitPanelScores();
    HallClubRelay::ShowPoints(HallClubRelay::PointsLabel::ClubDole, UserInfo::str_Game_lastTotalScore());
}

void GamePanelController_Phone::UpdatePropsAmount()
{
    if (GameClass::str_PropsAmount.size() >= 2)
    {
        PropsPanelBehaviour::UpdatePropsAmount();
        SetLabelText(GameElement::GameUI_Label_LoudSpeakerAmount, GameClass::str_PropsAmount[0]);
        SetLabelText(GameElement::GameUI_Label_LuckyAmount, GameClass::str_PropsAmount[1]);
    }
    isshowPropsBtn();
}

void GamePanelController_Phone::ShowSpit()
{
    for (GameObject* piece : *pieceList)
    {
        if (!Object::Alive(piece))
            continue;
        const float a = ZemraEngine::Random::value();
        const float b = ZemraEngine::Random::value();
        const float c = ZemraEngine::Random::value();
        const float d = ZemraEngine::Random::value();
        if (Object::Alive(piece->GetComponent<ZemraEngine::Rigidbody>()))
            continue;
        auto* body = piece->AddComponent<ZemraEngine::Rigidbody>();
        body->set_velocity(Vector3(c < 0.5f ? d * 8 : d * -8, a * 22, -b));
        body->set_mass(10000);
    }
    Piece::PlayEffect(MusicInfo::Go_Radio_GemSpreadOut);
}

void GamePanelController_Phone::ClearList()
{
    for (zrt::List<GameObject*>* list : {pieceList, groupBallanceList, aniList})
    {
        if (list == nullptr)
            continue;
        for (GameObject* object : *list)
            if (Object::Alive(object))
                Object::Destroy(object);
        list->Clear();
    }
}

void GamePanelController_Phone::ShowLevel()
{
    const int32_t level = GameClass::int_level;
    const std::optional<int32_t> grid = RoundTexts::GridForLevel(level);
    if (!grid)
        return;
    const std::string number = std::to_string(level + 1);
    if (UISprite* sprite = UI(GameElement::GameUI_Bg_Gauanqia)->GetComponent<UISprite>();
        Object::Alive(sprite))
        sprite->set_spriteName(Text("Sprite_Level" + number));
    if (UISprite* sprite = UI(GameElement::GameUI_Bg_GameLevel)->GetComponent<UISprite>();
        Object::Alive(sprite))
        sprite->set_spriteName(Text("Game_Level" + number));
    GameClass::int_grid = *grid;
    // A replayed round's level is not the player's: reaching it later still shows its banner.
    if (gameClass.isPlayVedio)
        return;
    bool* sent[3] = {&gameClass.isSendStartLevel1, &gameClass.isSendStartLevel2,
                     &gameClass.isSendStartLevel3};
    *sent[level] = true;
}

void GamePanelController_Phone::ShowBrick()
{
    const GameElement bars[3] = {GameElement::GameUI_Pro_WallRight, GameElement::GameUI_Pro_WallLeft,
                                 GameElement::GameUI_Pro_WallButton};
    for (size_t i = 0; i < 3 && i < GameClass::f_brickArray.size(); ++i)
    {
        const float progress = BoardRules::WallProgress(GameClass::f_brickArray[i]);
        if (progress < 0)
            continue;
        if (UIProgressBar* bar = UI(bars[i])->GetComponent<UIProgressBar>(); Object::Alive(bar))
            bar->set_value(progress);
    }
}

void GamePanelController_Phone::CancelRoundSteps()
{
    for (const char* step : kRoundSteps)
        CancelInvoke(step);
}
