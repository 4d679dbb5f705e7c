// The panels beside the main game's board, joined to its controller: the ranklist and jackpot,
// the loudspeaker bar with the lucky card, and the round videos. Their rules are game/
// MainGamePanels' plain code; here they get views over the scene's widgets (the controller's
// GameElements), the controller's services (tips, trusteeship, shop, board) and its loop and
// clock. The message handler (GameMessages) is the one reader of their replies; the panels
// read what it stored. One controller lives at a time, so one set of panels does. The video
// panel (game/Client) reaches the main game through the hooks set here while the controller
// lives: its close ends the video mode, its answers show as the game's tips.

#include "game/Bridge/PluginsSDK.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/MainGameState.h"
#include "game/MainGamePanels/LoudSpeakerBar.h"
#include "game/MainGamePanels/RanklistPanel.h"
#include "game/MainGamePanels/RoundVideos.h"
#include "game/Net/GlobalRecords.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <algorithm>
#include <map>
#include <memory>

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector3;
using SideUI = GameElement;

namespace
{
constexpr SideUI kRanklistPages[] = {
    SideUI::RanklistUI_Go_Panel_Ranklist0, SideUI::RanklistUI_Go_Panel_Ranklist1,
    SideUI::RanklistUI_Go_Panel_Ranklist2, SideUI::RanklistUI_Go_Panel_Ranklist3,
    SideUI::RanklistUI_Go_Panel_Ranklist4};
constexpr SideUI kRanklistTemplates[] = {
    SideUI::RanklistUI_Go_RanklistInfo0, SideUI::RanklistUI_Go_RanklistInfo1,
    SideUI::RanklistUI_Go_RanklistInfo2, SideUI::RanklistUI_Go_RanklistInfo3,
    SideUI::RanklistUI_Go_RanklistInfo4};
constexpr SideUI kRanklistTabs[] = {SideUI::RanklistUI_Toggle_Ranklist0, SideUI::RanklistUI_Toggle_Ranklist1,
                                    SideUI::RanklistUI_Toggle_Ranklist2, SideUI::RanklistUI_Toggle_Ranklist3};
constexpr SideUI kRanklistTabLabels[] = {
    SideUI::RanklistUI_Label_RanklistPanel0, SideUI::RanklistUI_Label_RanklistPanel1,
    SideUI::RanklistUI_Label_RanklistPanel2, SideUI::RanklistUI_Label_RanklistPanel3};

SideUI RanklistWidget(IRanklistView::Widget which)
{
    using W = IRanklistView::Widget;
    switch (which)
    {
    case W::Panel:
        return SideUI::RanklistUI_Go_RanklistPanel;
    case W::MyRanklistInfo_CFPH:
        return SideUI::RanklistUI_Label_MyRanklistInfo_CFPH;
    case W::MyRanklistInfo_JRXYX:
        return SideUI::RanklistUI_Label_MyRanklistInfo_JRXYX;
    case W::MyRanklistInfo_JRXYX_Tips:
        return SideUI::RanklistUI_Label_MyRanklistInfo_JRXYX_Tips;
    case W::MyRanklistInfo_ZRXYX:
        return SideUI::RanklistUI_Label_MyRanklistInfo_ZRXYX;
    case W::Btn_Receive:
        return SideUI::RanklistUI_Btn_Receive;
    case W::Btn_Pay:
        return SideUI::RanklistUI_Btn_Pay;
    case W::Toggle_JackPot:
        return SideUI::RanklistUI_Toggle_JackPot;
    case W::Toggle_AwardFixed:
        break;
    }
    return SideUI::RanklistUI_Toggle_AwardFixed;
}

template <class T> T* SideComponent(GameObject* go)
{
    if (!Object::Alive(go))
        return nullptr;
    T* component = go->GetComponent<T>();
    return Object::Alive(component) ? component : nullptr;
}

// A copy of a template beside it: under `parent`, at the template's local position, unrotated,
// at scale one, shown.
GameObject* SideCopy(GameObject* original, GameObject* parent)
{
    GameObject* copy = Object::Instantiate(original);
    copy->set_name(original->name());
    const Vector3 at = original->transform()->localPosition();
    copy->transform()->SetParent(parent->transform(), false);
    copy->transform()->set_localPosition(at);
    copy->transform()->set_localRotation(ZemraEngine::Quaternion::identity());
    copy->transform()->set_localScale(Vector3(1, 1, 1));
    copy->SetActive(true);
    return copy;
}

void OnSideLikeClick(zrt::Object* target, GameObject* go);

// The ranklist's widgets: the controller's elements, and the rows copied from the templates
// into their pages' grids.
class RanklistWidgets final : public IRanklistView
{
public:
    explicit RanklistWidgets(GamePanelController_Phone& game) : m_Game(game) {}

    void Show(Widget which, bool shown) override { m_Game.SetShown(RanklistWidget(which), shown); }
    // The tab on is the one last chosen (the toggles show it; a scene without toggle components
    // still switches).
    bool IsTabOn(int32_t tab) const override { return tab == m_TabOn; }
    void SetTabOn(int32_t tab) override
    {
        m_TabOn = tab;
        for (int32_t i = 0; i < RanklistPanel::kTabCount; ++i)
            LobbyWidgets::SetToggle(m_Game.UI(kRanklistTabs[i]), i == tab);
    }
    void EnableTabButton(int32_t tab, bool enabled) override
    {
        if (tab >= 0 && tab < RanklistPanel::kTabCount)
            LobbyWidgets::SetButtonEnabled(m_Game.UI(kRanklistTabs[tab]), enabled);
    }
    bool IsTabButtonEnabled(int32_t tab) const override
    {
        return tab >= 0 && tab < RanklistPanel::kTabCount && m_Game.ButtonEnabled(kRanklistTabs[tab]);
    }
    void ShowPage(int32_t page, bool shown) override
    {
        if (page >= 0 && page < RanklistPanel::kListCount)
            m_Game.SetShown(kRanklistPages[page], shown);
    }
    void ShowTabLabel(int32_t tab, bool shown) override
    {
        if (tab >= 0 && tab < RanklistPanel::kTabCount)
            m_Game.SetShown(kRanklistTabLabels[tab], shown);
    }
    void SetSubListOn(Widget toggle) override
    {
        LobbyWidgets::SetToggle(m_Game.UI(RanklistWidget(toggle)), true);
        LobbyWidgets::SetToggle(
            m_Game.UI(RanklistWidget(toggle == Widget::Toggle_JackPot ? Widget::Toggle_AwardFixed
                                                                      : Widget::Toggle_JackPot)),
            false);
    }
    void ShowRows(int32_t type, const std::vector<RanklistRow>& rows) override
    {
        if (type < 1 || type > RanklistPanel::kListCount)
            return;
        DestroyRows(type);
        GameObject* original = m_Game.UI(kRanklistTemplates[type - 1]);
        GameObject* grid = RowGrid(type);
        if (!Object::Alive(original) || grid == nullptr)
            return;
        for (size_t i = 0; i < rows.size(); ++i)
            m_Rows[type - 1].push_back(MakeRow(type, i, rows[i], original, grid));
        if (UIGrid* layout = SideComponent<UIGrid>(grid))
        {
            layout->set_enabled(true);
            layout->Reposition();
        }
    }
    void RewindRows(int32_t type) override
    {
        if (type >= 1 && type <= RanklistPanel::kListCount)
            LobbyWidgets::RewindList(RowGrid(type));
    }
    void SetOwnRankText(int32_t type, const std::string& text) override
    {
        static constexpr SideUI kLabels[] = {SideUI::RanklistUI_Label_MyRanklistInfo_CFPH,
                                             SideUI::RanklistUI_Label_MyRanklistInfo_JRXYX,
                                             SideUI::RanklistUI_Label_MyRanklistInfo_ZRXYX};
        if (type >= 1 && type <= 3)
            m_Game.SetLabelText(kLabels[type - 1], text);
    }
    void EnableReceive(bool enabled) override
    {
        LobbyWidgets::SetButtonEnabled(m_Game.UI(SideUI::RanklistUI_Btn_Receive), enabled);
    }

    // The like or unlike button of a row of today's list: its row and which; false for others.
    bool LikeButton(GameObject* button, size_t& index, bool& like) const
    {
        const auto found = m_LikeButtons.find(button);
        if (found == m_LikeButtons.end())
            return false;
        index = found->second.first;
        like = found->second.second;
        return true;
    }

private:
    // The object the rows of list `type` go under: its page's "Grid" (the page without one).
    GameObject* RowGrid(int32_t type) const
    {
        GameObject* page = m_Game.UI(kRanklistPages[type - 1]);
        if (!Object::Alive(page))
            return nullptr;
        GameObject* grid = LobbyWidgets::OptionalChild(page, "Grid");
        return grid != nullptr ? grid : page;
    }
    GameObject* MakeRow(int32_t type, size_t index, const RanklistRow& row, GameObject* original,
                        GameObject* grid)
    {
        GameObject* copy = SideCopy(original, grid);
        const auto label = [&](const char* child, const std::string& text)
        { LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(copy, child), text); };
        label("Label_NickName", row.nickName);
        label("Label_Count", row.count);
        if (type >= 4)
            label("Label_Time", row.entry4);
        else
        {
            label("Label_Rank", row.rank);
            if (row.topRank)
                if (UILabel* rank = SideComponent<UILabel>(LobbyWidgets::OptionalChild(copy, "Label_Rank")))
                {
                    // The rank colour as the engine's floating colour takes it (channels past 1
                    // draw at full strength).
                    rank->set_color(ZemraEngine::Color(255.0f, 216.0f, 0.0f, 1.0f));
                    rank->set_fontStyle(ZemraEngine::FontStyle::Bold);
                }
        }
        if (type == 3)
            label("Label_AwardCount", row.entry4);
        if (type == 2)
        {
            label("Label_UserCP", row.entry4);
            // The "+10" / "-10" of the row's vote, shown for a second.
            label("Label_ChangeCP", row.changeCP);
            if (GameObject* flash = LobbyWidgets::OptionalChild(copy, "Label_ChangeCP"))
                flash->SetActive(row.changeShown);
            for (const auto& [name, like] : {std::pair{"Btn_Like", true}, std::pair{"Btn_UnLike", false}})
            {
                GameObject* button = LobbyWidgets::OptionalChild(copy, name);
                if (button == nullptr)
                    continue;
                LobbyWidgets::SetButtonEnabled(button, row.likeEnabled);
                m_LikeButtons[button] = {index, like};
                UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::New(&OnSideLikeClick);
            }
        }
        return copy;
    }
    // Gone at once: the rows that follow are laid out in this same pass.
    void DestroyRows(int32_t type)
    {
        if (type == 2)
            m_LikeButtons.clear();
        for (GameObject* row : m_Rows[type - 1])
            if (Object::Alive(row))
                Object::DestroyImmediate(row);
        m_Rows[type - 1].clear();
    }

    GamePanelController_Phone& m_Game;
    int32_t m_TabOn = -1;
    std::vector<GameObject*> m_Rows[RanklistPanel::kListCount];
    std::map<GameObject*, std::pair<size_t, bool>> m_LikeButtons;
};

// The loudspeaker's forms, the bar and its scrolling lines (copies of the line template).
class LoudSpeakerWidgets final : public ILoudSpeakerView
{
public:
    explicit LoudSpeakerWidgets(GamePanelController_Phone& game) : m_Game(game) {}

    void ShowForm(Form which, bool shown) override
    {
        m_Game.SetShown(which == Form::LoudSpeaker ? SideUI::GameUI_Go_Props_LoudSpeaker
                                                   : SideUI::GameUI_Go_Props_Lucky,
                        shown);
    }
    std::string InputText() const override
    {
        return LobbyWidgets::InputText(m_Game.UI(SideUI::GameUI_Input_LoudSpeaker));
    }
    int32_t CreateLine(const std::string& markup, bool vipMark) override
    {
        GameObject* original = m_Game.UI(SideUI::GameUI_Label_LoudSpeaker);
        GameObject* panel = m_Game.UI(SideUI::GameUI_Go_LoudSpeakerPanel);
        const int32_t handle = ++m_LastHandle;
        if (!Object::Alive(original) || !Object::Alive(panel))
            return handle;
        GameObject* line = SideCopy(original, panel);
        LobbyWidgets::SetLabel(line, markup);
        LobbyWidgets::Show(LobbyWidgets::OptionalChild(line, "Sprite"), vipMark);
        m_Lines[handle] = line;
        return handle;
    }
    void DestroyLine(int32_t line) override
    {
        if (GameObject* go = Line(line))
            Object::Destroy(go);
        m_Lines.erase(line);
    }
    void MoveLine(int32_t line, float x, float y) override
    {
        if (GameObject* go = Line(line))
            go->transform()->set_localPosition(Vector3(x, y, 0));
    }
    float LineX(int32_t line) const override
    {
        GameObject* go = Line(line);
        return go != nullptr ? go->transform()->localPosition().x : 0.0f;
    }
    float LineWidth(int32_t line) const override
    {
        UILabel* label = SideComponent<UILabel>(Line(line));
        return label != nullptr ? float(label->width()) : 0.0f;
    }
    void ShowBar(bool shown) override { m_Game.SetShown(SideUI::GameUI_Go_Sprite_LoudSpeakerBg, shown); }
    bool IsBarShown() const override { return m_Game.Shown(SideUI::GameUI_Go_Sprite_LoudSpeakerBg); }
    void ShowSlotSprite(bool shown) override { m_Game.SetShown(SideUI::GameUI_Go_Slot_Sprite, shown); }
    bool IsSlotSpriteShown() const override { return m_Game.Shown(SideUI::GameUI_Go_Slot_Sprite); }
    float SliderValue() const override
    {
        UISlider* slider = Slider();
        return slider != nullptr ? slider->value() : 1.0f;
    }
    void SetSliderValue(float value) override
    {
        if (UISlider* slider = Slider())
            slider->set_value(value);
    }
    void ShowLinePanel(bool shown) override { m_Game.SetShown(SideUI::GameUI_Go_LoudSpeakerPanel, shown); }
    // The box's centre is measured from the bar's left end (its origin when the bar's sprite
    // stands right of it; half its width right of its centre when the sprite is centred on it).
    void SetBarCollider(float sizeX, float centreX) override
    {
        GameObject* bar = m_Game.UI(SideUI::GameUI_Go_Sprite_LoudSpeakerBg);
        if (auto* box = SideComponent<ZemraEngine::BoxCollider>(bar))
        {
            float leftEnd = 0;
            if (UISprite* sprite = SideComponent<UISprite>(bar))
                leftEnd = -sprite->pivotOffset().x * float(sprite->width());
            box->set_size(Vector3(sizeX, 76, 1));
            box->set_center(Vector3(leftEnd + centreX, 0, 0));
        }
    }

private:
    GameObject* Line(int32_t handle) const
    {
        const auto found = m_Lines.find(handle);
        return found != m_Lines.end() && Object::Alive(found->second) ? found->second : nullptr;
    }
    // The fold's slider on the bar's child "GameObject".
    UISlider* Slider() const
    {
        return SideComponent<UISlider>(
            LobbyWidgets::OptionalChild(m_Game.UI(SideUI::GameUI_Go_Sprite_LoudSpeakerBg), "GameObject"));
    }

    GamePanelController_Phone& m_Game;
    std::map<int32_t, GameObject*> m_Lines;
    int32_t m_LastHandle = 0;
};

// The video panel (game/Client), the new-video mark, the upload form and the timed tips.
class RoundVideosWidgets final : public IRoundVideosView
{
public:
    explicit RoundVideosWidgets(GamePanelController_Phone& game) : m_Game(game) {}

    void OpenVideoPanel() override
    {
        VedioPanelBehaviour* panel = VedioPanelBehaviour::This();
        if (!Object::Alive(panel))
        {
            ZemraEngine::Debug::LogWarning("main game: the scene has no video panel");
            return;
        }
        panel->gameObject()->SetActive(true);
        panel->InitOpenVedioPanel();
        // The public list's tab shows on (the panel's opening shows that list).
        LobbyWidgets::SetToggle(panel->VedioUI.Tg_PublicVedio, true);
    }
    void ShowNewVideoMark(bool shown) override { m_Game.SetShown(SideUI::GameUI_Go_VedioTip1, shown); }
    bool IsNewVideoMarkShown() const override { return m_Game.Shown(SideUI::GameUI_Go_VedioTip1); }
    std::string UploadTitle() const override
    {
        return LobbyWidgets::InputText(m_Game.UI(SideUI::UpLoadingUI_Input_VedioTitle));
    }
    void ShowUploadForm(bool shown) override
    {
        m_Game.SetShown(SideUI::UpLoadingUI_Go_UpLoadingPanel, shown);
    }
    void ShowTextTip(const std::string& text, float seconds) override
    {
        m_Game.SetLabelText(SideUI::TipsUI_Label_Tips, text);
        m_Game.SetShown(SideUI::TipsUI_TipsPanel, true);
        m_Game.SetShown(SideUI::TipsUI_Btn_TipsSure, false);
        m_Game.CancelInvoke("CloseTipPanel");
        m_Game.Invoke("CloseTipPanel", seconds);
    }

private:
    GamePanelController_Phone& m_Game;
};

// The main game state's share of the side panels, made for the controller that owns them.
struct SidePanels final : MainGameStatePart
{
    GamePanelController_Phone* owner = nullptr;
    std::unique_ptr<RanklistWidgets> ranklistView;
    std::unique_ptr<RanklistPanel> ranklist;
    std::unique_ptr<LoudSpeakerWidgets> loudSpeakerView;
    std::unique_ptr<LoudSpeakerBar> loudSpeaker;
    std::unique_ptr<RoundVideosWidgets> videosView;
    EncryptedVideoStore videoStore;
    std::unique_ptr<RoundVideos> videos;
};
// Null outside a run of the main game.
SidePanels* SideShare()
{
    return MainGameStatePartOf<SidePanels>(&MainGameState::side);
}

// The panels of the live controller `game`; null for any other.
SidePanels* SideOf(const GamePanelController_Phone* game)
{
    SidePanels* side = SideShare();
    return side != nullptr && side->owner == game && side->ranklist != nullptr ? side : nullptr;
}

void OnSideLikeClick(zrt::Object*, GameObject* go)
{
    size_t index = 0;
    bool like = false;
    if (SidePanels* side = SideShare();
        side != nullptr && side->ranklist != nullptr && side->ranklistView->LikeButton(go, index, like))
        side->ranklist->OnLikeOrUnLike(index, like);
}

std::string SideTip(const GamePanelController_Phone& game)
{
    return zrt::String::ToUTF8(game.gameClass.str_errorCause);
}
} // namespace

void GamePanelController_Phone::CreateSidePanels()
{
    DestroySidePanels();
    SidePanels* running = SideShare();
    if (running == nullptr)
        return;
    SidePanels& side = *running;
    side.owner = this;
    // The row and line templates are only copied: they stay out of sight.
    for (SideUI rowTemplate : kRanklistTemplates)
        SetShown(rowTemplate, false);
    SetShown(SideUI::GameUI_Label_LoudSpeaker, false);
    side.ranklistView = std::make_unique<RanklistWidgets>(*this);
    RanklistServices ranklist;
    ranklist.openShop = [this] { OnBtn_PropsGameClick(nullptr); };
    ranklist.restoreTrusteeship = [this] { isTrusteeship(); };
    ranklist.showTip = [this](const std::string& code) { StartTip(code, false); };
    ranklist.showNoReply = [this] { ShowGivenUpNotice(kNoReplyText); };
    ranklist.shopOffered = [] { return SDKType::bShowShop(); };
    side.ranklist = std::make_unique<RanklistPanel>(*side.ranklistView, std::move(ranklist));

    side.loudSpeakerView = std::make_unique<LoudSpeakerWidgets>(*this);
    LoudSpeakerServices loudSpeaker;
    loudSpeaker.showTip = [this](const std::string& code) { StartTip(code, false); };
    loudSpeaker.restoreTrusteeship = [this] { isTrusteeship(); };
    loudSpeaker.use = [](const std::string& item, int32_t amount, double price)
    { PluginsSDK::Use(item, amount, price); };
    side.loudSpeaker =
        std::make_unique<LoudSpeakerBar>(*side.loudSpeakerView, gameClass, std::move(loudSpeaker));

    side.videosView = std::make_unique<RoundVideosWidgets>(*this);
    RoundVideosServices videos;
    videos.throwOutBoard = [this]
    {
        if (pieceList != nullptr && pieceList->Count() > 0)
            ShowSpit();
        if (groupBallanceList != nullptr)
            for (GameObject* shown : *groupBallanceList)
                if (auto* body = SideComponent<ZemraEngine::Rigidbody>(shown))
                    body->set_velocity(Vector3(0, 1.2f, 0));
        if (Shown(SideUI::GameUI_Go_Slot))
            StopSlotEnd();
    };
    videos.clearBoard = [this]
    {
        SetShown(SideUI::GameUI_Label_WinningScore, false);
        gameClass.int_currentTurn = gameClass.int_currentGroup = gameClass.int_groupInRound = 0;
        ClearList();
    };
    videos.showBricks = [this] { ShowBrick(); };
    videos.showLevel = [this] { ShowLevel(); };
    videos.showScores = [this] { UpdateLastScore(); };
    videos.playRound = [this](const std::string& text)
    {
        m_PlayingRecording = true;
        PlayRoundText(text);
        m_PlayingRecording = false;
    };
    side.videos = std::make_unique<RoundVideos>(*side.videosView, side.videoStore, std::move(videos));

    using C = GamePanelController_Phone;
    LobbyWidgets::OnClick<&C::OnBtn_RanklistClick>(UI(SideUI::GameUI_Btn_Ranklist), this);
    for (SideUI tab : kRanklistTabs)
        LobbyWidgets::OnClick<&C::OnToggle_RanklistClick>(UI(tab), this);
    LobbyWidgets::OnClick<&C::OnToggle_AwardFixedClick>(UI(SideUI::RanklistUI_Toggle_AwardFixed), this);
    LobbyWidgets::OnClick<&C::OnToggle_JackPotClick>(UI(SideUI::RanklistUI_Toggle_JackPot), this);
    LobbyWidgets::OnClick<&C::OnBtn_ReceiveClick>(UI(SideUI::RanklistUI_Btn_Receive), this);
    LobbyWidgets::OnClick<&C::OnRanklistBtn_PayClick>(UI(SideUI::RanklistUI_Btn_Pay), this);
    LobbyWidgets::OnClick<&C::OnBtn_CloseRanklistClick>(UI(SideUI::RanklistUI_Btn_CloseRanklist), this);
    LobbyWidgets::OnClick<&C::OnBtn_LoudSpeakerClick>(UI(SideUI::GameUI_Btn_LoudSpeaker), this);
    LobbyWidgets::OnClick<&C::OnBtn_LuckyClick>(UI(SideUI::GameUI_Btn_Lucky), this);
    LobbyWidgets::OnClick<&C::OnBtn_LoudSpeakerCancelClick>(UI(SideUI::GameUI_Btn_LoudSpeakerCancel), this);
    LobbyWidgets::OnClick<&C::OnBtn_LuckyCancelClick>(UI(SideUI::GameUI_Btn_LuckyCancel), this);
    LobbyWidgets::OnClick<&C::OnBtn_LoudSpeakerSureClick>(UI(SideUI::GameUI_Btn_LoudSpeakerSure), this);
    // The broadcast comes back as a '%'-separated message whose lists use ',': the line takes
    // neither, nor a line break, so that what is typed is what every player sees.
    if (GameObject* field = UI(SideUI::GameUI_Input_LoudSpeaker); Object::Alive(field))
        if (UIInput* input = field->GetComponent<UIInput>(); Object::Alive(input))
            input->validation = UIInput::Validation::InputLoudSpeaker;
    LobbyWidgets::OnClick<&C::OnBtn_LuckySureClick>(UI(SideUI::GameUI_Btn_LuckySure), this);
    LobbyWidgets::OnClick<&C::OnLoudSpeakerBgClick>(UI(SideUI::GameUI_Go_Sprite_LoudSpeakerBg), this);
    LobbyWidgets::OnClick<&C::OnBtn_UpClick>(UI(SideUI::UpLoadingUI_Btn_Up), this);
    LobbyWidgets::OnClick<&C::OnBtn_CloseUpLoadingClick>(UI(SideUI::UpLoadingUI_Btn_CloseUpLoading), this);
}

void GamePanelController_Phone::DestroySidePanels()
{
    SidePanels* side = SideShare();
    if (side == nullptr || (side->owner != nullptr && side->owner != this))
        return;
    *side = SidePanels{};
}

void GamePanelController_Phone::SidePanelsStep(float deltaTime)
{
    SidePanels* side = SideOf(this);
    if (side == nullptr)
        return;
    if (Ranklist::isCreatRanklistInfo)
    {
        Ranklist::isCreatRanklistInfo = false;
        side->ranklist->CreateRanklistInfo();
    }
    if (GameClass::isPlayPublicVedio)
    {
        GameClass::isPlayPublicVedio = false;
        std::string video = GameClass::str_PublicVedioDataBy102;
        std::replace(video.begin(), video.end(), '&', '%');
        side->videos->PlayVedio(video);
    }
    if (GameClass::isPlayMyVedio)
    {
        GameClass::isPlayMyVedio = false;
        side->videos->PlayVedio(GameClass::str_MyVedioData);
    }
    side->loudSpeaker->TakeQueuedLine(UserInfo::isNewbie());
    side->ranklist->Update(deltaTime);
    side->loudSpeaker->Update(deltaTime);
    side->videos->Update(deltaTime);
}

void GamePanelController_Phone::ShowReceiveResult()
{
    if (SidePanels* side = SideOf(this))
        side->ranklist->ApplyReceiveResult(SideTip(*this));
}

void GamePanelController_Phone::OnReceivedTipClosed()
{
    if (SidePanels* side = SideOf(this))
        side->ranklist->OnReceivedTipClosed();
}

void GamePanelController_Phone::RecordRoundGroups()
{
    SidePanels* side = SideOf(this);
    const std::string& groups = GameClass::str_groupBallanceData;
    if (side == nullptr || UserInfo::isNewbie() || gameClass.isPlayVedio || groups == "null")
        return;
    for (const std::string& group : LobbyText::SplitNonEmpty(groups, ';'))
    {
        const std::vector<std::string> fields = LobbyText::SplitNonEmpty(group, ',');
        if (fields.size() >= 2)
            side->videos->VedioData(fields[0], fields[1]);
    }
}

void GamePanelController_Phone::OnRoundSettledForLoudSpeaker()
{
    if (SidePanels* side = SideOf(this); side != nullptr && !gameClass.isPlayVedio)
        side->loudSpeaker->OnRoundSettled();
}

std::deque<LoudSpeakerText>* GamePanelController_Phone::LoudSpeakerQueue()
{
    SidePanels* side = SideOf(this);
    return side != nullptr ? &side->loudSpeaker->Queue() : nullptr;
}

void GamePanelController_Phone::LoadVedioKeyList()
{
    if (SidePanels* side = SideOf(this))
        side->videos->LoadKeyList();
}

void GamePanelController_Phone::PointsArrived()
{
    if (SidePanels* side = SideOf(this))
        side->videos->KeepTotalScore(UserInfo::str_Game_lastTotalScore());
    // Points that come while a round plays (a strongbox deposit made meanwhile asks for them) are
    // newer than the round's reply: its settlement counts up to them instead of bringing back the
    // total from before; so does the count-up still running after the settlement.
    const bool roundPlays = gameClass.isMakeSure && pieceList != nullptr && pieceList->Count() > 0;
    if ((roundPlays || m_ScoresCountingUp) && !gameClass.isPlayVedio && !UserInfo::isNewbie())
        UserInfo::str_Game_currentTotalScore() = UserInfo::str_Game_lastTotalScore();
    ShowSuperBetGate();
}

void GamePanelController_Phone::KeepRoundThroughVideo()
{
    if (SidePanels* side = SideOf(this); side != nullptr && !m_PlayingRecording)
        side->videos->KeepRealRound();
}

#define ZEMRA_SIDE_HANDLER(Method, panel, call)                                                              \
    void GamePanelController_Phone::Method(GameObject*)                                                      \
    {                                                                                                        \
        if (SidePanels* side = SideOf(this))                                                                 \
            side->panel->call();                                                                             \
    }
ZEMRA_SIDE_HANDLER(OnBtn_RanklistClick, ranklist, OnBtn_RanklistClick)
ZEMRA_SIDE_HANDLER(OnToggle_AwardFixedClick, ranklist, OnToggle_AwardFixedClick)
ZEMRA_SIDE_HANDLER(OnToggle_JackPotClick, ranklist, OnToggle_JackPotClick)
ZEMRA_SIDE_HANDLER(OnBtn_ReceiveClick, ranklist, OnBtn_ReceiveClick)
ZEMRA_SIDE_HANDLER(OnRanklistBtn_PayClick, ranklist, OnRanklistBtn_PayClick)
ZEMRA_SIDE_HANDLER(OnBtn_CloseRanklistClick, ranklist, OnBtn_CloseRanklistClick)
ZEMRA_SIDE_HANDLER(OnBtn_LoudSpeakerClick, loudSpeaker, OnBtn_LoudSpeakerClick)
ZEMRA_SIDE_HANDLER(OnBtn_LuckyClick, loudSpeaker, OnBtn_LuckyClick)
ZEMRA_SIDE_HANDLER(OnBtn_LoudSpeakerCancelClick, loudSpeaker, OnBtn_LoudSpeakerCancelClick)
ZEMRA_SIDE_HANDLER(OnBtn_LuckyCancelClick, loudSpeaker, OnBtn_LuckyCancelClick)
ZEMRA_SIDE_HANDLER(OnBtn_LoudSpeakerSureClick, loudSpeaker, OnBtn_LoudSpeakerSureClick)
ZEMRA_SIDE_HANDLER(OnBtn_LuckySureClick, loudSpeaker, OnBtn_LuckySureClick)
ZEMRA_SIDE_HANDLER(OnBtn_UpClick, videos, OnBtn_UpClick)
ZEMRA_SIDE_HANDLER(OnBtn_CloseUpLoadingClick, videos, OnBtn_CloseUpLoadingClick)
#undef ZEMRA_SIDE_HANDLER

void GamePanelController_Phone::OnLoudSpeakerBgClick(GameObject*)
{
    SidePanels* side = SideOf(this);
    if (side == nullptr)
        return;
    if (UISprite* bar = SideComponent<UISprite>(UI(SideUI::GameUI_Go_Sprite_LoudSpeakerBg)))
    {
        const ZemraEngine::Vector2 size = bar->localSize();
        ZemraEngine::Debug::Log("loudspeaker bar: pixel size " + std::to_string(bar->pixelSize()) +
                                ", local size " + std::to_string(int32_t(size.x)) + " x " +
                                std::to_string(int32_t(size.y)));
    }
    side->loudSpeaker->OnLoudSpeakerBgClick();
}

void GamePanelController_Phone::OnToggle_RanklistClick(GameObject* go)
{
    SidePanels* side = SideOf(this);
    if (side == nullptr)
        return;
    // The clicked tab is the one on, whichever of the toggle and this listener hears it first.
    for (int32_t tab = 0; tab < RanklistPanel::kTabCount; ++tab)
        if (go != nullptr && UI(kRanklistTabs[tab]) == go)
            side->ranklistView->SetTabOn(tab);
    side->ranklist->OnToggle_RanklistClick();
}

void GamePanelController_Phone::CloseTipPanel()
{
    SetShown(SideUI::TipsUI_TipsPanel, false);
}

void GamePanelController_Phone::OnBtn_VedioGameClick(GameObject*)
{
    SidePanels* side = SideOf(this);
    if (side == nullptr)
        return;
    side->videos->OnBtn_VedioGameClick();
    gameClass.isPlayVedio = side->videos->isPlayVedio();
}

void GamePanelController_Phone::CloseVedioPanel()
{
    if (SidePanels* side = SideOf(this))
        side->videos->CloseVedioPanel();
    if (Shown(SideUI::GameUI_Go_Slot))
        SetShown(SideUI::GameUI_Go_Slot, false);
    gameClass.isPlayVedio = false;
    gameClass.isSlot = false;
}

void GamePanelController_Phone::SetVedioPanelHooks()
{
    VedioPanelHooks hooks;
    hooks.closeVedioPanel = [this] { CloseVedioPanel(); };
    hooks.showTip = [this](const std::string& code)
    {
        gameClass.str_errorCause = zrt::String::New(code);
        gameClass.isShowPropsTips = true;
    };
    hooks.hideUploadPanel = [this] { SetShown(GameElement::UpLoadingUI_Go_UpLoadingPanel, false); };
    hooks.showUploadPanel = [this] { SetShown(GameElement::UpLoadingUI_Go_UpLoadingPanel, true); };
    hooks.hideSlot = [this]
    {
        if (Shown(GameElement::GameUI_Go_Slot))
            SetShown(GameElement::GameUI_Go_Slot, false);
    };
    VedioPanelBehaviour::SetMainGameHooks(std::move(hooks));
}
