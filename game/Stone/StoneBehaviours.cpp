#include "game/Stone/StoneBehaviours.h"

#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Net/GlobalRecords.h"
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

void SetStoneChildLabel(GameObject* row, const std::string& child, const std::string& text)
{
    SetStoneLabel(StoneChild(row, child), text);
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
    GameObject* Go_Arena_ChallengePanel[8] = {};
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
    // and fee; the result pictures lost, won, draw and expired; the two gesture pictures.
    GameObject* resultLabels[2][7] = {};
    GameObject* resultPictures[2][4] = {};
    GameObject* resultGestures[2][2] = {};
    GameObject* Go_LoudSpeakerPanel = nullptr;
    GameObject* Label_LoudSpeaker = nullptr;
    GameObject* Go_Sprite_LoudSpeakerBg = nullptr;
    GameObject* Go_MyArenaInfoItem = nullptr;
    // The own arenas' rows stand in this grid, which lays them out.
    GameObject* myArenaGrid = nullptr;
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
    void ShowChallenge(const ArenaRecord& record) override
    {
        const size_t fields[4] = {1, 2, 3, 9};
        for (size_t i = 0; i < 4; ++i)
            SetStoneLabel(widgets.StoneUI.panel4Labels[i], RecordField(record, fields[i]));
    }
    void ShowResult(int32_t panel, const ArenaResultScreen& screen) override
    {
        if (panel != 5 && panel != 6)
            return;
        GameObject* const* labels = widgets.StoneUI.resultLabels[panel - 5];
        GameObject* const* pictures = widgets.StoneUI.resultPictures[panel - 5];
        const std::string* texts[7] = {&screen.name,       &screen.owner,  &screen.stake, &screen.time,
                                       &screen.challenger, &screen.points, &screen.fee};
        for (int i = 0; i < 7; ++i)
            SetStoneLabel(labels[i], *texts[i]);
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
        SetStoneGesture(widgets.StoneUI.resultGestures[panel - 5][0], screen.gestures.owner);
        SetStoneGesture(widgets.StoneUI.resultGestures[panel - 5][1], screen.gestures.challenger);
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
        m_Ticker.emplace_back(copy);
        UILabel* label = copy->GetComponent<UILabel>();
        return StoneAlive(label) ? label->width() : 0;
    }
    void PlaceTickerLabel(int32_t x) override
    {
        if (GameObject* go = m_Ticker.empty() ? nullptr : m_Ticker.front().Get(); StoneAlive(go))
            go->transform()->set_localPosition(ZemraEngine::Vector3(static_cast<float>(x), 200, 0));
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

struct StoneEngineState
{
    StoneControllerBehaviour* live = nullptr;
    std::unique_ptr<EngineStoneView> view;
    std::unique_ptr<StoneController_Phone> controller;
    std::string ratedPassword;
};

StoneEngineState& StoneState()
{
    static StoneEngineState state;
    return state;
}

StoneController_Phone* LiveStone(const StoneControllerBehaviour* behaviour)
{
    StoneEngineState& state = StoneState();
    return state.live == behaviour ? state.controller.get() : nullptr;
}
} // namespace

void StoneControllerBehaviour::Awake()
{
    StoneEngineState& state = StoneState();
    state.controller.reset();
    state.view = std::make_unique<EngineStoneView>();
    state.live = this;
    state.view->owner = this;
    StoneWidgets& w = state.view->widgets;
    w.StoneUI.Go_StonePanel = GameObject::Find("UI Root/StonePanel");
    for (int i = 0; i < 8; ++i)
        w.StoneUI.Go_Arena_ChallengePanel[i] =
            StoneWidgetAt(w.StoneUI.Go_StonePanel, std::string(i < 2 ? "Panel_Arena" : "Panel_Challenge") +
                                                       "/Arena_Challenge" + std::to_string(i));
    w.StoneUI.Input_ArenaName = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], "Input_ArenaName");
    w.StoneUI.Input_Arena_ArenaPassword =
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], "Input_ArenaPassword");
    w.StoneUI.Label_PasswordTips = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], "Label_PasswordTips");
    w.StoneUI.Input_Count = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], "Input_Count");
    const char* const gestures[3] = {"Stone", "Scissor", "Paper"};
    for (int i = 0; i < 3; ++i)
    {
        w.StoneUI.arenaToggles[i] =
            StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], std::string("Toggle_Arena_") + gestures[i]);
        w.StoneUI.challengeToggles[i] = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[4],
                                                      std::string("Toggle_Challenge_") + gestures[i]);
        HookStoneClick<&StoneControllerBehaviour::OnBtn_CountClick>(
            StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], "Btn_Count" + std::to_string(i)), this);
    }
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Arena_StoneClick>(w.StoneUI.arenaToggles[0], this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Arena_ScissorClick>(w.StoneUI.arenaToggles[1], this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Arena_PaperClick>(w.StoneUI.arenaToggles[2], this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Challenge_StoneClick>(w.StoneUI.challengeToggles[0],
                                                                             this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Challenge_ScissorClick>(w.StoneUI.challengeToggles[1],
                                                                               this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_Challenge_PaperClick>(w.StoneUI.challengeToggles[2],
                                                                             this);
    w.StoneUI.Input_Challenge_ArenaPassword =
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[3], "Input_ArenaPassword");
    w.StoneUI.Go_ArenaInfoItem = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "ArenaInfoItem");
    w.StoneUI.Btn_Challenge = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Btn_Challenge");
    w.StoneUI.Label_Pages = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Label_Pages");
    w.StoneUI.Label_CurrentPage = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Label_CurrentPage");
    w.StoneUI.pageBack[0] = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Btn_PageUp");
    w.StoneUI.pageBack[1] = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Btn_FirstPage");
    w.StoneUI.pageForward[0] = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Btn_PageDown");
    w.StoneUI.pageForward[1] = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Btn_EndPage");
    w.StoneUI.Btn_RefreshList = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[2], "Btn_RefreshList");
    w.StoneUI.challengeTab = StoneWidgetAt(w.StoneUI.Go_StonePanel, "Toggle_Challenge");
    const char* const panel4[4] = {"Label_ArenaName4", "Label_ArenaUser4", "Label_ArenaCount4",
                                   "Label_ArenaTime4"};
    for (int i = 0; i < 4; ++i)
        w.StoneUI.panel4Labels[i] = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[4], panel4[i]);
    const char* const resultLabels[7] = {"Label_ArenaName", "Label_ArenaUser",     "Label_ArenaCount",
                                         "Label_ArenaTime", "Label_ChallengeUser", "Label_ChallengeResult",
                                         "Label_Fee"};
    const char* const resultPictures[4] = {"Lost", "Win", "Draw", "Timeout"};
    for (int panel = 5; panel <= 6; ++panel)
    {
        const std::string number = std::to_string(panel);
        GameObject* root = w.StoneUI.Go_Arena_ChallengePanel[panel];
        for (int i = 0; i < 7; ++i)
            w.StoneUI.resultLabels[panel - 5][i] = StoneWidgetAt(root, resultLabels[i] + number);
        for (int i = 0; i < 4; ++i)
            w.StoneUI.resultPictures[panel - 5][i] =
                StoneWidgetAt(root, "Sprite_ChallengeResult" + number + "_" + resultPictures[i]);
        w.StoneUI.resultGestures[panel - 5][0] = StoneWidgetAt(root, "Sprite_ArenaGesture" + number);
        w.StoneUI.resultGestures[panel - 5][1] = StoneWidgetAt(root, "Sprite_ChallengeGesture" + number);
    }
    w.StoneUI.Go_MyArenaInfoItem = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[7], "MyArenaInfoItem");
    w.StoneUI.myArenaGrid = StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[7], "Props/Grid");
    w.TipsUI.TipsPanel = GameObject::Find("UI Root/TipsPanel");
    w.TipsUI.Label_Tips = StoneWidgetAt(w.TipsUI.TipsPanel, "Label_Tips");
    w.TipsUI.Btn_TipsSure = StoneWidgetAt(w.TipsUI.TipsPanel, "Btn_TipsSure");
    w.StoneUI.Go_LoudSpeakerPanel = GameObject::Find("UI Root/LoudSpeakerPanel");
    w.StoneUI.Label_LoudSpeaker = StoneWidgetAt(w.StoneUI.Go_LoudSpeakerPanel, "Label_LoudSpeaker");
    w.StoneUI.Go_Sprite_LoudSpeakerBg = StoneWidgetAt(w.StoneUI.Go_StonePanel, "Sprite_LoudSpeakerBg");
    // The ticker runs copies of its label; the template stays hidden.
    SetStoneShown(w.StoneUI.Label_LoudSpeaker, false);
    GameObject* bank = StoneWidgetAt(w.StoneUI.Go_StonePanel, "Btn_MyBank");
    GameObject* clubDole = StoneWidgetAt(w.StoneUI.Go_StonePanel, "Btn_ClubDole");
    SetStoneShown(bank, SDKType::bShowBank2);
    SetStoneShown(clubDole, SDKType::bShowClub2);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_MyBankClick>(bank, this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ClubDoleClick>(clubDole, this);
    // The templates stay in the scene, hidden; the screen shows their copies.
    SetStoneShown(w.StoneUI.Go_ArenaInfoItem, false);
    SetStoneShown(w.StoneUI.Btn_Challenge, false);
    SetStoneShown(w.StoneUI.Go_MyArenaInfoItem, false);

    HookStoneClick<&StoneControllerBehaviour::OnToggle_ArenaClick>(
        StoneWidgetAt(w.StoneUI.Go_StonePanel, "Toggle_Arena"), this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_ChallengeClick>(w.StoneUI.challengeTab, this);
    HookStoneClick<&StoneControllerBehaviour::OnToggle_MyArenaClick>(
        StoneWidgetAt(w.StoneUI.Go_StonePanel, "Toggle_MyArena"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_CloseStoneClick>(
        StoneWidgetAt(w.StoneUI.Go_StonePanel, "Btn_CloseStone"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ArenaSureClick>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[0], "Btn_ArenaSure"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_MyArenaClick>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[1], "Btn_MyArena"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_FirstPageClick>(w.StoneUI.pageBack[1], this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_PageUpeClick>(w.StoneUI.pageBack[0], this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_PageDownClick>(w.StoneUI.pageForward[0], this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_EndPageClick>(w.StoneUI.pageForward[1], this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_RefreshListClick>(w.StoneUI.Btn_RefreshList, this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ChallengeClick>(w.StoneUI.Btn_Challenge, this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Cancel_ArenaPasswordClick>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[3], "Btn_Cancel_ArenaPassword"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Sure_ArenaPasswordClick>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[3], "Btn_Sure_ArenaPassword"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_CancelChallengeClick>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[4], "Btn_CancelChallenge"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_ChallengeSureClick>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[4], "Btn_ChallengeSure"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Back5Click>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[5], "Btn_Back5"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_Back6Click>(
        StoneWidgetAt(w.StoneUI.Go_Arena_ChallengePanel[6], "Btn_Back6"), this);
    HookStoneClick<&StoneControllerBehaviour::OnBtn_TipsSureClick>(w.TipsUI.Btn_TipsSure, this);

    StoneServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.connected = []
    {
        const std::shared_ptr<SocketClass::SocketClass> socket = SocketWork::PySocket();
        return socket == nullptr || socket->IsConnect();
    };
    services.openBank = [] { OpenStrongboxFromGame(); };
    services.openClubDole = []
    {
        if (ClubDolePanel::clubDolePanel != nullptr)
            ClubDolePanel::clubDolePanel->ShowClubDolePanel(std::string());
        else
            ZemraEngine::Debug::LogError("StoneController_Phone: no relief fund panel");
    };
    services.startLevel = [](const std::string& level) { PluginsSDK::StartLevel(level); };
    services.finishLevel = [](const std::string& level) { PluginsSDK::FinishLevel(level); };
    services.failLevel = [](const std::string& level) { PluginsSDK::FailLevel(level); };
    services.closeAllWindows = [] { UIMgr::GetInstance()->DestroyAllWindow(); };
    services.clubDolePoints = [](const std::string& points)
    {
        if (ClubDolePanel::clubDolePanel != nullptr)
            ClubDolePanel::clubDolePanel->SetMyPointText(points);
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
    StoneEngineState& state = StoneState();
    const std::string password = state.view->ArenaPassword();
    if (password != state.ratedPassword)
    {
        state.ratedPassword = password;
        stone->RegexPassword(password);
    }
}

void StoneControllerBehaviour::OnDestroy()
{
    if (StoneState().live == this)
        ResetStoneBehaviours();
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
    zrt::RegisterClasses<StoneControllerBehaviour>();
}

void ResetStoneBehaviours()
{
    StoneState() = StoneEngineState();
}
