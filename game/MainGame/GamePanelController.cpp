#include "game/MainGame/GamePanelController.h"
#include "base/Utilities/StateField.h"
#include "game/MainGame/MainGameState.h"

#include "game/Client/VedioBehaviours.h"
#include "game/Client/VedioPanel.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/MainGame/BetRules.h"
#include "game/MainGame/BoardRules.h"
#include "game/MainGame/GameMessages.h"
#include "game/MainGame/GameTips.h"
#include "game/MainGame/Piece.h"
#include "game/MainGame/RoundBoard.h"
#include "game/MainGame/RoundTexts.h"
#include "game/MainGame/SettlementRules.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector3;
using E = GameElement;

ZRT_BEGIN_CLASS(GamePanelController_Phone, zrt::kGameAssemblyName, "")
    ZRT_STATE_FIELD(gamepanelcontroller, GetMainGameFields());
    ZRT_FIELD(m_Elements).NotSerialized();
    ZRT_FIELD(gameClass).NotSerialized();
    ZRT_FIELD(PanelList).NotSerialized();
    ZRT_FIELD(pieceList).NotSerialized();
    ZRT_FIELD(aniList).NotSerialized();
    ZRT_FIELD(groupBallanceList).NotSerialized();
    ZRT_FIELD(m_PieceById).NotSerialized();
    ZRT_FIELD(int_NewBitID).NotSerialized();
    ZRT_FIELD(str_NewBit_102).NotSerialized();
    ZRT_FIELD(m_Ready).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_AddcountClick);
    ZRT_METHOD(OnBtn_MinuscountClick);
    ZRT_METHOD(OnBtn_AddlineClick);
    ZRT_METHOD(OnBtn_MinuslineClick);
    ZRT_METHOD(OnToggle_CountClick);
    ZRT_METHOD(OnBtn_MakeSureClick);
    ZRT_METHOD(OnBtn_TipsSureClick);
    // The count slider's change report names it (the scene's own connection).
    ZRT_METHOD(ControllerCount).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(OnPayPress);
    ZRT_METHOD(OnSplitEnd);
    ZRT_METHOD(DestroyInstruction);
    ZRT_METHOD(RoundReplyTimeOut);
    ZRT_METHOD(MyUpdate);
    ZRT_METHOD(NewGroup);
    ZRT_METHOD(FallBallance);
    ZRT_METHOD(DiggerFallBallance);
    ZRT_METHOD(ShowUpFall);
    ZRT_METHOD(FallSoundStop);
    ZRT_METHOD(DeleteAnimation);
    ZRT_METHOD(DeleteDiggerAni);
    ZRT_METHOD(ShowRoundBallance);
    ZRT_METHOD(OnSlotEnd);
    ZRT_METHOD(StopSlotEnd);
    ZRT_METHOD(UpdateCurrentToday_TotalScore);
    ZRT_METHOD(EnterSearch);
    ZRT_METHOD(ShowTip);
    ZRT_METHOD(TestConnection);
    ZRT_METHOD(OnAdminMessage);
    ZRT_METHOD(OnBtn_TrusteeshipClick);
    ZRT_METHOD(OnBtn_VedioGameClick);
    ZRT_METHOD(CloseVedioPanel);
    ZRT_METHOD(OnBtn_TrusteeshipCancelClick);
    ZRT_METHOD(OnBtn_CloseTrusteeshipClick);
    ZRT_METHOD(OnBtn_SuperBetClick);
    ZRT_METHOD(OnBtn_SuperBetSpriteClick);
    ZRT_METHOD(MoveLeft_SuperBet);
    ZRT_METHOD(MoveRight_SuperBet);
    ZRT_METHOD(OnBtn_SettingClick);
    ZRT_METHOD(OnToggle_MusicClick);
    ZRT_METHOD(OnToggle_SoundClick);
    ZRT_METHOD(OnBtn_CloseSettingClick);
    ZRT_METHOD(OnBtn_HelpGameClick);
    ZRT_METHOD(OnToogle_IntroduceClick);
    ZRT_METHOD(OnToggle_ExplainClick);
    ZRT_METHOD(OnBtn_PageDownClick);
    ZRT_METHOD(OnBtn_PageUpClick);
    ZRT_METHOD(OnBtn_CloseHelpClick);
    ZRT_METHOD(OnBtn_SoltHelpClick);
    ZRT_METHOD(OnBtn_CloseSlotHelpClick);
    ZRT_METHOD(OnBtn_ExitGameClick);
    ZRT_METHOD(OnBtn_CloseExitClick);
    ZRT_METHOD(OnBtn_KeepExitClick);
    ZRT_METHOD(OnBtn_GiveUpExitClick);
    ZRT_METHOD(OnBtn_ExitCancelClick);
    ZRT_METHOD(OnThumb_SurePress);
    ZRT_METHOD(OnBtn_ExitSureClick);
    ZRT_METHOD(OnBtn_BackHallClick);
    ZRT_METHOD(OnBtn_TaskGameClick);
    ZRT_METHOD(OnBtn_ReceiveGameClick);
    ZRT_METHOD(OnBtn_CloseTaskClick);
    ZRT_METHOD(OnPro_WallClick);
    ZRT_METHOD(CloseWallTips);
    ZRT_METHOD(OnBtn_CloseWallTipsClick);
    ZRT_METHOD(NewBie);
    ZRT_METHOD(NewbieOver);
    ZRT_METHOD(SkipNewBie);
    ZRT_METHOD(ShowNewBie);
    ZRT_METHOD(OnBtn_NewBieSkipClick);
    ZRT_METHOD(OnBtn_NewBieBindingClick);
    ZRT_METHOD(OnBtn_NoBindingClick);
    ZRT_METHOD(OnBtn_RanklistClick);
    ZRT_METHOD(OnToggle_RanklistClick);
    ZRT_METHOD(OnToggle_AwardFixedClick);
    ZRT_METHOD(OnToggle_JackPotClick);
    ZRT_METHOD(OnBtn_ReceiveClick);
    ZRT_METHOD(OnRanklistBtn_PayClick);
    ZRT_METHOD(OnBtn_CloseRanklistClick);
    ZRT_METHOD(OnBtn_LoudSpeakerClick);
    ZRT_METHOD(OnBtn_LuckyClick);
    ZRT_METHOD(OnBtn_LoudSpeakerCancelClick);
    ZRT_METHOD(OnBtn_LuckyCancelClick);
    ZRT_METHOD(OnBtn_LoudSpeakerSureClick);
    ZRT_METHOD(OnBtn_LuckySureClick);
    ZRT_METHOD(OnLoudSpeakerBgClick);
    ZRT_METHOD(OnBtn_UpClick);
    ZRT_METHOD(OnBtn_CloseUpLoadingClick);
    ZRT_METHOD(CloseTipPanel);
    ZRT_METHOD(OnBtn_PropsGameClick);
    ZRT_METHOD(OnBtn_ShopGameClick);
    ZRT_METHOD(OnBtn_MyBankClick);
    ZRT_METHOD(OnBtn_ClubDoleClick);
ZRT_END_CLASS()

ZEMRA_STATE_FIELD(GamePanelController_Phone, gamepanelcontroller, GetMainGameFields())

namespace
{
// The router reaches the live controller through this one handler.
class GameResponse final : public IExtensionResponse
{
public:
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override
    {
        if (GamePanelController_Phone* game = GamePanelController_Phone::gamepanelcontroller();
            Object::Alive(game))
            game->OnExtensionResponse(dataObj);
    }
};

// The round in play as plain data: the board's rules, its clear description, the random picks.
// One controller lives at a time, so one round does.
struct RoundInPlay
{
    RoundBoard board;
    std::optional<TurnDesData> turns;
    std::mt19937 random{std::random_device{}()};
    // The count-up's steps of the today and total labels (scores are 64-bit).
    int64_t addToday = 1;
    int64_t addTotal = 1;
};

// The main game state's share of the controller: the router's handler and the round.
struct RoundPart final : MainGameStatePart
{
    GameResponse response;
    RoundInPlay round;
};

// Null outside a run of the main game.
RoundPart* RoundShare()
{
    return MainGameStatePartOf<RoundPart>(&MainGameState::round);
}

// The steps a round schedules by name; a new round's reply cancels those still pending.
constexpr const char* kRoundSteps[] = {"NewGroup",        "ShowRoundBallance", "DeleteDiggerAni",
                                       "DeleteAnimation", "ShowUpFall",        "DiggerFallBallance",
                                       "FallBallance",    "FallSoundStop",     "RoundReplyTimeOut"};

// The jewel templates: prefab path and the gameClass field they are kept in, by piece type.
struct JewelTemplate
{
    int32_t type;
    const char* path;
    GameObject* GameClass::*field;
};
const JewelTemplate kJewels[] = {
    {1, "JewelPrefabs/jewel1_White", &GameClass::Go_jewel1_White},
    {2, "JewelPrefabs/jewel1_Green", &GameClass::Go_jewel1_Green},
    {3, "JewelPrefabs/jewel1_Black", &GameClass::Go_jewel1_Black},
    {4, "JewelPrefabs/jewel1_Agate", &GameClass::Go_jewel1_Agate},
    {5, "JewelPrefabs/jewel1_Amber", &GameClass::Go_jewel1_Amber},
    {11, "JewelPrefabs/jewel2_emerald", &GameClass::Go_jewel2_emerald},
    {12, "JewelPrefabs/jewel2_CatEye", &GameClass::Go_jewel2_CatEye},
    {13, "JewelPrefabs/jewel2_Amethyst", &GameClass::Go_jewel2_Amethyst},
    {14, "JewelPrefabs/jewel2_Jade", &GameClass::Go_jewel2_Jade},
    {15, "JewelPrefabs/jewel2_Pearl", &GameClass::Go_jewel2_Pearl},
    {21, "JewelPrefabs/jewel3_Ruby", &GameClass::Go_jewel3_Ruby},
    {22, "JewelPrefabs/jewel3_Green", &GameClass::Go_jewel3_Green},
    {23, "JewelPrefabs/jewel3_Topaz", &GameClass::Go_jewel3_Topaz},
    {24, "JewelPrefabs/jewel3_Sapphire", &GameClass::Go_jewel3_Sapphire},
    {25, "JewelPrefabs/jewel3_Diamond", &GameClass::Go_jewel3_Diamond},
    {RoundBoard::kDiggerType, "JewelPrefabs/digger", &GameClass::Go_digger},
};

// The controls the lock disables and the unlock enables (the count slider and the props shop
// aside).
constexpr E kLockedControls[] = {
    E::GameUI_Btn_Addcount,    E::GameUI_Btn_Addline,           E::GameUI_Btn_ExitGame,
    E::GameUI_Btn_MyBank,      E::GameUI_Btn_ClubDole,          E::GameUI_Btn_HelpGame,
    E::GameUI_Btn_VedioGame,   E::GameUI_Btn_Ranklist,          E::GameUI_Btn_SuperBet,
    E::GameUI_Btn_MakeSure,    E::GameUI_Btn_Minusline,         E::GameUI_Btn_Minuscount,
    E::GameUI_Btn_PropsGame,   E::GameUI_Btn_TaskGame,          E::GameUI_Btn_Setting,
    E::GameUI_Btn_Trusteeship, E::GameUI_Btn_TrusteeshipCancel, E::GameUI_Btn_LoudSpeaker,
    E::GameUI_Btn_Lucky};

constexpr E kLineMarkers[] = {E::GameUI_Go_Label_Line0, E::GameUI_Go_Label_Line1, E::GameUI_Go_Label_Line2,
                              E::GameUI_Go_Label_Line3, E::GameUI_Go_Label_Line4};
constexpr E kLineSprites[] = {E::GameUI_Go_Sprite_Line0, E::GameUI_Go_Sprite_Line1, E::GameUI_Go_Sprite_Line2,
                              E::GameUI_Go_Sprite_Line3, E::GameUI_Go_Sprite_Line4};
constexpr E kSuperBets[] = {E::GameUI_Toggle_Count0, E::GameUI_Toggle_Count1, E::GameUI_Toggle_Count2,
                            E::GameUI_Toggle_Count3};

int64_t TextNumber(const std::string& text)
{
    return RoundTexts::LeadingInt64OrZero(text);
}

zrt::String* Text(const std::string& text)
{
    return zrt::String::New(text);
}

template <auto Method> void WireClick(GameObject* control, GamePanelController_Phone* target)
{
    if (Object::Alive(control))
        UIEventListener::Get(control)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}
} // namespace

void RegisterMainGameClasses()
{
    (void)EnsureMainGameState();
    zrt::RegisterClasses<Piece, GamePanelController_Phone>();
}

GameObject* GamePanelController_Phone::UI(GameElement element) const
{
    return m_Elements != nullptr ? (*m_Elements)[int32_t(element)] : nullptr;
}

std::string GamePanelController_Phone::LabelText(GameElement element) const
{
    GameObject* go = UI(element);
    UILabel* label = Object::Alive(go) ? go->GetComponent<UILabel>() : nullptr;
    return Object::Alive(label) ? zrt::String::ToUTF8(label->text()) : std::string();
}

void GamePanelController_Phone::SetLabelText(GameElement element, const std::string& text)
{
    GameObject* go = UI(element);
    if (UILabel* label = Object::Alive(go) ? go->GetComponent<UILabel>() : nullptr; Object::Alive(label))
        label->set_text(Text(text));
}

bool GamePanelController_Phone::ButtonEnabled(GameElement element) const
{
    GameObject* go = UI(element);
    UIButton* button = Object::Alive(go) ? go->GetComponent<UIButton>() : nullptr;
    return Object::Alive(button) && button->isEnabled();
}

void GamePanelController_Phone::SetButtonEnabled(GameElement element, bool enabled)
{
    GameObject* go = UI(element);
    if (UIButton* button = Object::Alive(go) ? go->GetComponent<UIButton>() : nullptr; Object::Alive(button))
        button->set_isEnabled(enabled);
}

void GamePanelController_Phone::SetShown(GameElement element, bool shown)
{
    if (GameObject* go = UI(element); Object::Alive(go))
        go->SetActive(shown);
}

bool GamePanelController_Phone::Shown(GameElement element) const
{
    GameObject* go = UI(element);
    return Object::Alive(go) && go->activeSelf();
}

float GamePanelController_Phone::SliderValue() const
{
    GameObject* go = UI(E::GameUI_Slider_Count);
    UISlider* slider = Object::Alive(go) ? go->GetComponent<UISlider>() : nullptr;
    return Object::Alive(slider) ? slider->value() : 0.0f;
}

void GamePanelController_Phone::SetSliderValue(float value)
{
    GameObject* go = UI(E::GameUI_Slider_Count);
    if (UISlider* slider = Object::Alive(go) ? go->GetComponent<UISlider>() : nullptr; Object::Alive(slider))
        slider->set_value(value);
    // The count follows at once, whether or not the slider reports a change it made itself.
    ControllerCount();
}

// ---- Scene set-up ---------------------------------------------------------------------------

void GamePanelController_Phone::Awake()
{
    gamepanelcontroller() = this;
    PanelList = zrt::List<GameObject*>::New();
    pieceList = zrt::List<GameObject*>::New();
    aniList = zrt::List<GameObject*>::New();
    m_PieceById = zrt::List<GameObject*>::New();
    int_NewBitID = 1;
    RoundPart* running = RoundShare();
    if (running != nullptr)
        running->round = RoundInPlay{};
    GameUI_InitScene();
    if (!m_Ready)
        return;
    Game_AddButtonEnvent();
    CreateSidePanels();
    SetVedioPanelHooks();
    SetBindingPanelHooks();
    if (running != nullptr)
        Response::SetHandler(ResponseHandler::GamePanelController_Phone, &running->response);
}

void GamePanelController_Phone::OnDestroy()
{
    // Scene objects may go after the run's state: then there is nothing of it to clear.
    MainGameFields* fields = GetMainGameFields();
    if (fields == nullptr || fields->gamepanelcontroller != this)
        return;
    fields->gamepanelcontroller = nullptr;
    DestroySidePanels();
    VedioPanelBehaviour::SetMainGameHooks({});
    BindingPanelBehaviour::SetMainGameHooks({});
    if (RoundPart* running = RoundShare())
    {
        Response::RemoveHandler(ResponseHandler::GamePanelController_Phone, &running->response);
        running->round = RoundInPlay{};
    }
}

// The phone binding panel's replies show in this scene's tip panel without its confirm button;
// a newcomer's binding ends the newbie guide.
void GamePanelController_Phone::SetBindingPanelHooks()
{
    BindingServices hooks;
    hooks.showTip = [this](const std::string& text)
    {
        SetLabelText(E::TipsUI_Label_Tips, text);
        SetShown(E::TipsUI_TipsPanel, true);
        SetShown(E::TipsUI_Btn_TipsSure, false);
    };
    hooks.hideTip = [this] { SetShown(E::TipsUI_TipsPanel, false); };
    hooks.startNewbieGuide = [this] { ShowNewBie(); };
    BindingPanelBehaviour::SetMainGameHooks(std::move(hooks));
}

void GamePanelController_Phone::GameUI_InitScene()
{
    m_Elements = zrt::Array<GameObject*>::New(int32_t(GameElement::Count));
    m_Ready = GameElements::FindAll(m_Elements);
    if (!m_Ready)
        return;
    for (E panel :
         {E::GameUI_Go_Sprite_enterLevel, E::GameUI_Go_Bg_Trusteeship, E::TaskUI_Go_TaskPanel,
          E::ClearingUI_Go_ClearingPanel, E::TipsUI_TipsPanel, E::ExitUI_Go_ExitPanel, E::HelpUI_Go_HelpPanel,
          E::SettingUI_Go_SettingPanel, E::RanklistUI_Go_RanklistPanel, E::UpLoadingUI_Go_UpLoadingPanel,
          E::ExitSureUI_Go_ExitSurePanel, E::GameUI_Go_SlotHelpPanel})
        PanelList->Add(UI(panel));
    for (E hidden : {E::GameUI_Bg_GameLevel, E::GameUI_Go_VedioTip1, E::GameUI_Go_Slot_Sprite,
                     E::GameUI_Go_Props_LoudSpeaker, E::GameUI_Go_Props_Lucky, E::GameUI_Go_Sp_NewBie1,
                     E::GameUI_Go_Sp_NewBie2})
        SetShown(hidden, false);
    SetShown(E::GameUI_Btn_PropsGame, SDKType::bShowShop());
    SetShown(E::RanklistUI_Btn_Pay, SDKType::bShowShop());
    for (GameObject* panel : *PanelList)
        panel->SetActive(false);

    for (const JewelTemplate& jewel : kJewels)
    {
        GameObject* prefab = ZemraEngine::Resources::Load<GameObject>(Text(jewel.path));
        if (!Object::Alive(prefab))
        {
            ZemraEngine::Debug::LogError(std::string("main game: no piece template ") + jewel.path);
            continue;
        }
        // The templates stay out of sight, away from the board.
        GameObject* instance =
            Object::Instantiate(prefab, Vector3(0, 100, 0), ZemraEngine::Quaternion::identity());
        instance->SetActive(false);
        gameClass.*jewel.field = instance;
    }
    if (Object::Alive(gameClass.Go_jewel1_Green))
        if (Piece* piece = gameClass.Go_jewel1_Green->GetComponent<Piece>(); Object::Alive(piece))
            piece->isRotate = false;
    gameClass.Go_ani_obj = ZemraEngine::Resources::Load<GameObject>(Text("JewelPrefabs/effect_blow"));
    MusicInfo::Go_Radio_Down =
        ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(Text("MusicPrefabs/down"));
    MusicInfo::Go_Radio_Bomb =
        ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(Text("MusicPrefabs/Bomb"));
    MusicInfo::Go_Radio_GemSpreadOut =
        ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(Text("MusicPrefabs/GemSpreadOut"));
}

void GamePanelController_Phone::Game_AddButtonEnvent()
{
    WireClick<&GamePanelController_Phone::OnBtn_AddcountClick>(UI(E::GameUI_Btn_Addcount), this);
    WireClick<&GamePanelController_Phone::OnBtn_VedioGameClick>(UI(E::GameUI_Btn_VedioGame), this);
    WireClick<&GamePanelController_Phone::OnBtn_AddlineClick>(UI(E::GameUI_Btn_Addline), this);
    WireClick<&GamePanelController_Phone::OnBtn_MakeSureClick>(UI(E::GameUI_Btn_MakeSure), this);
    WireClick<&GamePanelController_Phone::OnBtn_MinuslineClick>(UI(E::GameUI_Btn_Minusline), this);
    WireClick<&GamePanelController_Phone::OnBtn_MinuscountClick>(UI(E::GameUI_Btn_Minuscount), this);
    for (E toggle : kSuperBets)
        WireClick<&GamePanelController_Phone::OnToggle_CountClick>(UI(toggle), this);
    WireClick<&GamePanelController_Phone::OnBtn_TipsSureClick>(UI(E::TipsUI_Btn_TipsSure), this);
    WireControls();
    WireClick<&GamePanelController_Phone::OnBtn_NewBieSkipClick>(UI(E::GameUI_Btn_NewBieSkip), this);
    WireClick<&GamePanelController_Phone::OnBtn_NewBieBindingClick>(UI(E::GameUI_Btn_NewBieBinding), this);
    WireClick<&GamePanelController_Phone::OnBtn_NoBindingClick>(UI(E::GameUI_Btn_NoBinding), this);
    // The count slider reports its changes to ControllerCount: the scene's own connection.
    if (UISlider* slider = UI(E::GameUI_Slider_Count)->GetComponent<UISlider>(); Object::Alive(slider))
        EventDelegate::Set(slider->onChange, EventDelegate::New(this, "ControllerCount"));
}

void GamePanelController_Phone::Start()
{
    if (!m_Ready)
        return;
    LoadVedioKeyList();
    ZemraEngine::Application::targetFrameRate(40);
    Game_InitSet();
    Show_Go_Label_Line();
    UpdatePropsAmount();
    isshowPropsBtn();
    StartCoroutine("MyUpdate");
    SetShown(E::GameUI_Go_Hand_NewBie, false);
    SetShown(E::GameUI_Go_Tips_NewBie, false);
    SetShown(E::GameUI_Bg_GameLevel, true);
    if (UserInfo::isNewbie())
        OpenNewbieGuide();
}

void GamePanelController_Phone::Game_InitSet()
{
    if (const std::optional<int32_t> grid = RoundTexts::GridForLevel(GameClass::int_level))
        GameClass::int_grid = *grid;
    for (E hidden : {E::GameUI_Btn_TrusteeshipCancel, E::GameUI_Go_Sprite_LoudSpeakerBg,
                     E::GameUI_Label_WinningScore, E::GameUI_Go_Slot, E::GameUI_Go_NewBie,
                     E::GameUI_Go_WallTips, E::GameUI_Btn_SuperBetSprite, E::GameUI_Go_SuperBetBoxClider})
        SetShown(hidden, false);
    StartCoroutine(DestroyInstruction());
    ShowLevel();
    ShowBrick();
    UpdateLastScore();

    UserInfo::str_Game_currentTotalScore().clear();
    UserInfo::str_Game_currentTodayScore().clear();
    SetLabelText(E::GameUI_Label_Line, "5");
    SetSliderValue(0.1f);
    gameClass.f_publicTime = 0;
    gameClass.f_LoudSpeakerTime = 0;
    gameClass.isFirstRound = true;
    gameClass.isremoveBallanceObj = gameClass.isupdateScore = gameClass.isshowTip = false;
    gameClass.isenterDragon = gameClass.isnewRound = gameClass.isnewGroup = false;
    gameClass.isAutoPay = gameClass.isLoudSpeaker = gameClass.isenoughfunds = false;
    GameClass::isquitAtOnce = GameClass::isShowPlay = GameClass::isOpenExitSurePanel = false;
    TaskClass::isUpdateTaskInfo = false;
    gameClass.isSendStartLevel1 = gameClass.isSendStartLevel2 = gameClass.isSendStartLevel3 = false;
    if (!SDKType::bShowVedio())
        SetButtonEnabled(E::GameUI_Btn_VedioGame, false);
    gameClass.int_currentTurn = gameClass.int_currentGroup = 0;
    groupBallanceList = zrt::List<GameObject*>::New();
    ClearList();
    if (GameClass::isSendVIPLoginMessage)
    {
        JsonEvent::SendJsonMsg(MsgID::FirstEntryOfDay);
        GameClass::isSendVIPLoginMessage = false;
    }
    JsonEvent::SendJsonMsg(MsgID::RanklistLikes);
    JsonEvent::getInstance().SendJsonMsg("KEY", "0", MsgID::RanklistAward);
    isPlay_Music_Sound();
    if (HallClass::str_isOpenSlot != "0")
        SetShown(E::GameUI_Go_Slot_Sprite, true);
    SetLabelText(E::GameUI_Label_QQMsg, "客服QQ:" + GameInfoForConfig::QQ().value_or(""));
}

void GamePanelController_Phone::Show_Go_Label_Line()
{
    const int32_t lines = RoundTexts::ParseInt32OrZero(LabelText(E::GameUI_Label_Line));
    for (int32_t i = 0; i < 5; ++i)
    {
        SetShown(kLineMarkers[i], i < lines);
        if (GameObject* go = UI(kLineSprites[i]); Object::Alive(go))
            if (UISprite* sprite = go->GetComponent<UISprite>(); Object::Alive(sprite))
                sprite->set_spriteName(Text(i < lines ? "Sprite_Line01" : "Sprite_Line02"));
    }
}

void GamePanelController_Phone::SetCountSliderEnabled(bool enabled)
{
    GameObject* go = UI(E::GameUI_Slider_Count);
    if (!Object::Alive(go))
        return;
    if (auto* collider = go->GetComponent<ZemraEngine::Collider>(); Object::Alive(collider))
        collider->set_enabled(enabled);
    if (UISlider* slider = go->GetComponent<UISlider>(); Object::Alive(slider))
        slider->set_enabled(enabled);
    for (const char* child : {"Foreground", "Thumb"})
        if (ZemraEngine::Transform* part = go->transform()->Find(child); Object::Alive(part))
            part->gameObject()->SetActive(enabled);
}

void GamePanelController_Phone::SetShopBuyButtonsEnabled(bool)
{
    // The props shop's buy buttons join here once the shop panel runs in this scene.
}

void GamePanelController_Phone::GameBtnCancelDisPlay()
{
    for (E control : kLockedControls)
        SetButtonEnabled(control, false);
    SetCountSliderEnabled(false);
    SetShopBuyButtonsEnabled(false);
}

void GamePanelController_Phone::GameBtnDisPlay()
{
    if (gameClass.isMakeSure)
        return;
    for (E panel : {E::SettingUI_Go_SettingPanel, E::HelpUI_Go_HelpPanel, E::TaskUI_Go_TaskPanel,
                    E::ExitUI_Go_ExitPanel, E::RanklistUI_Go_RanklistPanel})
        if (Shown(panel))
            return;
    for (E control : kLockedControls)
        SetButtonEnabled(control, control != E::GameUI_Btn_VedioGame || SDKType::bShowVedio());
    SetCountSliderEnabled(true);
    SetShopBuyButtonsEnabled(true);
    isshowPropsBtn();
}

void GamePanelController_Phone::isshowPropsBtn()
{
    SetButtonEnabled(E::GameUI_Btn_LoudSpeaker, LabelText(E::GameUI_Label_LoudSpeakerAmount) != "0");
    SetButtonEnabled(E::GameUI_Btn_Lucky, LabelText(E::GameUI_Label_LuckyAmount) != "0");
}

void GamePanelController_Phone::isTrusteeship()
{
    if (Shown(E::GameUI_Btn_Trusteeship))
    {
        if (gameClass.isMakeSure)
            for (E control :
                 {E::GameUI_Btn_HelpGame, E::GameUI_Btn_MyBank, E::GameUI_Btn_ClubDole, E::GameUI_Btn_Setting,
                  E::GameUI_Btn_PropsGame, E::GameUI_Btn_TaskGame, E::GameUI_Btn_ExitGame,
                  E::GameUI_Btn_Ranklist, E::GameUI_Btn_Addline, E::GameUI_Btn_Minusline})
                SetButtonEnabled(control, true);
        else
            GameBtnDisPlay();
    }
    if (Shown(E::GameUI_Btn_TrusteeshipCancel))
        for (E control : {E::GameUI_Btn_TrusteeshipCancel, E::GameUI_Btn_HelpGame, E::GameUI_Btn_MyBank,
                          E::GameUI_Btn_ClubDole, E::GameUI_Btn_Ranklist, E::GameUI_Btn_ExitGame,
                          E::GameUI_Btn_Setting, E::GameUI_Btn_PropsGame, E::GameUI_Btn_TaskGame,
                          E::GameUI_Btn_Addline, E::GameUI_Btn_Minusline})
            SetButtonEnabled(control, true);
}

void GamePanelController_Phone::isPlay_Music_Sound()
{
    // Without the persistent audio object (a scene loaded on its own) the switches only show.
    const bool music = MusicSwitch::GetPlayMusic();
    if (MusicSwitch::This() != nullptr)
        MusicSwitch::musicSwitch(music ? playMusicName::BG : playMusicName::None);
    if (UIToggle* toggle = UI(E::SettingUI_Toggle_Music)->GetComponent<UIToggle>(); Object::Alive(toggle))
        toggle->set_value(music);
    const bool sound = MusicSwitch::GetPlaySound();
    MusicSwitch::soundSwitch(sound);
    if (UIToggle* toggle = UI(E::SettingUI_Toggle_Sound)->GetComponent<UIToggle>(); Object::Alive(toggle))
        toggle->set_value(sound);
}

void GamePanelController_Phone::WireControls()
{
    using C = GamePanelController_Phone;
    WireClick<&C::OnBtn_CloseExitClick>(UI(E::ExitUI_Btn_CloseExit), this);
    WireClick<&C::OnBtn_GiveUpExitClick>(UI(E::ExitUI_Btn_GiveUpExit), this);
    WireClick<&C::OnBtn_KeepExitClick>(UI(E::ExitUI_Btn_KeepExit), this);
    WireClick<&C::OnBtn_ExitGameClick>(UI(E::GameUI_Btn_ExitGame), this);
    WireClick<&C::OnBtn_HelpGameClick>(UI(E::GameUI_Btn_HelpGame), this);
    WireClick<&C::OnBtn_SettingClick>(UI(E::GameUI_Btn_Setting), this);
    WireClick<&C::OnBtn_SoltHelpClick>(UI(E::GameUI_Btn_SoltHelp), this);
    WireClick<&C::OnBtn_TrusteeshipClick>(UI(E::GameUI_Btn_Trusteeship), this);
    WireClick<&C::OnBtn_TrusteeshipCancelClick>(UI(E::GameUI_Btn_TrusteeshipCancel), this);
    WireClick<&C::OnBtn_TaskGameClick>(UI(E::GameUI_Btn_TaskGame), this);
    WireClick<&C::OnBtn_PropsGameClick>(UI(E::GameUI_Btn_PropsGame), this);
    WireClick<&C::OnBtn_MyBankClick>(UI(E::GameUI_Btn_MyBank), this);
    WireClick<&C::OnBtn_ClubDoleClick>(UI(E::GameUI_Btn_ClubDole), this);
    WireClick<&C::OnBtn_SuperBetClick>(UI(E::GameUI_Btn_SuperBet), this);
    WireClick<&C::OnBtn_SuperBetSpriteClick>(UI(E::GameUI_Btn_SuperBetSprite), this);
    WireClick<&C::OnBtn_CloseTrusteeshipClick>(UI(E::GameUI_Btn_CloseTrusteeship), this);
    WireClick<&C::OnBtn_CloseSlotHelpClick>(UI(E::GameUI_Btn_CloseSlotHelp), this);
    for (E wall : {E::GameUI_Btn_Pro_WallLeft, E::GameUI_Btn_Pro_WallRight, E::GameUI_Btn_Pro_WallButton})
        WireClick<&C::OnPro_WallClick>(UI(wall), this);
    WireClick<&C::OnBtn_CloseWallTipsClick>(UI(E::GameUI_Btn_CloseWallTips), this);
    WireClick<&C::OnBtn_CloseHelpClick>(UI(E::HelpUI_Btn_CloseHelp), this);
    WireClick<&C::OnBtn_PageDownClick>(UI(E::HelpUI_Btn_PageDown), this);
    WireClick<&C::OnBtn_PageUpClick>(UI(E::HelpUI_Btn_PageUp), this);
    WireClick<&C::OnToggle_ExplainClick>(UI(E::HelpUI_Toggle_Explain), this);
    WireClick<&C::OnToogle_IntroduceClick>(UI(E::HelpUI_Toogle_Introduce), this);
    WireClick<&C::OnToggle_MusicClick>(UI(E::SettingUI_Toggle_Music), this);
    WireClick<&C::OnToggle_SoundClick>(UI(E::SettingUI_Toggle_Sound), this);
    WireClick<&C::OnBtn_CloseSettingClick>(UI(E::SettingUI_Btn_CloseSetting), this);
    WireClick<&C::OnBtn_BackHallClick>(UI(E::ClearingUI_Btn_BackHall), this);
    WireClick<&C::OnBtn_CloseTaskClick>(UI(E::TaskUI_Btn_CloseTask), this);
    WireClick<&C::OnBtn_ReceiveGameClick>(UI(E::TaskUI_Btn_ReceiveGame), this);
    WireClick<&C::OnBtn_ExitCancelClick>(UI(E::ExitSureUI_Btn_ExitCancel), this);
    if (GameObject* thumb = UI(E::ExitSureUI_Thumb_Sure); Object::Alive(thumb))
        UIEventListener::Get(thumb)->onPress =
            UIEventListener::BoolDelegate::Bind<&C::OnThumb_SurePress>(this);
}

// ---- Bets, lines and the round request ----------------------------------------------------------

void GamePanelController_Phone::OnBtn_AddcountClick(GameObject*)
{
    SetSliderValue(BetRules::AddCount(SliderValue()));
}

void GamePanelController_Phone::OnBtn_MinuscountClick(GameObject*)
{
    SetSliderValue(BetRules::MinusCount(SliderValue()));
}

void GamePanelController_Phone::ControllerCount()
{
    const BetRules::CountChoice choice = BetRules::CountForSlider(SliderValue());
    if (UISlider* slider = UI(E::GameUI_Slider_Count)->GetComponent<UISlider>();
        Object::Alive(slider) && choice.sliderValue != slider->value())
        slider->set_value(choice.sliderValue);
    SetLabelText(E::GameUI_Label_Count, std::to_string(choice.count));
    const std::string count = LabelText(E::GameUI_Label_Count);
    for (E marker : kLineMarkers)
        SetLabelText(marker, count);
    if (UserInfo::isNewbie() && choice.count >= 20)
        NewbieCountChosen();
}

void GamePanelController_Phone::OnBtn_AddlineClick(GameObject*)
{
    const int32_t lines = RoundTexts::ParseInt32OrZero(LabelText(E::GameUI_Label_Line));
    SetLabelText(E::GameUI_Label_Line, std::to_string(BetRules::AddLine(lines)));
    Show_Go_Label_Line();
    if (UserInfo::isNewbie() && LabelText(E::GameUI_Label_Line) == "5")
        NewbieLinesChosen();
}

void GamePanelController_Phone::OnBtn_MinuslineClick(GameObject*)
{
    const int32_t lines = RoundTexts::ParseInt32OrZero(LabelText(E::GameUI_Label_Line));
    SetLabelText(E::GameUI_Label_Line, std::to_string(BetRules::MinusLine(lines)));
    Show_Go_Label_Line();
}

void GamePanelController_Phone::OnToggle_CountClick(GameObject*)
{
    std::array<bool, 4> on{};
    for (size_t i = 0; i < 4; ++i)
        if (UIToggle* toggle = UI(kSuperBets[i])->GetComponent<UIToggle>(); Object::Alive(toggle))
            on[i] = toggle->value();
    if (const std::optional<std::string> count = BetRules::SuperBetCount(on))
        SetLabelText(E::GameUI_Label_Count, *count);
    const std::string count = LabelText(E::GameUI_Label_Count);
    for (E marker : kLineMarkers)
        SetLabelText(marker, count);
}

void GamePanelController_Phone::OnBtn_MakeSureClick(GameObject*)
{
    if (ButtonEnabled(E::GameUI_Btn_MakeSure))
        OnPayPress();
}

void GamePanelController_Phone::OnBtn_TipsSureClick(GameObject*)
{
    const std::string code = zrt::String::ToUTF8(gameClass.str_errorCause);
    const bool payment = code == "30" || code == "31" || code == "32" || code == "33" || code == "34";
    if (m_SignedInElsewhere)
    {
        LoginClass::isclearEdit() = true;
        LeaveFor("1_Login");
        return;
    }
    if (PayState::isPayError())
        PayState::isPayError() = false;
    else if (code == "1")
    {
        if (SDKType::bShowShop())
            OnBtn_PropsGameClick(nullptr);
        gameClass.isAutoPay = false;
        gameClass.isMakeSure = false;
        SetButtonEnabled(E::GameUI_Btn_MakeSure, true);
        SetButtonEnabled(E::GameUI_Btn_Trusteeship, true);
    }
    else if (code == "30")
    {
        JsonEvent::SendJsonMsg(MsgID::Points);
        JsonEvent::SendJsonMsg(MsgID::VipState);
    }
    else if (code == "101")
        BuyTipsPanelBehaviour::BuyPendingProduct();
    else if (!payment)
    {
        // The lost connection's notice and the take-over notice lead back to the login.
        LoginClass::isclearEdit() = true;
        LeaveFor("1_Login");
        return;
    }
    SetShown(E::TipsUI_TipsPanel, false);
    gameClass.isshowTip = false;
}

zrt::Enumerator GamePanelController_Phone::DestroyInstruction()
{
    GameObject* notice = UI(E::GameUI_Sprite_50W);
    if (UILabel* label = notice->GetComponentInChildren<UILabel>(); Object::Alive(label))
        label->set_text(Text("玩家现有点数大于等于\n\r" + HallClass::str_SuperBetCount + "才能使用。"));
    const bool may = BetRules::MaySuperBet(UserInfo::str_Game_lastTotalScore(), HallClass::str_SuperBetCount);
    for (E toggle : kSuperBets)
        SetShown(toggle, may);
    notice->SetActive(!may);
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(0.01f);
    GameClass::f_SuperBetLocalPosition_x = UI(E::GameUI_Btn_SuperBet)->transform()->localPosition().x;
}

void GamePanelController_Phone::OnPayPress()
{
    gameClass.isMakeSure = true;
    if (pieceList->Count() > 0)
        ShowSpit();
    for (GameObject* label : *groupBallanceList)
        if (auto* body = Object::Alive(label) ? label->GetComponent<ZemraEngine::Rigidbody>() : nullptr;
            Object::Alive(body))
            body->set_velocity(Vector3(0, 1.2f, 0));
    SetShown(E::GameUI_Label_WinningScore, false);
    gameClass.int_currentTurn = gameClass.int_currentGroup = gameClass.int_groupInRound = 0;
    if (gameClass.isFirstRound)
    {
        OnSplitEnd();
        gameClass.isFirstRound = false;
    }
    else
    {
        Invoke("OnSplitEnd", Speed::OnSplitEnd());
        gameClass.isremoveBallanceObj = true;
    }
    if (Shown(E::GameUI_Btn_Trusteeship))
    {
        for (E control :
             {E::GameUI_Btn_Addcount, E::GameUI_Btn_MakeSure, E::GameUI_Btn_SuperBet, E::GameUI_Btn_VedioGame,
              E::GameUI_Btn_MyBank, E::GameUI_Btn_ClubDole, E::GameUI_Btn_Minuscount,
              E::GameUI_Btn_Trusteeship, E::GameUI_Btn_TrusteeshipCancel})
            SetButtonEnabled(control, false);
        SetCountSliderEnabled(false);
        SetShopBuyButtonsEnabled(false);
    }
    if (UserInfo::isNewbie())
        SetButtonEnabled(E::GameUI_Btn_NewBieSkip, false);
}

void GamePanelController_Phone::OnSplitEnd()
{
    ClearList();
    gameClass.isremoveBallanceObj = false;
    if (!UserInfo::isNewbie())
    {
        if (JsonEvent::getInstance().SendJsonMsg("Count", "Line", LabelText(E::GameUI_Label_Count),
                                                 LabelText(E::GameUI_Label_Line), MsgID::Round))
            Invoke("RoundReplyTimeOut", kRoundReplyTimeOut);
        else
            RoundReplyTimeOut();
        return;
    }
    // The guided first game plays prepared rounds instead of asking the server.
    struct NewbieStep
    {
        E hides[2];
        int hideCount;
    };
    static const NewbieStep kSteps[] = {{{E::GameUI_Bg_NewBie, E::GameUI_Bg_NewBie}, 1},
                                        {{E::GameUI_Bg_NewBie, E::GameUI_Go_Arrow_NewBie}, 2},
                                        {{E::GameUI_Bg_NewBie, E::GameUI_Go_Arrow_NewBie}, 2},
                                        {{E::GameUI_Go_Arrow_NewBie, E::GameUI_Go_Arrow_NewBie}, 1},
                                        {{E::GameUI_Go_Arrow_NewBie, E::GameUI_Go_Arrow_NewBie}, 1},
                                        {{E::GameUI_Bg_NewBie, E::GameUI_Bg_NewBie}, 1}};
    if (int_NewBitID >= 1 && int_NewBitID <= 6)
    {
        const size_t step = size_t(int_NewBitID - 1);
        if (step >= GameClass::str_Newbie_102Data.size())
        {
            ZemraEngine::Debug::LogError("main game: no prepared round for the guide's step " +
                                         std::to_string(int_NewBitID));
            return;
        }
        for (int i = 0; i < kSteps[step].hideCount; ++i)
            SetShown(kSteps[step].hides[i], false);
        std::string round = GameClass::str_Newbie_102Data[step];
        std::replace(round.begin(), round.end(), '&', '%');
        str_NewBit_102 = Text(round);
        ++int_NewBitID;
    }
    if (str_NewBit_102 == nullptr)
        return;
    PlayRoundText(zrt::String::ToUTF8(str_NewBit_102));
}

void GamePanelController_Phone::RoundReplyTimeOut()
{
    CancelInvoke("RoundReplyTimeOut");
    ZemraEngine::Debug::LogError("main game: the round request got no reply; the round is given up");
    gameClass.isMakeSure = false;
    gameClass.isAutoPay = false;
    SetShown(E::GameUI_Btn_Trusteeship, true);
    SetShown(E::GameUI_Btn_TrusteeshipCancel, false);
    // The network error's code: its confirm button only closes the panel.
    gameClass.str_errorCause = Text("34");
    ShowNotice("网络连接出错！");
    GameBtnDisPlay();
}

// ---- The play cycle -----------------------------------------------------------------------------

zrt::Enumerator GamePanelController_Phone::MyUpdate()
{
    for (;;)
    {
        if (GameClass::isOpenExitSurePanel)
        {
            // The give-up thumb lights up once the slider is at its end.
            GameObject* thumb = UI(E::ExitSureUI_Thumb_Sure);
            UISlider* slider = UI(E::ExitSureUI_Slider_Exit)->GetComponent<UISlider>();
            if (UISprite* sprite = thumb->GetComponent<UISprite>();
                Object::Alive(sprite) && Object::Alive(slider))
                sprite->set_spriteName(Text(slider->value() == 1.0f ? "UIBtn_13" : "UIBtn_12"));
        }
        if (gameClass.isupdateScore)
        {
            if (!gameClass.isPlayVedio)
                UpdateLastScore();
            gameClass.isupdateScore = false;
        }
        if (gameClass.isenoughfunds)
        {
            StartTip("1", Shown(E::TipsUI_Btn_TipsSure), true);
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
            StartTip(zrt::String::ToUTF8(gameClass.str_errorCause), false, false);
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
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return false;
    RoundInPlay& round = running->round;
    std::optional<TurnDesData> turns;
    round.turns.reset();
    const bool parsed = RoundTexts::GetTurnDesData(GameClass::str_turnDesData, turns);
    ShowLevel();
    if (!parsed || !CreateAndShow(GameClass::str_init, GameClass::str_suppliment))
    {
        // A round whose texts make no board settles at once rather than leaving the controls
        // locked for good.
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
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
    const SettlementRules::FirstStep first = SettlementRules::FirstStepFor(
        GameClass::int_level, round.turns.has_value() || round.board.HasDigger(),
        {Speed::StartNewGroup0(), Speed::StartNewGroup1(), Speed::StartNewGroup2()},
        {Speed::StartShowRoundBallance0(), Speed::StartShowRoundBallance1(),
         Speed::StartShowRoundBallance2()});
    Invoke(first.clear ? "NewGroup" : "ShowRoundBallance", first.delay);
}

void GamePanelController_Phone::ClearingStep()
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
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

void GamePanelController_Phone::StackAndCullLabels()
{
    const int32_t count = groupBallanceList->Count();
    if (count >= 1 && count <= 6 && gameClass.isjudgeStop)
    {
        float level = 400;
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* label = (*groupBallanceList)[i];
            if (!Object::Alive(label) || label->transform()->localPosition().y < level)
                continue;
            if (auto* body = label->GetComponent<ZemraEngine::Rigidbody>(); Object::Alive(body))
                body->set_velocity(Vector3(0, 0, 0));
            if (i == count - 1)
                gameClass.isjudgeStop = false;
            level -= 80;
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
        if (y > 230 && (groupBallanceList->Count() > 1 || gameClass.isremoveBallanceObj))
        {
            groupBallanceList->RemoveAt(i);
            Object::Destroy(label);
            continue;
        }
        if (y < 230 && y >= -300)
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
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
    Invoke("FallSoundStop", gameClass.f_upFallDelayTime);
    if (GameClass::str_turnDesData != "null$" && round.turns)
    {
        ZemraEngine::Debug::Log("有宝石消除");
        Invoke("NewGroup", gameClass.f_upFallDelayTime + 0.6f);
    }
    else
        Invoke("ShowRoundBallance", gameClass.f_upFallDelayTime + 0.6f);
}

bool GamePanelController_Phone::CreateAndShow(const std::string& initStr, const std::string& supplimentStr)
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return false;
    RoundInPlay& round = running->round;
    Piece::PlayEffect(MusicInfo::Go_Radio_Down);
    pieceList = zrt::List<GameObject*>::New();
    m_PieceById = zrt::List<GameObject*>::New();
    gameClass.Go_digger_obj = nullptr;
    if (!round.board.Build(initStr, supplimentStr, GameClass::int_level))
        return false;
    GameClass::int_grid = round.board.Grid();
    for (const BoardPiece& cell : round.board.Pieces())
    {
        GameObject* prefab = nullptr;
        for (const JewelTemplate& jewel : kJewels)
            if (jewel.type == cell.type)
                prefab = gameClass.*jewel.field;
        if (!Object::Alive(prefab))
        {
            ZemraEngine::Debug::LogError("main game: no template for piece type " +
                                         std::to_string(cell.type));
            ClearList();
            return false;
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
    return true;
}

void GamePanelController_Phone::FollowBoard()
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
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
        pieceList->Remove(piece);
        if (piece == gameClass.Go_digger_obj)
            gameClass.Go_digger_obj = nullptr;
        Object::Destroy(piece);
        (*m_PieceById)[int32_t(id)] = nullptr;
    }
}

void GamePanelController_Phone::ShowUpFall()
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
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
    round.board.EveryCellTargetedOnce();
}

void GamePanelController_Phone::FallSoundStop()
{
    Piece::StopEffect(MusicInfo::Go_Radio_Down);
}

// ---- Clearing and settlement ------------------------------------------------------------------

void GamePanelController_Phone::ShowGroupExplosion()
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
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
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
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
    SetLabelText(E::GameUI_Label_groupAmount, std::to_string(amount));
    SetLabelText(E::GameUI_Label_groupScore, std::to_string(score));
    if (const std::string sprite = RoundTexts::GroupSprite(type); !sprite.empty())
        if (UISprite* jewel = UI(E::GameUI_Sprite_jewel)->GetComponent<UISprite>(); Object::Alive(jewel))
            jewel->set_spriteName(Text(sprite));
    GameObject* source = UI(E::GameUI_Go_groupBallance);
    GameObject* label =
        Object::Instantiate(source, source->transform()->position(), source->transform()->rotation());
    label->transform()->set_parent(UI(E::GameUI_Go_InfoPanel)->transform());
    label->transform()->set_localScale(Vector3(0.9f, 0.9f, 0.9f));
    if (auto* body = label->GetComponent<ZemraEngine::Rigidbody>(); Object::Alive(body))
        body->set_velocity(Vector3(0, 0.8f, 0));
    label->transform()->set_localPosition(Vector3(-12, -110, 0));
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
    std::optional<int64_t> win;
    if (SettlementRules::WinAmount(UserInfo::str_Game_currentTodayScore(),
                                   UserInfo::str_Game_lastTodayScore(), win) &&
        win)
    {
        SetShown(E::GameUI_Label_WinningScore, true);
        SetLabelText(E::GameUI_Label_WinningScore, std::to_string(*win));
        OnRoundSettledForLoudSpeaker();
    }
    if (!gameClass.isPlayVedio)
    {
        UpdateCurrentScore();
        std::array<float, 3> walls{};
        for (size_t i = 0; i < 3 && i < GameClass::f_brickArray.size(); ++i)
            walls[i] = GameClass::f_brickArray[i];
        bool* sent[3] = {&gameClass.isSendStartLevel1, &gameClass.isSendStartLevel2,
                         &gameClass.isSendStartLevel3};
        if (const int32_t level = SettlementRules::LevelStartEvent(walls, {*sent[0], *sent[1], *sent[2]}))
        {
            GameObject* banner = UI(E::GameUI_Bg_GameLevel);
            if (level > 1)
            {
                banner->SetActive(false);
                banner->SetActive(true);
            }
            if (UISprite* sprite = banner->GetComponent<UISprite>(); Object::Alive(sprite))
                sprite->set_spriteName(Text("Game_Level" + std::to_string(level)));
            *sent[level - 1] = true;
        }
        switch (SettlementRules::RoundEndFor(gameClass.isenterDragon, walls))
        {
        case SettlementRules::RoundEnd::EnterBonus:
            SetShown(E::GameUI_Go_Sprite_enterLevel, true);
            if (UISprite* sprite = UI(E::GameUI_Go_Sprite_enterLevel)->GetComponent<UISprite>();
                Object::Alive(sprite))
                sprite->set_spriteName(Text("vuza_17"));
            SetShown(E::GameUI_Label_WinningScore, false);
            gameClass.isAutoPay = false;
            StartCoroutine(EnterSearch());
            gameClass.isenterDragon = false;
            break;
        case SettlementRules::RoundEnd::ClearingPanel:
            gameClass.isAutoPay = false;
            SetShown(E::ClearingUI_Go_ClearingPanel, true);
            SetLabelText(E::ClearingUI_Label_TodayScore, UserInfo::str_Game_currentTodayScore());
            SetLabelText(E::ClearingUI_Label_TotalScore, UserInfo::str_Game_currentTotalScore());
            break;
        case SettlementRules::RoundEnd::Play:
            break;
        }
    }
    if (gameClass.isSlot)
    {
        SetShown(E::GameUI_Go_Slot, true);
        SetLabelText(E::GameUI_Label_Go_Slot, UserInfo::str_Game_slotScore());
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
    SetShown(E::GameUI_Go_Slot, false);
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

void GamePanelController_Phone::UpdateCurrentScore()
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        return;
    RoundInPlay& round = running->round;
    SetLabelText(E::GameUI_Label_SlotScore, UserInfo::str_Game_currentSlotScore());
    SettlementRules::CountUpSteps steps{1, 1};
    if (!SettlementRules::CountUpStepsFor(
            UserInfo::str_Game_currentTodayScore(), LabelText(E::GameUI_Label_TodayScore),
            UserInfo::str_Game_currentTotalScore(), LabelText(E::GameUI_Label_TotalScore), steps))
        return;
    round.addToday = steps.today;
    round.addTotal = steps.total;
    StartCoroutine("UpdateCurrentToday_TotalScore");
}

zrt::Enumerator GamePanelController_Phone::UpdateCurrentToday_TotalScore()
{
    RoundPart* running = RoundShare();
    if (running == nullptr)
        co_return;
    RoundInPlay& round = running->round;
    for (;;)
    {
        bool done = true;
        const std::pair<E, const std::string*> labels[] = {
            {E::GameUI_Label_TodayScore, &UserInfo::str_Game_currentTodayScore()},
            {E::GameUI_Label_TotalScore, &UserInfo::str_Game_currentTotalScore()}};
        const int64_t stepOf[] = {round.addToday, round.addTotal};
        for (size_t i = 0; i < 2; ++i)
        {
            const int64_t shown = TextNumber(LabelText(labels[i].first));
            const int64_t target = TextNumber(*labels[i].second);
            if (shown != target)
            {
                const int64_t next = SettlementRules::CountUpStep(shown, target, stepOf[i]);
                SetLabelText(labels[i].first, std::to_string(next));
                done = done && next == target;
            }
        }
        co_yield zrt::New<ZemraEngine::WaitForSeconds>(0.05f);
        if (done)
            co_return;
    }
}

zrt::Enumerator GamePanelController_Phone::EnterSearch()
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(2.0f);
    ClearList();
    CancelInvoke();
    ZemraEngine::Application::LoadLevel(Text("4_VUZA"));
}

void GamePanelController_Phone::UpdateLastScore()
{
    SetLabelText(E::GameUI_Label_SlotScore, UserInfo::str_Game_lastSlotScore());
    SetLabelText(E::GameUI_Label_TotalScore, UserInfo::str_Game_lastTotalScore());
    SetLabelText(E::GameUI_Label_TodayScore, UserInfo::str_Game_lastTodayScore());
}

void GamePanelController_Phone::UpdatePropsAmount()
{
    if (GameClass::str_PropsAmount.size() >= 2)
    {
        SetLabelText(E::GameUI_Label_LoudSpeakerAmount, GameClass::str_PropsAmount[0]);
        SetLabelText(E::GameUI_Label_LuckyAmount, GameClass::str_PropsAmount[1]);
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
    if (UISprite* sprite = UI(E::GameUI_Bg_Gauanqia)->GetComponent<UISprite>(); Object::Alive(sprite))
        sprite->set_spriteName(Text("Sprite_Level" + number));
    if (UISprite* sprite = UI(E::GameUI_Bg_GameLevel)->GetComponent<UISprite>(); Object::Alive(sprite))
        sprite->set_spriteName(Text("Game_Level" + number));
    GameClass::int_grid = *grid;
    bool* sent[3] = {&gameClass.isSendStartLevel1, &gameClass.isSendStartLevel2,
                     &gameClass.isSendStartLevel3};
    *sent[level] = true;
}

void GamePanelController_Phone::ShowBrick()
{
    const E bars[3] = {E::GameUI_Pro_WallRight, E::GameUI_Pro_WallLeft, E::GameUI_Pro_WallButton};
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
