#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/GamePanelRound.h"

#include "base/Utilities/StateField.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/VedioPanel.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/ShopPanel.h"
#include "game/MainGame/BetRules.h"
#include "game/MainGame/GameTips.h"
#include "game/MainGame/MainGameState.h"
#include "game/MainGame/NewBie.h"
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

#include <optional>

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
    ZRT_METHOD(OnGo_SlotClick);
    ZRT_METHOD(UpdateCurrentToday_TotalScore);
    ZRT_METHOD(EnterSearch);
    ZRT_METHOD(ShowTip);
    ZRT_METHOD(TestConnection);
    ZRT_METHOD(OnAdminMessage);
    ZRT_METHOD(ShowPayError);
    ZRT_METHOD(CloseTips);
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
    ZRT_METHOD(OnSlider_ExitDragFinished);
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

template <auto Method> void WireClick(GameObject* control, GamePanelController_Phone* target)
{
    if (Object::Alive(control))
        UIEventListener::Get(control)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}
} // namespace

RoundInPlay* RunningRound()
{
    RoundPart* running = RoundShare();
    return running != nullptr ? &running->round : nullptr;
}

void RegisterMainGameClasses()
{
    (void)EnsureMainGameState();
    zrt::RegisterClasses<Piece, NewBie, GamePanelController_Phone>();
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
    // A tip that waits for its button (the lost connection's, the signed-in-elsewhere notice)
    // keeps the game beneath (the settings, the shop, the bet) from presses; a tip that goes by
    // itself leaves the game live beside its card.
    if (element == E::TipsUI_Btn_TipsSure)
        GameObjectExtend::CatchPressesBeside(UI(E::TipsUI_TipsPanel), shown);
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
    // A touch on the slot win's panel closes it at once, the scene's own connection of its close
    // action too: otherwise the controls stay locked for its 20 s.
    WireClick<&GamePanelController_Phone::OnGo_SlotClick>(UI(E::GameUI_Go_Slot), this);
}

void GamePanelController_Phone::Start()
{
    if (!m_Ready)
        return;
    LoadVedioKeyList();
    ZemraEngine::Application::targetFrameRate(40);
    PluginsSDK::StartLevel(kAnalyticsLevel);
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
        (void)JsonEvent::SendJsonMsg(MsgID::FirstEntryOfDay);
        GameClass::isSendVIPLoginMessage = false;
    }
    (void)JsonEvent::SendJsonMsg(MsgID::RanklistLikes);
    (void)JsonEvent::getInstance().SendJsonMsg("KEY", "0", MsgID::RanklistAward);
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

void GamePanelController_Phone::SetShopBuyButtonsEnabled(bool enabled)
{
    PropsPanelBehaviour::SetBuyPropsEnabled(enabled);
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
    // While the bonus game's banner shows, its scene loads 2 s later: a bet made then would be
    // charged and its round never shown, so the controls stay locked whatever unlocks them.
    // The newbie guide enables its own step's controls until it ends (which clears the mark
    // first): a panel closed or a tip ended meanwhile does not skip its steps.
    if (gameClass.isMakeSure || Shown(E::GameUI_Go_Sprite_enterLevel) || UserInfo::isNewbie())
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
    if (GameObject* bar = UI(E::ExitSureUI_Slider_Exit); Object::Alive(bar))
        if (UISlider* slider = bar->GetComponent<UISlider>(); Object::Alive(slider))
            slider->onDragFinished = UIProgressBar::OnDragFinished::Combine(
                slider->onDragFinished,
                UIProgressBar::OnDragFinished::Bind<&C::OnSlider_ExitDragFinished>(this));
}
