#include "game/Guild/ClubBehaviour.h"

#include "game/Framework/EventMgr.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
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
        GameObject* parent = List(list);
        if (!ZemraEngine::Object::Alive(parent))
            return;
        // Gone at once: the rows that follow are counted and laid out in this same reply.
        std::vector<GameObject*> rows;
        ZemraEngine::Transform* transform = parent->transform();
        for (int32_t i = 0; i < transform->childCount(); ++i)
            rows.push_back(transform->GetChild(i)->gameObject());
        for (GameObject* row : rows)
            ZemraEngine::Object::DestroyImmediate(row);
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
        if (UIGrid* grid = Component<UIGrid>(List(list)))
            grid->Reposition();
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

ClubTipsPanelBehaviour* s_TipsBehaviour = nullptr;
std::unique_ptr<ClubTipsWidgetsView> s_TipsView;
std::unique_ptr<ClubTipsPanel> s_TipsPanel;

// The relief fund's replies, which reach it on the event bus outside the hall.
constexpr MsgID kDoleEvents[] = {MsgID::GuildDonate, MsgID::GuildReceiveDole};

ClubDolePanelBehaviour* s_DoleBehaviour = nullptr;
std::unique_ptr<ClubWidgetsView> s_DoleView;
std::unique_ptr<ClubDolePanel> s_DolePanel;

ReceiveClubPanelBehaviour* s_ReceiveBehaviour = nullptr;
std::unique_ptr<ClubWidgetsView> s_ReceiveView;
std::unique_ptr<ReceiveClubPanel> s_ReceivePanel;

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

ClubPanelBehaviour* s_ClubBehaviour = nullptr;
std::unique_ptr<ClubWidgetsView> s_ClubView;
std::unique_ptr<ClubPanel> s_ClubPanel;

void OnClubRowClick(zrt::Object*, GameObject* go)
{
    if (s_ClubView != nullptr && s_ClubPanel != nullptr)
        s_ClubView->RunRowAction(go, *s_ClubPanel);
}

// The admission rule's popup: the player's choice (and the value the controller sets, which
// it takes itself as well) reported to the guild.
void OnClubVerifyTypeChange(zrt::Object*)
{
    if (s_ClubPanel != nullptr && ZemraEngine::Object::Alive(UIPopupList::current))
        s_ClubPanel->ChangeVerifyType(zrt::String::ToUTF8(UIPopupList::current->value()));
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
    s_ClubBehaviour = this;
    s_ClubView = std::make_unique<ClubWidgetsView>(gameObject(), "ClubPanel", "ClubPanel");
    s_ClubPanel = std::make_unique<ClubPanel>(*s_ClubView);
    s_ClubPanel->Awake();
    WireGuildButtons(this, kClubButtons);
    if (ZemraEngine::Transform* found =
            GameUtility::UItool::FindDeepChild(gameObject(), "UIP_JurisdictionControl");
        ZemraEngine::Object::Alive(found))
        if (UIPopupList* popup = found->gameObject()->GetComponent<UIPopupList>();
            ZemraEngine::Object::Alive(popup))
            EventDelegate::Set(popup->onChange, EventDelegate::Callback::New(&OnClubVerifyTypeChange));
}

void ClubPanelBehaviour::Start()
{
    if (s_ClubBehaviour == this && s_ClubPanel != nullptr)
        s_ClubPanel->Start();
}

void ClubPanelBehaviour::OnDestroy()
{
    if (s_ClubBehaviour == this)
        ResetClubBehaviour();
}

template <void (ClubPanel::*Handler)()> void ClubPanelBehaviour::OnClubClick(GameObject*)
{
    if (s_ClubBehaviour == this && s_ClubPanel != nullptr)
        (s_ClubPanel.get()->*Handler)();
}

void ClubDolePanelBehaviour::Awake()
{
    s_DoleBehaviour = this;
    s_DoleView = std::make_unique<ClubWidgetsView>(gameObject(), "ClubDolePanel", "ClubDolePanel");
    s_DolePanel = std::make_unique<ClubDolePanel>(*s_DoleView);
    s_DolePanel->Awake();
    WireGuildButtons(this, kDoleButtons);
    if (EventMgr* bus = EventMgr::Instance())
        for (MsgID id : kDoleEvents)
            bus->AddListener(this, EventName(id));
}

void ClubDolePanelBehaviour::Start()
{
    if (s_DoleBehaviour == this && s_DolePanel != nullptr)
        s_DolePanel->Start();
}

void ClubDolePanelBehaviour::OnDestroy()
{
    if (EventMgr* bus = EventMgr::Instance())
        for (MsgID id : kDoleEvents)
            bus->RemoveListener(this, EventName(id));
    if (s_DoleBehaviour != this)
        return;
    s_DolePanel.reset();
    s_DoleView.reset();
    s_DoleBehaviour = nullptr;
}

bool ClubDolePanelBehaviour::HandleEvent(zrt::String*, zrt::Object* eventData1, zrt::Object*, zrt::Object*)
{
    if (s_DoleBehaviour != this || s_DolePanel == nullptr || eventData1 == nullptr)
        return false;
    const ScriptMessageStruct script = zrt::Unbox<ScriptMessageStruct>(eventData1);
    SocketClass::MessageStruct message;
    message.MainID = script.MainID;
    message.AssistantID = script.AssistantID;
    if (script.Data != nullptr)
        message.Data.emplace(script.Data->begin(), script.Data->end());
    return s_DolePanel->HandleMessage(message);
}

template <void (ClubDolePanel::*Handler)()> void ClubDolePanelBehaviour::OnDoleClick(GameObject*)
{
    if (s_DoleBehaviour == this && s_DolePanel != nullptr)
        (s_DolePanel.get()->*Handler)();
}

void ReceiveClubPanelBehaviour::Awake()
{
    s_ReceiveBehaviour = this;
    s_ReceiveView =
        std::make_unique<ClubWidgetsView>(gameObject(), "Receive_ContributionClubPanel", "ReceiveClubPanel");
    s_ReceivePanel = std::make_unique<ReceiveClubPanel>(*s_ReceiveView);
    s_ReceivePanel->Awake();
    WireGuildButtons(this, kReceiveButtons);
}

void ReceiveClubPanelBehaviour::Start()
{
    if (s_ReceiveBehaviour == this && s_ReceivePanel != nullptr)
        s_ReceivePanel->Start();
}

void ReceiveClubPanelBehaviour::OnDestroy()
{
    if (s_ReceiveBehaviour != this)
        return;
    s_ReceivePanel.reset();
    s_ReceiveView.reset();
    s_ReceiveBehaviour = nullptr;
}

template <void (ReceiveClubPanel::*Handler)()> void ReceiveClubPanelBehaviour::OnReceiveClick(GameObject*)
{
    if (s_ReceiveBehaviour == this && s_ReceivePanel != nullptr)
        (s_ReceivePanel.get()->*Handler)();
}

void ClubTipsPanelBehaviour::Awake()
{
    s_TipsBehaviour = this;
    s_TipsView = std::make_unique<ClubTipsWidgetsView>(gameObject());
    s_TipsPanel = std::make_unique<ClubTipsPanel>(*s_TipsView);
    s_TipsPanel->Awake();
    if (GameObject* close = LobbyWidgets::Child(gameObject(), "Btn_CloseClubTips", "ClubTipsPanel"))
        UIEventListener::Get(close)->onClick =
            UIEventListener::VoidDelegate::Bind<&ClubTipsPanelBehaviour::OnBtn_CloseClubTipsClick>(this);
}

void ClubTipsPanelBehaviour::Start()
{
    if (s_TipsBehaviour == this && s_TipsPanel != nullptr)
        s_TipsPanel->Start();
}

void ClubTipsPanelBehaviour::OnDestroy()
{
    if (s_TipsBehaviour != this)
        return;
    s_TipsPanel.reset();
    s_TipsView.reset();
    s_TipsBehaviour = nullptr;
}

void ClubTipsPanelBehaviour::OnBtn_CloseClubTipsClick(GameObject*)
{
    if (s_TipsBehaviour == this && s_TipsPanel != nullptr)
        s_TipsPanel->OnBtn_CloseClubTipsClick();
}

void RegisterGuildClasses()
{
    zrt::RegisterClasses<ClubPanelBehaviour, ClubTipsPanelBehaviour, ClubDolePanelBehaviour,
                         ReceiveClubPanelBehaviour>();
}

void ResetClubBehaviour()
{
    s_DolePanel.reset();
    s_DoleView.reset();
    s_DoleBehaviour = nullptr;
    s_ReceivePanel.reset();
    s_ReceiveView.reset();
    s_ReceiveBehaviour = nullptr;
    s_TipsPanel.reset();
    s_TipsView.reset();
    s_TipsBehaviour = nullptr;
    s_ClubPanel.reset();
    s_ClubView.reset();
    s_ClubBehaviour = nullptr;
}
