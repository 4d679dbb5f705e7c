#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/GuildState.h"

#include "base/Utilities/AreaState.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <map>
#include <memory>
#include <vector>

ZRT_BEGIN_CLASS_NAMED(ClubPanelBehaviour, zrt::kGameAssemblyName, "", "ClubPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ClubDolePanelBehaviour, zrt::kGameAssemblyName, "", "ClubDolePanel")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_METHOD(HandleEvent);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ReceiveClubPanelBehaviour, zrt::kGameAssemblyName, "", "ReceiveClubPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ClubTipsPanelBehaviour, zrt::kGameAssemblyName, "", "ClubTipsPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_CloseClubTipsClick);
ZRT_END_CLASS()

namespace
{
using ZemraEngine::GameObject;

// What a row's button does, by the list the row is in.
struct ClubRowAction
{
    enum class Kind
    {
        Modify,
        Agree,
        Refuse,
        Position,
    };
    std::string list;
    Kind kind = Kind::Modify;
    std::string id;
};

void OnClubRowClick(zrt::Object* target, GameObject* go);

// The guild screen's widgets by the names the controller uses. A list is the element of that
// name, or its "Grid" child where it has one; rows are kept per list in the order added.
class ClubWidgetsView final : public IClubView
{
public:
    // `rootElement` is the name the controller gives the root itself; `owner` names the
    // behaviour in the log of a missing element.
    ClubWidgetsView(GameObject* root, const char* rootElement, const char* owner)
        : m_Root(root), m_RootElement(rootElement), m_Owner(owner)
    {
    }

    void SetShown(const std::string& element, bool shown) override
    {
        LobbyWidgets::Show(Find(element), shown);
    }
    bool IsShown(const std::string& element) const override
    {
        GameObject* go = Find(element);
        return ZemraEngine::Object::Alive(go) && go->activeSelf();
    }
    void SetText(const std::string& element, const std::string& text) override
    {
        GameObject* go = Find(element);
        if (IsInput(go))
            LobbyWidgets::SetInput(go, text);
        else
            LobbyWidgets::SetLabel(go, text);
    }
    std::string Text(const std::string& element) const override
    {
        GameObject* go = Find(element);
        return IsInput(go) ? LobbyWidgets::InputText(go) : LobbyWidgets::LabelText(go);
    }
    void SetEnabled(const std::string& element, bool enabled) override
    {
        LobbyWidgets::SetButtonEnabled(Find(element), enabled);
    }
    void ClearRows(const std::string& list) override
    {
        m_Rows[list].clear();
        std::erase_if(m_Actions, [&](const auto& action) { return action.second.list == list; });
        // Gone at once: the rows that follow are counted and laid out in this same reply.
        GameObjectExtend::DestroyAllChildNow(List(list));
    }
    void AddRow(const std::string& list, const std::string& rowTemplate, const ClubRow& row) override
    {
        GameObject* parent = List(list);
        GameObject* original = Find(rowTemplate);
        if (!ZemraEngine::Object::Alive(parent) || !ZemraEngine::Object::Alive(original))
            return;
        GameObject* copy = ZemraEngine::Object::Instantiate(original);
        copy->set_name(rowTemplate);
        copy->transform()->SetParent(parent->transform(), false);
        copy->transform()->set_localPosition(ZemraEngine::Vector3(0.0f, row.y, 0.0f));
        copy->transform()->set_localScale(ZemraEngine::Vector3(1.0f, 1.0f, 1.0f));
        copy->SetActive(true);
        for (const auto& [child, text] : row.texts)
            LobbyWidgets::SetLabel(RowChild(copy, child), text);
        for (const auto& [child, shown] : row.shown)
            LobbyWidgets::Show(RowChild(copy, child), shown);
        for (const auto& [child, on] : row.checked)
            LobbyWidgets::SetToggle(RowChild(copy, child), on);
        if (row.own)
            if (UISprite* bg = Component<UISprite>(LobbyWidgets::OptionalChild(copy, "Bg")))
                bg->set_color(ZemraEngine::Color(0.86f, 0.66f, 0.50f, 0.58f));
        WireRow(list, copy, row.id);
        m_Rows[list].push_back(copy);
    }
    void SetRowText(const std::string& list, size_t index, const std::string& child,
                    const std::string& text) override
    {
        const std::vector<GameObject*>& rows = m_Rows[list];
        if (index < rows.size())
            LobbyWidgets::SetLabel(RowChild(rows[index], child), text);
    }
    void RepositionGrid(const std::string& list) override
    {
        UIGrid* grid = Component<UIGrid>(List(list));
        if (grid == nullptr)
            return;
        grid->Reposition();
        // A list filled while its view is hidden (the guild view after the screen was closed):
        // a grid that lays out only the rows it shows left them where they were copied, so it
        // lays them out again once it shows.
        if (!grid->gameObject()->activeInHierarchy())
            grid->set_repositionNow(true);
    }
    void SetLabelColor(const std::string& element, LabelColor color) override
    {
        if (UILabel* label = Component<UILabel>(Find(element)))
            label->set_color(color == LabelColor::Red ? ZemraEngine::Color(1.0f, 0.0f, 0.0f)
                                                      : ZemraEngine::Color(1.0f, 1.0f, 1.0f));
    }
    void SetPopupValue(const std::string& element, const std::string& text) override
    {
        if (UIPopupList* popup = Component<UIPopupList>(Find(element)))
            popup->set_value(zrt::String::New(text));
    }

    // The row button's action on the controller; nothing for a button of no row.
    void RunRowAction(GameObject* button, ClubPanel& panel) const
    {
        const auto found = m_Actions.find(button);
        if (found == m_Actions.end())
            return;
        const ClubRowAction& action = found->second;
        switch (action.kind)
        {
        case ClubRowAction::Kind::Modify:
            panel.OnMemberModifyClick(action.id);
            break;
        case ClubRowAction::Kind::Agree:
        case ClubRowAction::Kind::Refuse:
            panel.OnApplicationAnswer(action.id, action.kind == ClubRowAction::Kind::Agree);
            break;
        case ClubRowAction::Kind::Position:
            panel.OnPositionChoice(action.id);
            break;
        }
    }

private:
    // The rows' items: a member row's modify button, an application's yes and no, a
    // position row's choice; each carries the row's id.
    void WireRow(const std::string& list, GameObject* row, const std::string& id)
    {
        std::vector<std::pair<const char*, ClubRowAction::Kind>> buttons;
        if (list == "MyClubPanel")
            buttons = {{"Btn_Modify", ClubRowAction::Kind::Modify}};
        else if (list == "ClubJoinPanel")
            buttons = {{"Btn_Yes", ClubRowAction::Kind::Agree}, {"Btn_No", ClubRowAction::Kind::Refuse}};
        else if (list == "PostionPanel")
            buttons = {{"Tg_PositionSetting", ClubRowAction::Kind::Position}};
        for (const auto& [name, kind] : buttons)
        {
            GameObject* button = LobbyWidgets::Child(row, name, m_Owner);
            if (button == nullptr)
                continue;
            m_Actions[button] = ClubRowAction{list, kind, id};
            UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::New(&OnClubRowClick);
        }
    }
    template <class T> static T* Component(GameObject* go)
    {
        if (!ZemraEngine::Object::Alive(go))
            return nullptr;
        T* component = go->GetComponent<T>();
        return ZemraEngine::Object::Alive(component) ? component : nullptr;
    }
    static bool IsInput(GameObject* go) { return Component<UIInput>(go) != nullptr; }
    GameObject* RowChild(GameObject* row, const std::string& child) const
    {
        return LobbyWidgets::Child(row, child, m_Owner);
    }
    // The element below the root, found once: the rows copied later carry their templates'
    // names and must not shadow them.
    GameObject* Find(const std::string& element) const
    {
        if (element == m_RootElement)
            return m_Root;
        if (const auto found = m_Found.find(element);
            found != m_Found.end() && ZemraEngine::Object::Alive(found->second))
            return found->second;
        GameObject* go = LobbyWidgets::Child(m_Root, element, m_Owner);
        if (go != nullptr)
            m_Found[element] = go;
        return go;
    }
    GameObject* List(const std::string& list) const
    {
        GameObject* go = Find(list);
        GameObject* grid = LobbyWidgets::OptionalChild(go, "Grid");
        return grid != nullptr ? grid : go;
    }

    GameObject* m_Root;
    const char* m_RootElement;
    const char* m_Owner;
    mutable std::map<std::string, GameObject*> m_Found;
    std::map<std::string, std::vector<GameObject*>> m_Rows;
    std::map<GameObject*, ClubRowAction> m_Actions;
};

// The tip box's two widgets.
class ClubTipsWidgetsView final : public IClubTipsView
{
public:
    explicit ClubTipsWidgetsView(GameObject* root)
        : m_Root(root), m_Text(LobbyWidgets::Child(root, "Lb_ClubTips", "ClubTipsPanel"))
    {
    }
    void SetShown(bool shown) override { LobbyWidgets::Show(m_Root, shown); }
    void SetText(const std::string& text) override { LobbyWidgets::SetLabel(m_Text, text); }

private:
    GameObject* m_Root;
    GameObject* m_Text;
};

// The relief fund's replies, which reach it on the event bus outside the hall.
constexpr MsgID kDoleEvents[] = {MsgID::GuildDonate, MsgID::GuildReceiveDole};

// The running guild: the live screen, tip box, relief fund and dialog (the behaviour that woke
// last of each kind), each with its view and controller. Made by the guild's start-up (or by
// the registration of its classes in a run that starts no guild), deleted by its clean-up.
// A panel kind's live behaviour with its view and controller.
template <class Behaviour, class View, class Panel> struct LiveGuildPanel
{
    Behaviour* behaviour = nullptr;
    std::unique_ptr<View> view;
    std::unique_ptr<Panel> panel;

    // The controller before the view it draws on.
    void Forget()
    {
        panel.reset();
        view.reset();
        behaviour = nullptr;
    }
    // The controller of `of` when it is the live one; null for any other.
    Panel* Of(const Behaviour* of) const { return behaviour == of ? panel.get() : nullptr; }
};

struct GuildState
{
    // First: the controllers' destruction below clears their entries.
    GuildFields m_Fields;
    LiveGuildPanel<ClubPanelBehaviour, ClubWidgetsView, ClubPanel> m_Club;
    LiveGuildPanel<ClubTipsPanelBehaviour, ClubTipsWidgetsView, ClubTipsPanel> m_Tips;
    LiveGuildPanel<ReceiveClubPanelBehaviour, ClubWidgetsView, ReceiveClubPanel> m_Receive;
    LiveGuildPanel<ClubDolePanelBehaviour, ClubWidgetsView, ClubDolePanel> m_Dole;

    ~GuildState() { Clear(); }
    void Clear()
    {
        m_Dole.Forget();
        m_Receive.Forget();
        m_Tips.Forget();
        m_Club.Forget();
    }
};

GuildState* s_Guild = nullptr;
using GuildStateSteps = AreaStateSteps<GuildState, s_Guild>;
constexpr const char* kGuildStateStep = "guild state";

} // namespace

GuildFields* GetGuildFields()
{
    return s_Guild != nullptr ? &s_Guild->m_Fields : nullptr;
}

namespace
{
// The controller of a behaviour that is the live one of its kind; null for any other.
ClubPanel* LiveClubPanel(const ClubPanelBehaviour* behaviour)
{
    return s_Guild != nullptr ? s_Guild->m_Club.Of(behaviour) : nullptr;
}
ClubDolePanel* LiveDolePanel(const ClubDolePanelBehaviour* behaviour)
{
    return s_Guild != nullptr ? s_Guild->m_Dole.Of(behaviour) : nullptr;
}
ReceiveClubPanel* LiveReceivePanel(const ReceiveClubPanelBehaviour* behaviour)
{
    return s_Guild != nullptr ? s_Guild->m_Receive.Of(behaviour) : nullptr;
}
ClubTipsPanel* LiveTipsPanel(const ClubTipsPanelBehaviour* behaviour)
{
    return s_Guild != nullptr ? s_Guild->m_Tips.Of(behaviour) : nullptr;
}

// A button of a guild panel by name and the binding of its click to the panel's handler.
template <class Behaviour> struct GuildButton
{
    const char* name;
    UIEventListener::VoidDelegate* (*bind)(Behaviour* behaviour);
};
// Wires each button found below the behaviour's object; a panel without one (an older
// scene) runs without it.
template <class Behaviour, size_t N>
void WireGuildButtons(Behaviour* behaviour, const GuildButton<Behaviour> (&buttons)[N])
{
    for (const GuildButton<Behaviour>& button : buttons)
        if (ZemraEngine::Transform* found =
                GameUtility::UItool::FindDeepChild(behaviour->gameObject(), button.name);
            ZemraEngine::Object::Alive(found))
            UIEventListener::Get(found->gameObject())->onClick = button.bind(behaviour);
}

template <void (ClubDolePanel::*Handler)()>
UIEventListener::VoidDelegate* BindDole(ClubDolePanelBehaviour* behaviour)
{
    return UIEventListener::VoidDelegate::Bind<&ClubDolePanelBehaviour::OnDoleClick<Handler>>(behaviour);
}
const GuildButton<ClubDolePanelBehaviour> kDoleButtons[] = {
    {"Btn_CloseClubDole", &BindDole<&ClubDolePanel::OnBtn_CloseClubDoleClick>},
    {"Btn_Receive", &BindDole<&ClubDolePanel::OnBtn_ReceiveClick>},
    {"Btn_Contribution", &BindDole<&ClubDolePanel::OnBtn_ContributionClick>},
    {"Btn_ReceiveAll", &BindDole<&ClubDolePanel::OnBtn_ReceiveAllClick>},
};

template <void (ReceiveClubPanel::*Handler)()>
UIEventListener::VoidDelegate* BindReceive(ReceiveClubPanelBehaviour* behaviour)
{
    return UIEventListener::VoidDelegate::Bind<&ReceiveClubPanelBehaviour::OnReceiveClick<Handler>>(
        behaviour);
}
const GuildButton<ReceiveClubPanelBehaviour> kReceiveButtons[] = {
    {"Btn_CloseReceive_Contribution", &BindReceive<&ReceiveClubPanel::OnBtn_CloseReceive_ContributionClick>},
    {"Btn_Receive_Contribution", &BindReceive<&ReceiveClubPanel::OnBtn_Receive_ContributionClick>},
};

void OnClubRowClick(zrt::Object*, GameObject* go)
{
    if (s_Guild != nullptr && s_Guild->m_Club.view != nullptr && s_Guild->m_Club.panel != nullptr)
        s_Guild->m_Club.view->RunRowAction(go, *s_Guild->m_Club.panel);
}

// The admission rule's popup: the player's choice (and the value the controller sets, which
// it takes itself as well) reported to the guild.
void OnClubVerifyTypeChange(zrt::Object*)
{
    if (s_Guild != nullptr && s_Guild->m_Club.panel != nullptr &&
        ZemraEngine::Object::Alive(UIPopupList::current()))
        s_Guild->m_Club.panel->ChangeVerifyType(zrt::String::ToUTF8(UIPopupList::current()->value()));
}

template <void (ClubPanel::*Handler)()> UIEventListener::VoidDelegate* BindClub(ClubPanelBehaviour* behaviour)
{
    return UIEventListener::VoidDelegate::Bind<&ClubPanelBehaviour::OnClubClick<Handler>>(behaviour);
}

// The screen's buttons and the controller's handler each runs.
const GuildButton<ClubPanelBehaviour> kClubButtons[] = {
    {"Btn_CloseClubChoice", &BindClub<&ClubPanel::OnBtn_CloseClubChoiceClick>},
    {"Btn_CreatClub", &BindClub<&ClubPanel::OnBtn_CreatClubClick>},
    {"Btn_CloseCreatClub", &BindClub<&ClubPanel::OnBtn_CloseCreatClubClick>},
    {"Btn_CreatMyClub", &BindClub<&ClubPanel::OnBtn_CreatMyClubClick>},
    {"Btn_SearchClub", &BindClub<&ClubPanel::OnBtn_SearchClubClick>},
    {"Btn_CloseSearchClub", &BindClub<&ClubPanel::OnBtn_CloseSearchClubClick>},
    {"Btn_Search", &BindClub<&ClubPanel::OnBtn_SearchClick>},
    {"Btn_JoinClub", &BindClub<&ClubPanel::OnBtn_JoinClubClick>},
    {"Btn_Upgrade", &BindClub<&ClubPanel::OnBtn_UpgradeClick>},
    {"Btn_CloseClubInfo", &BindClub<&ClubPanel::OnBtn_CloseClubInfoClick>},
    {"Btn_ClubDole", &BindClub<&ClubPanel::OnBtn_ClubDoleClick>},
    {"Btn_ClubTask", &BindClub<&ClubPanel::OnBtn_ClubTaskClick>},
    {"Btn_CloseClubTask", &BindClub<&ClubPanel::OnBtn_CloseClubTaskClick>},
    {"Btn_ClubSignOut", &BindClub<&ClubPanel::OnBtn_ClubSignOutClick>},
    {"Btn_CloseSignOut", &BindClub<&ClubPanel::OnBtn_CloseSignOutClick>},
    {"Btn_SignOutClub", &BindClub<&ClubPanel::OnBtn_SignOutClubClick>},
    {"Btn_CloseClubUpgrade", &BindClub<&ClubPanel::OnBtn_CloseClubUpgradeClick>},
    {"Btn_UpgradeClub", &BindClub<&ClubPanel::OnBtn_UpgradeClubClick>},
    {"Btn_ApplicantionInfo", &BindClub<&ClubPanel::OnBtn_ApplicantionInfoClick>},
    {"Btn_CloseClubJoin", &BindClub<&ClubPanel::OnBtn_CloseClubJoinClick>},
    {"Btn_Jurisdiction", &BindClub<&ClubPanel::OnBtn_JurisdictionClick>},
    {"Btn_Setting", &BindClub<&ClubPanel::OnBtn_SettingClick>},
    {"Btn_CloseJurisdictionPanel", &BindClub<&ClubPanel::OnBtn_CloseJurisdictionPanelClick>},
    {"Btn_PostionSetting", &BindClub<&ClubPanel::OnBtn_PostionSettingClick>},
    {"Btn_MemberSignOut", &BindClub<&ClubPanel::OnBtn_MemberSignOutClick>},
    {"Btn_ClosePostionSetting", &BindClub<&ClubPanel::OnBtn_ClosePostionSettingClick>},
};
} // namespace

void ClubPanelBehaviour::Awake()
{
    if (s_Guild == nullptr)
        return;
    s_Guild->m_Club.behaviour = this;
    s_Guild->m_Club.view = std::make_unique<ClubWidgetsView>(gameObject(), "ClubPanel", "ClubPanel");
    s_Guild->m_Club.panel = std::make_unique<ClubPanel>(*s_Guild->m_Club.view);
    s_Guild->m_Club.panel->Awake();
    AddUIEventListener();
}

void ClubPanelBehaviour::AddUIEventListener()
{
    WireGuildButtons(this, kClubButtons);
    if (ZemraEngine::Transform* found =
            GameUtility::UItool::FindDeepChild(gameObject(), "UIP_JurisdictionControl");
        ZemraEngine::Object::Alive(found))
        if (UIPopupList* popup = found->gameObject()->GetComponent<UIPopupList>();
            ZemraEngine::Object::Alive(popup))
        {
            EventDelegate::Set(popup->onChange, EventDelegate::Callback::New(&OnClubVerifyTypeChange));
            // The popup's own label shows the rule chosen, the one the controller sets included.
            (void)LobbyWidgets::ShowPopupChoice(found->gameObject());
        }
}

void ClubPanelBehaviour::Start()
{
    if (ClubPanel* panel = LiveClubPanel(this))
        panel->Start();
}

void ClubPanelBehaviour::OnDestroy()
{
    // The hall's guild screen goes with the hall; the shared relief fund, its dialog and the
    // guild's tip box live on into the games.
    if (s_Guild != nullptr && s_Guild->m_Club.behaviour == this)
        s_Guild->m_Club.Forget();
}

template <void (ClubPanel::*Handler)()> void ClubPanelBehaviour::OnClubClick(GameObject*)
{
    if (ClubPanel* panel = LiveClubPanel(this))
        (panel->*Handler)();
}

void ClubDolePanelBehaviour::Awake()
{
    if (s_Guild == nullptr)
        return;
    s_Guild->m_Dole.behaviour = this;
    s_Guild->m_Dole.view = std::make_unique<ClubWidgetsView>(gameObject(), "ClubDolePanel", "ClubDolePanel");
    s_Guild->m_Dole.panel = std::make_unique<ClubDolePanel>(*s_Guild->m_Dole.view);
    s_Guild->m_Dole.panel->Awake();
    WireGuildButtons(this, kDoleButtons);
    if (EventMgr* bus = EventMgr::Instance())
        for (MsgID id : kDoleEvents)
            (void)bus->AddListener(this, EventName(id));
}

void ClubDolePanelBehaviour::Start()
{
    if (ClubDolePanel* panel = LiveDolePanel(this))
        panel->Start();
}

void ClubDolePanelBehaviour::OnDestroy()
{
    if (EventMgr* bus = EventMgr::Instance())
        for (MsgID id : kDoleEvents)
            (void)bus->RemoveListener(this, EventName(id));
    if (s_Guild == nullptr || s_Guild->m_Dole.behaviour != this)
        return;
    s_Guild->m_Dole.Forget();
}

bool ClubDolePanelBehaviour::HandleEvent(zrt::String*, zrt::Object* eventData1, zrt::Object*, zrt::Object*)
{
    ClubDolePanel* panel = LiveDolePanel(this);
    if (panel == nullptr || eventData1 == nullptr)
        return false;
    const ScriptMessageStruct script = zrt::Unbox<ScriptMessageStruct>(eventData1);
    SocketClass::MessageStruct message;
    message.MainID = script.MainID;
    message.AssistantID = script.AssistantID;
    if (script.Data != nullptr)
        message.Data.emplace(script.Data->begin(), script.Data->end());
    return panel->HandleMessage(message);
}

template <void (ClubDolePanel::*Handler)()> void ClubDolePanelBehaviour::OnDoleClick(GameObject*)
{
    if (ClubDolePanel* panel = LiveDolePanel(this))
        (panel->*Handler)();
}

void ReceiveClubPanelBehaviour::Awake()
{
    if (s_Guild == nullptr)
        return;
    s_Guild->m_Receive.behaviour = this;
    s_Guild->m_Receive.view =
        std::make_unique<ClubWidgetsView>(gameObject(), "Receive_ContributionClubPanel", "ReceiveClubPanel");
    s_Guild->m_Receive.panel = std::make_unique<ReceiveClubPanel>(*s_Guild->m_Receive.view);
    s_Guild->m_Receive.panel->Awake();
    WireGuildButtons(this, kReceiveButtons);
}

void ReceiveClubPanelBehaviour::Start()
{
    if (ReceiveClubPanel* panel = LiveReceivePanel(this))
        panel->Start();
}

void ReceiveClubPanelBehaviour::OnDestroy()
{
    if (s_Guild == nullptr || s_Guild->m_Receive.behaviour != this)
        return;
    s_Guild->m_Receive.Forget();
}

template <void (ReceiveClubPanel::*Handler)()> void ReceiveClubPanelBehaviour::OnReceiveClick(GameObject*)
{
    if (ReceiveClubPanel* panel = LiveReceivePanel(this))
        (panel->*Handler)();
}

void ClubTipsPanelBehaviour::Awake()
{
    if (s_Guild == nullptr)
        return;
    s_Guild->m_Tips.behaviour = this;
    s_Guild->m_Tips.view = std::make_unique<ClubTipsWidgetsView>(gameObject());
    s_Guild->m_Tips.panel = std::make_unique<ClubTipsPanel>(*s_Guild->m_Tips.view);
    s_Guild->m_Tips.panel->Awake();
    if (GameObject* close = LobbyWidgets::Child(gameObject(), "Btn_CloseClubTips", "ClubTipsPanel"))
        UIEventListener::Get(close)->onClick =
            UIEventListener::VoidDelegate::Bind<&ClubTipsPanelBehaviour::OnBtn_CloseClubTipsClick>(this);
}

void ClubTipsPanelBehaviour::Start()
{
    if (ClubTipsPanel* panel = LiveTipsPanel(this))
        panel->Start();
}

void ClubTipsPanelBehaviour::OnDestroy()
{
    if (s_Guild == nullptr || s_Guild->m_Tips.behaviour != this)
        return;
    s_Guild->m_Tips.Forget();
}

void ClubTipsPanelBehaviour::OnBtn_CloseClubTipsClick(GameObject*)
{
    if (ClubTipsPanel* panel = LiveTipsPanel(this))
        panel->OnBtn_CloseClubTipsClick();
}

void RegisterGuildClasses()
{
    // The hall's relay the guild screen sets itself in is part of the lobby's state, the rows'
    // hooks part of the client's.
    EnsureLobbyStateStep();
    RegisterClientStateStartup();
    (void)GuildStateSteps::Ensure(StartupLevel::Scripting, kGuildStateStep);
    zrt::RegisterClasses<ClubPanelBehaviour, ClubTipsPanelBehaviour, ClubDolePanelBehaviour,
                         ReceiveClubPanelBehaviour>();
}

void RegisterGuildStateStartup()
{
    GuildStateSteps::Register(StartupLevel::Scripting, kGuildStateStep);
}
