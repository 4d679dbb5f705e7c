#include "game/Stone/StoneBehaviours.h"
#include "game/Stone/StoneState.h"

#include "base/Utilities/AreaState.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/LabelText.h"
#include "game/Net/SocketWork.h"
#include "game/Stone/StoneController.h"
#include "game/Strongbox/BankWindow.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <memory>

ZRT_BEGIN_CLASS_NAMED(StoneControllerBehaviour, zrt::kGameAssemblyName, "", "StoneController_Phone")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnToggle_ArenaClick);
    ZRT_METHOD(OnToggle_ChallengeClick);
    ZRT_METHOD(OnToggle_MyArenaClick);
    ZRT_METHOD(OnToggle_Arena_StoneClick);
    ZRT_METHOD(OnToggle_Arena_ScissorClick);
    ZRT_METHOD(OnToggle_Arena_PaperClick);
    ZRT_METHOD(OnToggle_Challenge_StoneClick);
    ZRT_METHOD(OnToggle_Challenge_ScissorClick);
    ZRT_METHOD(OnToggle_Challenge_PaperClick);
    ZRT_METHOD(OnBtn_CloseStoneClick);
    ZRT_METHOD(OnBtn_ArenaSureClick);
    ZRT_METHOD(OnBtn_MyArenaClick);
    ZRT_METHOD(OnBtn_CancelArenaClick);
    ZRT_METHOD(OnBtn_CountClick);
    ZRT_METHOD(OnBtn_FirstPageClick);
    ZRT_METHOD(OnBtn_PageUpeClick);
    ZRT_METHOD(OnBtn_PageDownClick);
    ZRT_METHOD(OnBtn_EndPageClick);
    ZRT_METHOD(OnBtn_RefreshListClick);
    ZRT_METHOD(OnBtn_Cancel_ArenaPasswordClick);
    ZRT_METHOD(OnBtn_Sure_ArenaPasswordClick);
    ZRT_METHOD(OnBtn_CancelChallengeClick);
    ZRT_METHOD(OnBtn_ChallengeSureClick);
    ZRT_METHOD(OnBtn_Back5Click);
    ZRT_METHOD(OnBtn_Back6Click);
    ZRT_METHOD(OnBtn_TipsSureClick);
    ZRT_METHOD(OnBtn_ChallengeClick);
    ZRT_METHOD(OnBtn_MyBankClick);
    ZRT_METHOD(OnBtn_ClubDoleClick);
ZRT_END_CLASS()

namespace
{
using ZemraEngine::GameObject;

bool StoneAlive(const ZemraEngine::Object* object)
{
    return ZemraEngine::Object::Alive(object);
}

// The object at `path` below `root`; null, with one error line, when there is none.
GameObject* StoneWidgetAt(GameObject* root, const std::string& path)
{
    ZemraEngine::Transform* found = StoneAlive(root) ? root->transform()->Find(path) : nullptr;
    if (!StoneAlive(found))
    {
        ZemraEngine::Debug::LogError("StoneController_Phone: no widget " + path);
        return nullptr;
    }
    return found->gameObject();
}

template <auto Method> void HookStoneClick(GameObject* button, StoneControllerBehaviour* target)
{
    if (StoneAlive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}

void SetStoneShown(GameObject* go, bool shown)
{
    if (StoneAlive(go))
        go->SetActive(shown);
}

void SetStoneLabel(GameObject* go, const std::string& text)
{
    if (!StoneAlive(go))
        return;
    if (UILabel* label = go->GetComponent<UILabel>(); StoneAlive(label))
        label->set_text(zrt::String::New(text));
}

std::string StoneInputText(GameObject* go)
{
    UIInput* input = StoneAlive(go) ? go->GetComponent<UIInput>() : nullptr;
    return StoneAlive(input) ? zrt::String::ToUTF8(input->value()) : std::string();
}

void SetStoneInput(GameObject* go, const std::string& text)
{
    if (UIInput* input = StoneAlive(go) ? go->GetComponent<UIInput>() : nullptr; StoneAlive(input))
        input->set_value(zrt::String::New(text));
}

void SetStoneButtonEnabled(GameObject* go, bool enabled)
{
    if (UIButton* button = StoneAlive(go) ? go->GetComponent<UIButton>() : nullptr; StoneAlive(button))
        button->set_isEnabled(enabled);
}

// The first of three gesture toggles (stone, scissors, paper) that is on; -1 when none is.
int32_t StoneToggleChoice(GameObject* const (&toggles)[3])
{
    for (int32_t i = 0; i < 3; ++i)
    {
        UIToggle* toggle = StoneAlive(toggles[i]) ? toggles[i]->GetComponent<UIToggle>() : nullptr;
        if (StoneAlive(toggle) && toggle->value())
            return i;
    }
    return -1;
}

// A copy of `source` under `parent` at `x, y`, shown; null when either is missing.
GameObject* StoneCopy(GameObject* source, GameObject* parent, float x, float y, const std::string& name)
{
    if (!StoneAlive(source) || !StoneAlive(parent))
        return nullptr;
    GameObject* copy = ZemraEngine::Object::Instantiate<GameObject>(source);
    copy->transform()->set_parent(parent->transform());
    copy->transform()->set_localPosition(ZemraEngine::Vector3(x, y, 0));
    copy->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
    copy->set_name(name);
    copy->SetActive(true);
    return copy;
}

// The child `child` of `row` (found at any depth); null when there is none.
GameObject* StoneChild(GameObject* row, const std::string& child)
{
    if (!StoneAlive(row))
        return nullptr;
    ZemraEngine::Transform* found = GameUtility::UItool::FindDeepChild(row, child);
    return StoneAlive(found) ? found->gameObject() : nullptr;
}

// A field of an arena's record in its row: names and titles are other players' texts.
void SetStoneChildLabel(GameObject* row, const std::string& child, const std::string& text)
{
    SetStoneLabel(StoneChild(row, child), LabelText::Escape(text));
}

void SetStoneColour(GameObject* go, const ZemraEngine::Color& colour)
{
    if (UIWidget* widget = StoneAlive(go) ? go->GetComponent<UIWidget>() : nullptr; StoneAlive(widget))
        widget->set_color(colour);
}

// A label showing that nobody challenged the arena before it expired, in white.
void SetStoneExpiredLabel(GameObject* label)
{
    SetStoneLabel(label, "无人挑战，擂台超时");
    SetStoneColour(label, ZemraEngine::Color(1, 1, 1, 1));
}

void SetStoneGesture(GameObject* go, const GestureSprite& look)
{
    if (!StoneAlive(go))
        return;
    if (look.hidden)
    {
        go->SetActive(false);
        return;
    }
    if (UISprite* sprite = go->GetComponent<UISprite>(); StoneAlive(sprite) && !look.sprite.empty())
        sprite->set_spriteName(zrt::String::New(look.sprite));
    if (look.grey)
        SetStoneColour(go, ZemraEngine::Color(0.5f, 0.5f, 0.5f, 1));
}

// The two gesture pictures of a row copy, named "Sprite_Challenge1" and "Sprite_Challenge2".
void SetStoneRowGestures(GameObject* row, const ArenaGestures& gestures)
{
    if (!gestures.shown)
        return;
    GameObject* owner = StoneChild(row, "Sprite_Challenge1");
    GameObject* challenger = StoneChild(row, "Sprite_Challenge2");
    SetStoneShown(owner, true);
    SetStoneShown(challenger, true);
    SetStoneGesture(owner, gestures.owner);
    SetStoneGesture(challenger, gestures.challenger);
}

const std::string& RecordField(const ArenaRecord& record, size_t index)
{
    static const std::string kMissing;
    return index < record.size() ? record[index] : kMissing;
}

// The game's widgets, found on wake-up; the tip box's apart.
struct StoneElement
{
    GameObject* Go_StonePanel = nullptr;
    GameObject* Go_Panel_Arena = nullptr;
    GameObject* Go_Panel_Challenge = nullptr;
    GameObject* Go_Arena_ChallengePanel[8] = {};
    GameObject* Btn_CloseStone = nullptr;
    GameObject* Toggle_Arena = nullptr;
    GameObject* Toggle_MyArena = nullptr;
    GameObject* Btn_ArenaSure = nullptr;
    GameObject* Btn_Count[3] = {};
    GameObject* Btn_MyArena = nullptr;
    GameObject* Btn_Cancel_ArenaPassword = nullptr;
    GameObject* Btn_Sure_ArenaPassword = nullptr;
    GameObject* Btn_CancelChallenge = nullptr;
    GameObject* Btn_ChallengeSure = nullptr;
    GameObject* Btn_Back5 = nullptr;
    GameObject* Btn_Back6 = nullptr;
    GameObject* Btn_MyBank = nullptr;
    GameObject* Btn_ClubDole = nullptr;
    GameObject* Input_ArenaName = nullptr;
    GameObject* Input_Arena_ArenaPassword = nullptr;
    GameObject* Label_PasswordTips = nullptr;
    GameObject* Input_Count = nullptr;
    GameObject* arenaToggles[3] = {};
    GameObject* challengeToggles[3] = {};
    GameObject* Input_Challenge_ArenaPassword = nullptr;
    GameObject* Go_ArenaInfoItem = nullptr;
    GameObject* Btn_Challenge = nullptr;
    GameObject* Label_Pages = nullptr;
    GameObject* Label_CurrentPage = nullptr;
    GameObject* pageBack[2] = {};
    GameObject* pageForward[2] = {};
    GameObject* Btn_RefreshList = nullptr;
    GameObject* challengeTab = nullptr;
    GameObject* panel4Labels[4] = {};
    // Panels 5 and 6 (index 0 and 1): the labels name, owner, stake, time, challenger, result
    // and fee; the two gesture pictures.
    GameObject* resultLabels[2][7] = {};
    GameObject* resultGestures[2][2] = {};
    // The result pictures of panels 5 and 6.
    GameObject* Go_ChallengeResult5_Lost = nullptr;
    GameObject* Go_ChallengeResult5_Win = nullptr;
    GameObject* Go_ChallengeResult5_Draw = nullptr;
    GameObject* Go_ChallengeResult5_Timeout = nullptr;
    GameObject* Go_ChallengeResult6_Lost = nullptr;
    GameObject* Go_ChallengeResult6_Win = nullptr;
    GameObject* Go_ChallengeResult6_Draw = nullptr;
    GameObject* Go_ChallengeResult6_Timeout = nullptr;
    GameObject* Go_LoudSpeakerPanel = nullptr;
    GameObject* Label_LoudSpeaker = nullptr;
    GameObject* Go_Sprite_LoudSpeakerBg = nullptr;
    GameObject* Go_MyArenaInfoItem = nullptr;
    // The own arenas' rows stand in this grid, which lays them out.
    GameObject* myArenaGrid = nullptr;
    // Declared with the record and never found: they stay empty (each row finds its own).
    GameObject* Btn_AddCount = nullptr;
    GameObject* Btn_MinusCount = nullptr;
    GameObject* Btn_MaxCount = nullptr;
    GameObject* Btn_MinCount = nullptr;
    GameObject* Slider_Count = nullptr;
    GameObject* Btn_CancelArena = nullptr;
    GameObject* Btn_ViewResults = nullptr;
    GameObject* Label_ArenaName2 = nullptr;
    GameObject* Label_ArenaUser2 = nullptr;
    GameObject* Label_ArenaCount2 = nullptr;
    GameObject* Sprite_IsHavePassword = nullptr;
    GameObject* Label_ArenaTime2 = nullptr;
};

struct TipsElement
{
    GameObject* TipsPanel = nullptr;
    GameObject* Label_Tips = nullptr;
    GameObject* Btn_TipsSure = nullptr;
};

struct StoneWidgets
{
    StoneElement StoneUI;
    TipsElement TipsUI;
};

class EngineStoneView final : public IStoneView
{
public:
    StoneWidgets widgets;
    // The behaviour whose click handler the copied challenge buttons call.
    StoneControllerBehaviour* owner = nullptr;

    void ShowPanel(int32_t panel, bool shown) override
    {
        SetStoneShown(widgets.StoneUI.Go_Arena_ChallengePanel[panel], shown);
    }
    void ClearListPage() override { DestroyAll(ArenaInfoLiat); }
    void ClearChallengeButtons() override { DestroyAll(ButtonList); }
    void AddListRow(int32_t row, const ArenaRecord& record, const ArenaGestures& gestures) override
    {
        GameObject* copy =
            StoneCopy(widgets.StoneUI.Go_ArenaInfoItem, widgets.StoneUI.Go_Arena_ChallengePanel[2], 0,
                      116.0f - 40.0f * float(row), "ArenaInfoItem" + std::to_string(row));
        ArenaInfoLiat.emplace_back(copy);
        SetStoneChildLabel(copy, "Label_ArenaName2", RecordField(record, 1));
        SetStoneChildLabel(copy, "Label_ArenaUser2", RecordField(record, 2));
        SetStoneChildLabel(copy, "Label_ArenaCount2", RecordField(record, 3));
        if (RecordField(record, 4) == "0")
            SetStoneShown(StoneChild(copy, "Sprite_IsHavePassword"), false);
        if (RecordField(record, 5) != "null")
            SetStoneChildLabel(copy, "Label_ChallengeUser2", RecordField(record, 5));
        else if (RecordField(record, 7) == "3")
            SetStoneExpiredLabel(StoneChild(copy, "Label_ChallengeUser2"));
        if (gestures.shown)
            SetStoneShown(StoneChild(copy, "Sprite_VS"), true);
        SetStoneRowGestures(copy, gestures);
    }
    void AddChallengeButton(int32_t row) override
    {
        GameObject* copy =
            StoneCopy(widgets.StoneUI.Btn_Challenge, widgets.StoneUI.Go_Arena_ChallengePanel[2], 296,
                      118.0f - 40.0f * float(row), "Btn_Challenge" + std::to_string(row));
        // A copy does not carry the template's click handler.
        HookStoneClick<&StoneControllerBehaviour::OnBtn_ChallengeClick>(copy, owner);
        ButtonList.emplace_back(copy);
    }
    void SetPageLabels(const std::string& pages, const std::string& current) override
    {
        SetStoneLabel(widgets.StoneUI.Label_Pages, pages);
        SetStoneLabel(widgets.StoneUI.Label_CurrentPage, current);
    }
    void SetPageButtons(bool backEnabled, bool forwardEnabled) override
    {
        for (GameObject* button : widgets.StoneUI.pageBack)
            SetStoneButtonEnabled(button, backEnabled);
        for (GameObject* button : widgets.StoneUI.pageForward)
            SetStoneButtonEnabled(button, forwardEnabled);
    }
    void SetRefreshEnabled(bool enabled) override
    {
        SetStoneButtonEnabled(widgets.StoneUI.Btn_RefreshList, enabled);
        SetStoneButtonEnabled(widgets.StoneUI.challengeTab, enabled);
    }
    void SelectChallengeTab() override
    {
        UIToggle* toggle = StoneAlive(widgets.StoneUI.challengeTab)
                               ? widgets.StoneUI.challengeTab->GetComponent<UIToggle>()
                               : nullptr;
        if (StoneAlive(toggle))
            toggle->set_value(true);
    }
    void ShowChallenge(const ArenaRecord& record) override
    {
        const size_t fields[4] = {1, 2, 3, 9};
        for (size_t i = 0; i < 4; ++i)
            SetStoneLabel(widgets.StoneUI.panel4Labels[i], LabelText::Escape(RecordField(record, fields[i])));
    }
    void ShowResult(int32_t panel, const ArenaResultScreen& screen) override
    {
        if (panel != 5 && panel != 6)
            return;
        const StoneElement& ui = widgets.StoneUI;
        GameObject* const* labels = ui.resultLabels[panel - 5];
        // Lost, won, draw and expired.
        GameObject* const pictures[4] = {
            panel == 5 ? ui.Go_ChallengeResult5_Lost : ui.Go_ChallengeResult6_Lost,
            panel == 5 ? ui.Go_ChallengeResult5_Win : ui.Go_ChallengeResult6_Win,
            panel == 5 ? ui.Go_ChallengeResult5_Draw : ui.Go_ChallengeResult6_Draw,
            panel == 5 ? ui.Go_ChallengeResult5_Timeout : ui.Go_ChallengeResult6_Timeout};
        const std::string* texts[7] = {&screen.name,       &screen.owner,  &screen.stake, &screen.time,
                                       &screen.challenger, &screen.points, &screen.fee};
        for (int i = 0; i < 7; ++i)
            SetStoneLabel(labels[i], LabelText::Escape(*texts[i]));
        for (int i = 0; i < 4; ++i)
            SetStoneShown(pictures[i], false);
        // Lost and won show the points and the fee; a draw and an expiry only their picture.
        const bool decided = screen.result == "0" || screen.result == "1";
        SetStoneShown(labels[5], decided && !screen.points.empty());
        SetStoneShown(labels[6], decided);
        const char* const results[4] = {"0", "1", "2", "3"};
        for (int i = 0; i < 4; ++i)
            if (screen.result == results[i])
                SetStoneShown(pictures[i], true);
        // A picture hidden for the last result shows again for a gesture of this one.
        for (int side = 0; side < 2; ++side)
        {
            GameObject* picture = widgets.StoneUI.resultGestures[panel - 5][side];
            const GestureSprite& look = side == 0 ? screen.gestures.owner : screen.gestures.challenger;
            SetStoneShown(picture, !look.hidden);
            SetStoneGesture(picture, look);
        }
    }
    void ShowMyArenas(const std::vector<ArenaRecord>& arenas,
                      const std::vector<ArenaGestures>& gestures) override
    {
        DestroyAll(MyArenaInfo);
        GameObject* rows = StoneAlive(widgets.StoneUI.myArenaGrid)
                               ? widgets.StoneUI.myArenaGrid
                               : widgets.StoneUI.Go_Arena_ChallengePanel[7];
        for (size_t i = 0; i < arenas.size(); ++i)
        {
            GameObject* copy = StoneCopy(widgets.StoneUI.Go_MyArenaInfoItem, rows, 0,
                                         116.0f - 40.0f * float(i), "MyArenaInfoItem" + std::to_string(i));
            MyArenaInfo.emplace_back(copy);
            SetStoneChildLabel(copy, "Label_ArenaName", RecordField(arenas[i], 0));
            SetStoneChildLabel(copy, "Label_ArenaCount", RecordField(arenas[i], 1));
            if (i < gestures.size())
                SetStoneRowGestures(copy, gestures[i]);
            if (RecordField(arenas[i], 5) == "0")
                SetStoneShown(StoneChild(copy, "Sprite_IsHavePassword"), false);
            const bool expired = RecordField(arenas[i], 7) == "-1" && RecordField(arenas[i], 9) == "1";
            if (expired)
                SetStoneExpiredLabel(StoneChild(copy, "Label_ChallengeUser"));
            else if (RecordField(arenas[i], 7) != "-1")
                SetStoneChildLabel(copy, "Label_ChallengeUser", RecordField(arenas[i], 7));
            SetStoneChildLabel(copy, "Label_ArenaTime", RecordField(arenas[i], 8));
        }
        // The grid lays the new rows out where the scene gives it a layout.
        UIGrid* grid = StoneAlive(widgets.StoneUI.myArenaGrid)
                           ? widgets.StoneUI.myArenaGrid->GetComponent<UIGrid>()
                           : nullptr;
        if (StoneAlive(grid))
        {
            grid->set_enabled(true);
            grid->Reposition();
        }
    }
    void ShowTip(const std::string& text, bool showSure) override
    {
        SetStoneShown(widgets.TipsUI.TipsPanel, true);
        SetStoneLabel(widgets.TipsUI.Label_Tips, text);
        SetStoneShown(widgets.TipsUI.Btn_TipsSure, showSure);
        // A notice that waits for its button keeps the arenas beneath from presses.
        GameObjectExtend::CatchPressesBeside(widgets.TipsUI.TipsPanel, showSure);
    }
    void HideTip() override { SetStoneShown(widgets.TipsUI.TipsPanel, false); }
    void RaiseTip() override { LobbyWidgets::RaiseAboveEveryWindow(widgets.TipsUI.TipsPanel); }
    std::string ArenaName() const override { return StoneInputText(widgets.StoneUI.Input_ArenaName); }
    void SetArenaName(const std::string& text) override
    {
        SetStoneInput(widgets.StoneUI.Input_ArenaName, text);
    }
    std::string ArenaPassword() const override
    {
        return StoneInputText(widgets.StoneUI.Input_Arena_ArenaPassword);
    }
    void SetArenaPassword(const std::string& text) override
    {
        SetStoneInput(widgets.StoneUI.Input_Arena_ArenaPassword, text);
    }
    std::string Stake() const override { return StoneInputText(widgets.StoneUI.Input_Count); }
    void SetStake(const std::string& text) override { SetStoneInput(widgets.StoneUI.Input_Count, text); }
    std::string ChallengePassword() const override
    {
        return StoneInputText(widgets.StoneUI.Input_Challenge_ArenaPassword);
    }
    void SetChallengePassword(const std::string& text) override
    {
        SetStoneInput(widgets.StoneUI.Input_Challenge_ArenaPassword, text);
    }
    int32_t ArenaGestureToggle() const override { return StoneToggleChoice(widgets.StoneUI.arenaToggles); }
    int32_t ChallengeGestureToggle() const override
    {
        return StoneToggleChoice(widgets.StoneUI.challengeToggles);
    }
    void SetPasswordHint(const std::string& text, const std::array<float, 3>& colour) override
    {
        SetStoneLabel(widgets.StoneUI.Label_PasswordTips, text);
        UILabel* label = StoneAlive(widgets.StoneUI.Label_PasswordTips)
                             ? widgets.StoneUI.Label_PasswordTips->GetComponent<UILabel>()
                             : nullptr;
        if (StoneAlive(label))
            label->set_color(ZemraEngine::Color(colour[0], colour[1], colour[2], 1));
    }

    int32_t CreateTickerLabel(const std::string& markup, bool vip) override
    {
        SetStoneLabel(widgets.StoneUI.Label_LoudSpeaker, markup);
        if (!StoneAlive(widgets.StoneUI.Label_LoudSpeaker))
            return 0;
        const ZemraEngine::Vector3 at = widgets.StoneUI.Label_LoudSpeaker->transform()->localPosition();
        GameObject* copy = StoneCopy(widgets.StoneUI.Label_LoudSpeaker, widgets.StoneUI.Go_LoudSpeakerPanel,
                                     at.x, at.y, "Label_LoudSpeaker");
        if (copy == nullptr)
            return 0;
        SetStoneShown(StoneChild(copy, "Sprite"), vip);
        // A text behind another waits out of sight: where it is made it stands over the running one.
        if (!m_Ticker.empty())
            SetStoneShown(copy, false);
        m_Ticker.emplace_back(copy);
        UILabel* label = copy->GetComponent<UILabel>();
        return StoneAlive(label) ? label->width() : 0;
    }
    void PlaceTickerLabel(int32_t x) override
    {
        if (GameObject* go = m_Ticker.empty() ? nullptr : m_Ticker.front().Get(); StoneAlive(go))
        {
            go->transform()->set_localPosition(ZemraEngine::Vector3(static_cast<float>(x), 200, 0));
            SetStoneShown(go, true);
        }
    }
    void DestroyTickerLabel() override
    {
        if (m_Ticker.empty())
            return;
        if (GameObject* go = m_Ticker.front().Get(); StoneAlive(go))
            ZemraEngine::Object::Destroy(go);
        m_Ticker.erase(m_Ticker.begin());
    }
    void ShowLoudSpeakerBg(bool shown) override
    {
        SetStoneShown(widgets.StoneUI.Go_Sprite_LoudSpeakerBg, shown);
    }

private:
    static void DestroyAll(std::vector<zrt::WeakHandle<GameObject>>& objects)
    {
        for (const auto& object : objects)
        {
            if (GameObject* go = object.Get(); StoneAlive(go))
            {
                // Out of its grid at once: the object itself goes at the end of the frame.
                go->transform()->set_parent(nullptr);
                ZemraEngine::Object::Destroy(go);
            }
        }
        objects.clear();
    }

    std::vector<zrt::WeakHandle<GameObject>> ArenaInfoLiat;
    std::vector<zrt::WeakHandle<GameObject>> ButtonList;
    std::vector<zrt::WeakHandle<GameObject>> MyArenaInfo;
    std::vector<zrt::WeakHandle<GameObject>> m_Ticker;
};

// The running stone game: the live behaviour (the one that woke last) with its view and
// controller, the password last rated, and the developer keys' connection test. Made by the
// step "stone state" (or by the registration of the classes in a run without it), deleted by
// its clean-up. Main thread only.
struct StoneEngineState
{
    // First: the controller's destruction below clears its entry.
    StoneFields fields;
    StoneControllerBehaviour* live = nullptr;
    std::unique_ptr<EngineStoneView> view;
    std::unique_ptr<StoneController_Phone> controller;
    std::string ratedPassword;
    RunningGameConnection<StoneController_Phone, &StoneController_Phone::stonecontroller> connectionTest{
        "stone game"};

    // The live game forgotten, the view first.
    void Forget()
    {
        live = nullptr;
        view.reset();
        controller.reset();
        ratedPassword.clear();
    }
};

StoneEngineState* s_Stone = nullptr;
using StoneStateSteps = AreaStateSteps<StoneEngineState, s_Stone>;
constexpr const char* kStoneStateStep = "stone state";
} // namespace

StoneFields* GetStoneFields()
{
    return s_Stone != nullptr ? &s_Stone->fields : nullptr;
}

namespace
{

StoneController_Phone* LiveStone(const StoneControllerBehaviour* behaviour)
{
    return s_Stone != nullptr && s_Stone->live == behaviour ? s_Stone->controller.get() : nullptr;
}
// Finds the game's widgets, the panels first, and hides the row templates.
void StoneUI_InitScene(StoneWidgets& w)
{
    StoneElement& ui = w.StoneUI;
    ui.Go_StonePanel = GameObject::Find("UI Root/StonePanel");
    ui.Go_LoudSpeakerPanel = GameObject::Find("UI Root/LoudSpeakerPanel");
    ui.Go_Panel_Arena = StoneWidgetAt(ui.Go_StonePanel, "Panel_Arena");
    ui.Go_Panel_Challenge = StoneWidgetAt(ui.Go_StonePanel, "Panel_Challenge");
    for (int i = 0; i < 8; ++i)
        ui.Go_Arena_ChallengePanel[i] = StoneWidgetAt(i < 2 ? ui.Go_Panel_Arena : ui.Go_Panel_Challenge,
                                                      "Arena_Challenge" + std::to_string(i));
    ui.Go_Sprite_LoudSpeakerBg = StoneWidgetAt(ui.Go_StonePanel, "Sprite_LoudSpeakerBg");
    ui.Label_LoudSpeaker = StoneWidgetAt(ui.Go_LoudSpeakerPanel, "Label_LoudSpeaker");
    ui.Btn_CloseStone = StoneWidgetAt(ui.Go_StonePanel, "Btn_CloseStone");
    ui.Toggle_Arena = StoneWidgetAt(ui.Go_StonePanel, "Toggle_Arena");
    ui.challengeTab = StoneWidgetAt(ui.Go_StonePanel, "Toggle_Challenge");
    ui.Toggle_MyArena = StoneWidgetAt(ui.Go_StonePanel, "Toggle_MyArena");
    GameObject* const* panels = ui.Go_Arena_ChallengePanel;
    ui.Btn_ArenaSure = StoneWidgetAt(panels[0], "Btn_ArenaSure");
    ui.Input_ArenaName = StoneWidgetAt(panels[0], "Input_ArenaName");
    ui.Input_Arena_ArenaPassword = StoneWidgetAt(panels[0], "Input_ArenaPassword");
    ui.Label_PasswordTips = StoneWidgetAt(panels[0], "Label_PasswordTips");
    ui.Input_Count = StoneWidgetAt(panels[0], "Input_Count");
    const char* const gestures[3] = {"Stone", "Scissor", "Paper"};
    for (int i = 0; i < 3; ++i)
    {
        ui.arenaToggles[i] = StoneWidgetAt(panels[0], std::string("Toggle_Arena_") + gestures[i]);
        ui.Btn_Count[i] = StoneWidgetAt(panels[0], "Btn_Count" + std::to_string(i));
    }
    // The stake steps' captions and the hall's arena settings on the create panel.
    for (size_t i = 0; i < 3 && i < HallClass::str_BetCount.size(); ++i)
        SetStoneLabel(StoneWidgetAt(ui.Btn_Count[i], "Label"), HallClass::str_BetCount[i]);
    const std::array<std::string, 3> settings = StoneController_Phone::CreatePanelSettings();
    for (size_t i = 0; i < settings.size(); ++i)
        SetStoneLabel(StoneWidgetAt(panels[0], "Sprite/Label_ArenaCount" + std::to_string(i + 1)),
                      settings[i]);
    ui.Btn_MyArena = StoneWidgetAt(panels[1], "Btn_MyArena");
    ui.Go_ArenaInfoItem = StoneWidgetAt(panels[2], "ArenaInfoItem");
    ui.Btn_Challenge = StoneWidgetAt(panels[2], "Btn_Challenge");
    ui.pageForward[1] = StoneWidgetAt(panels[2], "Btn_EndPage");
    ui.pageBack[1] = StoneWidgetAt(panels[2], "Btn_FirstPage");
    ui.pageForward[0] = StoneWidgetAt(panels[2], "Btn_PageDown");
    ui.pageBack[0] = StoneWidgetAt(panels[2], "Btn_PageUp");
    ui.Btn_RefreshList = StoneWidgetAt(panels[2], "Btn_RefreshList");
    ui.Label_Pages = StoneWidgetAt(panels[2], "Label_Pages");
    ui.Label_CurrentPage = StoneWidgetAt(panels[2], "Label_CurrentPage");
    ui.Btn_Cancel_ArenaPassword = StoneWidgetAt(panels[3], "Btn_Cancel_ArenaPassword");
    ui.Btn_Sure_ArenaPassword = StoneWidgetAt(panels[3], "Btn_Sure_ArenaPassword");
    ui.Input_Challenge_ArenaPassword = StoneWidgetAt(panels[3], "Input_ArenaPassword");
    ui.Btn_CancelChallenge = StoneWidgetAt(panels[4], "Btn_CancelChallenge");
    ui.Btn_ChallengeSure = StoneWidgetAt(panels[4], "Btn_ChallengeSure");
    const char* const panel4[4] = {"Label_ArenaName4", "Label_ArenaUser4", "Label_ArenaCount4",
                                   "Label_ArenaTime4"};
    for (int i = 0; i < 4; ++i)
        ui.panel4Labels[i] = StoneWidgetAt(panels[4], panel4[i]);
    for (int i = 0; i < 3; ++i)
        ui.challengeToggles[i] = StoneWidgetAt(panels[4], std::string("Toggle_Challenge_") + gestures[i]);
    ui.Btn_Back5 = StoneWidgetAt(panels[5], "Btn_Back5");
    ui.Btn_Back6 = StoneWidgetAt(panels[6], "Btn_Back6");
    const char* const resultLabels[7] = {"Label_ArenaName", "Label_ArenaUser",     "Label_ArenaCount",
                                         "Label_ArenaTime", "Label_ChallengeUser", "Label_ChallengeResult",
                                         "Label_Fee"};
    for (int panel = 5; panel <= 6; ++panel)
    {
        const std::string number = std::to_string(panel);
        GameObject* root = panels[panel];
        for (int i = 0; i < 7; ++i)
            ui.resultLabels[panel - 5][i] = StoneWidgetAt(root, resultLabels[i] + number);
        ui.resultGestures[panel - 5][0] = StoneWidgetAt(root, "Sprite_ArenaGesture" + number);
        ui.resultGestures[panel - 5][1] = StoneWidgetAt(root, "Sprite_ChallengeGesture" + number);
        const std::string picture = "Sprite_ChallengeResult" + number;
        (panel == 5 ? ui.Go_ChallengeResult5_Lost : ui.Go_ChallengeResult6_Lost) =
            StoneWidgetAt(root, picture + "_Lost");
        (panel == 5 ? ui.Go_ChallengeResult5_Win : ui.Go_ChallengeResult6_Win) =
            StoneWidgetAt(root, picture + "_Win");
        (panel == 5 ? ui.Go_ChallengeResult5_Draw : ui.Go_ChallengeResult6_Draw) =
            StoneWidgetAt(root, picture + "_Draw");
        (panel == 5 ? ui.Go_ChallengeResult5_Timeout : ui.Go_ChallengeResult6_Timeout) =
            StoneWidgetAt(root, picture + "_Timeout");
    }
    ui.Go_MyArenaInfoItem = StoneWidgetAt(panels[7], "MyArenaInfoItem");
    ui.myArenaGrid = StoneWidgetAt(panels[7], "Props/Grid");
    ui.Btn_MyBank = StoneWidgetAt(ui.Go_StonePanel, "Btn_MyBank");
    ui.Btn_ClubDole = StoneWidgetAt(ui.Go_StonePanel, "Btn_ClubDole");
    w.TipsUI.TipsPanel = GameObject::Find("UI Root/TipsPanel");
    w.TipsUI.Label_Tips = StoneWidgetAt(w.TipsUI.TipsPanel, "Label_Tips");
    w.TipsUI.Btn_TipsSure = StoneWidgetAt(w.TipsUI.TipsPanel, "Btn_TipsSure");

    // The ticker runs copies of its label; the templates stay in the scene, hidden, and the
    // screen shows their copies.
    SetStoneShown(ui.Label_LoudSpeaker, false);
    SetStoneShown(ui.Btn_MyBank, SDKType::bShowBank2());
    SetStoneShown(ui.Btn_ClubDole, SDKType::bShowClub2());
    SetStoneShown(ui.Go_ArenaInfoItem, false);
    SetStoneShown(ui.Btn_Challenge, false);
    SetStoneShown(ui.Go_MyArenaInfoItem, false);
}

// The click handlers of the found widgets, on `owner`.
void Stone_AddButtonEnvent(StoneWidgets& w, StoneControllerBehaviour* owner)
{
    const StoneElement& ui = w.StoneUI;
    HookStoneClick<&StoneControllerBehaviour::OnToggle_ArenaClick>(ui.Toggle_Arena, owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_ChallengeClick>(ui.challengeTab, owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_MyArenaClick>(ui.Toggle_MyArena, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_CloseStoneClick>(ui.Btn_CloseStone, owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Arena_StoneClick>(ui.arenaToggles[0], owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Arena_ScissorClick>(ui.arenaToggles[1], owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Arena_PaperClick>(ui.arenaToggles[2], owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Challenge_StoneClick>(ui.challengeToggles[0], owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Challenge_ScissorClick>(ui.challengeToggles[1], owner);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Challenge_PaperClick>(ui.challengeToggles[2], owner);
    for (GameObject* count : ui.Btn_Count)
        HookStoneClick<&StoneControllerBehaviour::OnBtn_CountClick>(count, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ArenaSureClick>(ui.Btn_ArenaSure, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_MyArenaClick>(ui.Btn_MyArena, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_FirstPageClick>(ui.pageBack[1], owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_PageUpeClick>(ui.pageBack[0], owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_PageDownClick>(ui.pageForward[0], owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_EndPageClick>(ui.pageForward[1], owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_RefreshListClick>(ui.Btn_RefreshList, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ChallengeClick>(ui.Btn_Challenge, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Cancel_ArenaPasswordClick>(ui.Btn_Cancel_ArenaPassword,
                                                                               owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Sure_ArenaPasswordClick>(ui.Btn_Sure_ArenaPassword,
                                                                             owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_CancelChallengeClick>(ui.Btn_CancelChallenge, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ChallengeSureClick>(ui.Btn_ChallengeSure, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Back5Click>(ui.Btn_Back5, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Back6Click>(ui.Btn_Back6, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_MyBankClick>(ui.Btn_MyBank, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ClubDoleClick>(ui.Btn_ClubDole, owner);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_TipsSureClick>(w.TipsUI.Btn_TipsSure, owner);
}

} // namespace

void StoneControllerBehaviour::Awake()
{
    if (s_Stone == nullptr)
        return;
    StoneEngineState& state = *s_Stone;
    state.controller.reset();
    state.view = std::make_unique<EngineStoneView>();
    state.live = this;
    state.view->owner = this;
    StoneUI_InitScene(state.view->widgets);
    Stone_AddButtonEnvent(state.view->widgets, this);

    StoneServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.connected = [] { return SocketWork::Connected(); };
    services.openBank = [] { OpenStrongboxFromGame(); };
    services.openClubDole = []
    {
        if (ClubDolePanel::clubDolePanel() != nullptr)
            ClubDolePanel::clubDolePanel()->ShowClubDolePanel(std::string());
        else
            ZemraEngine::Debug::LogError("StoneController_Phone: no relief fund panel");
    };
    services.startLevel = [](const std::string& level) { PluginsSDK::StartLevel(level); };
    services.finishLevel = [](const std::string& level) { PluginsSDK::FinishLevel(level); };
    services.failLevel = [](const std::string& level) { PluginsSDK::FailLevel(level); };
    services.closeAllWindows = [] { UIMgr::GetInstance()->DestroyAllWindow(); };
    services.clubDolePoints = [](const std::string& points)
    {
        if (ClubDolePanel::clubDolePanel() != nullptr)
            ClubDolePanel::clubDolePanel()->SetMyPointText(points);
    };
    state.controller = std::make_unique<StoneController_Phone>(*state.view, std::move(services));
    state.controller->Awake();
    ZemraEngine::Application::targetFrameRate(40);
}

void StoneControllerBehaviour::Start()
{
    if (StoneController_Phone* stone = LiveStone(this))
    {
        stone->Start();
        stone->RegexPassword(std::string());
    }
}

void StoneControllerBehaviour::Update()
{
    StoneController_Phone* stone = LiveStone(this);
    if (stone == nullptr)
        return;
    stone->Update(ZemraEngine::Time::deltaTime());
    // The strength hint follows the password as it is typed.
    StoneEngineState& state = *s_Stone;
    const std::string password = state.view->ArenaPassword();
    if (password != state.ratedPassword)
    {
        state.ratedPassword = password;
        stone->RegexPassword(password);
    }
}

void StoneControllerBehaviour::OnDestroy()
{
    if (s_Stone != nullptr && s_Stone->live == this)
        s_Stone->Forget();
}

#define STONE_FORWARD(Method)                                                                                \
    void StoneControllerBehaviour::Method(GameObject*)                                                       \
    {                                                                                                        \
        if (StoneController_Phone* stone = LiveStone(this))                                                  \
            stone->Method();                                                                                 \
    }
STONE_FORWARD(OnToggle_ArenaClick)
STONE_FORWARD(OnToggle_ChallengeClick)
STONE_FORWARD(OnToggle_MyArenaClick)
STONE_FORWARD(OnToggle_Arena_StoneClick)
STONE_FORWARD(OnToggle_Arena_ScissorClick)
STONE_FORWARD(OnToggle_Arena_PaperClick)
STONE_FORWARD(OnToggle_Challenge_StoneClick)
STONE_FORWARD(OnToggle_Challenge_ScissorClick)
STONE_FORWARD(OnToggle_Challenge_PaperClick)
STONE_FORWARD(OnBtn_CloseStoneClick)
STONE_FORWARD(OnBtn_ArenaSureClick)
STONE_FORWARD(OnBtn_MyArenaClick)
STONE_FORWARD(OnBtn_CancelArenaClick)
STONE_FORWARD(OnBtn_FirstPageClick)
STONE_FORWARD(OnBtn_PageUpeClick)
STONE_FORWARD(OnBtn_PageDownClick)
STONE_FORWARD(OnBtn_EndPageClick)
STONE_FORWARD(OnBtn_RefreshListClick)
STONE_FORWARD(OnBtn_Cancel_ArenaPasswordClick)
STONE_FORWARD(OnBtn_Sure_ArenaPasswordClick)
STONE_FORWARD(OnBtn_CancelChallengeClick)
STONE_FORWARD(OnBtn_ChallengeSureClick)
STONE_FORWARD(OnBtn_Back5Click)
STONE_FORWARD(OnBtn_Back6Click)
STONE_FORWARD(OnBtn_TipsSureClick)
STONE_FORWARD(OnBtn_MyBankClick)
STONE_FORWARD(OnBtn_ClubDoleClick)
#undef STONE_FORWARD

void StoneControllerBehaviour::OnBtn_CountClick(GameObject* go)
{
    StoneController_Phone* stone = LiveStone(this);
    if (stone == nullptr || !StoneAlive(go))
        return;
    const std::string name = go->name();
    if (name.size() == 10 && name.rfind("Btn_Count", 0) == 0)
        stone->OnBtn_CountClick(name.back() - '0');
}

void StoneControllerBehaviour::OnBtn_ChallengeClick(GameObject* go)
{
    StoneController_Phone* stone = LiveStone(this);
    if (stone == nullptr || !StoneAlive(go))
        return;
    // The template itself does nothing; a copy carries its page row in its name.
    const std::string name = go->name();
    if (name.size() == 14 && name.rfind("Btn_Challenge", 0) == 0)
        stone->OnChallengeButtonClick(name.back() - '0');
}

void RegisterStoneClasses()
{
    (void)StoneStateSteps::Ensure(StartupLevel::Scripting, kStoneStateStep);
    zrt::RegisterClasses<StoneControllerBehaviour>();
}

void RegisterStoneStateStartup()
{
    StoneStateSteps::Register(StartupLevel::Scripting, kStoneStateStep);
}

ITableGameConnection* StoneConnectionTest()
{
    return s_Stone != nullptr ? &s_Stone->connectionTest : nullptr;
}
