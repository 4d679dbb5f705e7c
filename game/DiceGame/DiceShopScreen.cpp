#include "game/DiceGame/DiceShopScreen.h"

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <cstdio>

namespace DiceGame
{
ZRT_BEGIN_CLASS_NAMED(Panel_PropShop::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_PropShop", "UIInfo")
    ZRT_FIELD(Toggle_GameScore);
    ZRT_FIELD(Toggle_GameVIP);
    ZRT_FIELD(Toggle_GameProps);
    ZRT_FIELD(Toggle_MyProps);
    ZRT_FIELD(Label_Props_NickName);
    ZRT_FIELD(Label_Props_TotalScore);
    ZRT_FIELD(BuyPropsInfo);
    ZRT_FIELD(BuyScoreInfo);
    ZRT_FIELD(BuyVIPInfo);
    ZRT_FIELD(Props0);
    ZRT_FIELD(Props1);
    ZRT_FIELD(Props2);
    ZRT_FIELD(Props3);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_PropShop, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
ZRT_END_CLASS()

namespace
{
constexpr const char* kDiceShopOwner = "DiceGame.Panel_PropShop";
// The dice shop's pay choice comes over every dice window.
constexpr int32_t kPayChoiceDepth = 10000;
const char* const kShopTabs[] = {"Toggle_GameScore", "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps"};
const char* const kShopRowButtons[] = {"Btn_BuyProps_Score", "Btn_BuyVIP", "Btn_AddPropsAccount",
                                       "Btn_MinusPropsAccount"};

ZemraEngine::GameObject* ParentOf(ZemraEngine::GameObject* go)
{
    ZemraEngine::Transform* parent = go->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

// "(x, y, z)" with one decimal, for the log.
std::string VectorText(const ZemraEngine::Vector3& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double(v.x), double(v.y), double(v.z));
    return text;
}
} // namespace

// ---- Panel --------------------------------------------------------------------------------

void Panel_PropShop::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    StackPages();
    for (ZemraEngine::GameObject* row : {uiInfo->BuyScoreInfo, uiInfo->BuyVIPInfo, uiInfo->BuyPropsInfo})
        LobbyWidgets::Show(row, false);
    if (DiceScene* scene = RunningDiceScene())
        scene->AttachShop(this);
}

// Pages with panels of their own draw above the shop's, and a page's scrolling list (its grid's
// clipping panel) above the pages.
void Panel_PropShop::StackPages()
{
    ZemraEngine::GameObject* const pages[] = {uiInfo->Props0, uiInfo->Props1, uiInfo->Props2};
    for (int32_t i = 0; i < 3; ++i)
        SetChildPanelDepth(pages[i], i + 1);
    for (int32_t i = 0; i < 3; ++i)
        if (ZemraEngine::Object::Alive(pages[i]))
            if (ZemraEngine::Transform* grid = pages[i]->transform()->Find("Grid"))
                SetChildPanelDepth(grid->gameObject(), i + 4);
}

void Panel_PropShop::Show()
{
    UIPanel::Show();
    SetPanelDepth();
    StackPages();
    if (DiceScene* scene = RunningDiceScene())
        if (DiceShopScreen* shop = scene->ShopOf(this))
            shop->Opened();
}

void Panel_PropShop::Destroy()
{
    UIPanel::Destroy();
    if (DiceScene* scene = RunningDiceScene())
        scene->DetachShop(this);
}

void Panel_PropShop::OnButtonClick(ZemraEngine::GameObject* go)
{
    if (DiceScene* scene = RunningDiceScene())
        if (DiceShopScreen* shop = scene->ShopOf(this))
            shop->Click(go);
}

// ---- Screen -------------------------------------------------------------------------------

DiceShopScreen::DiceShopScreen(Panel_PropShop* panel, IDiceView& dialog, DiceMessageBus& bus)
    : m_Panel(panel), m_Dialog(dialog), m_Bus(bus)
{
    m_Shop = std::make_unique<DiceShop>(*this, bus);
}

DiceShopScreen::~DiceShopScreen() = default;

ZemraEngine::GameObject* DiceShopScreen::Part(const std::string& path) const
{
    Panel_PropShop* panel = m_Panel.Get();
    if (panel == nullptr || !ZemraEngine::Object::Alive(panel->View()))
        return nullptr;
    return LobbyWidgets::Child(panel->View(), path, kDiceShopOwner);
}

void DiceShopScreen::Opened()
{
    m_Shop->Show();
    ShowPage(0);
}

void DiceShopScreen::StopListening()
{
    m_Bus.Remove(m_Shop.get());
}

void DiceShopScreen::Toggle_GameScore_Handler()
{
    ShowPage(0);
}

void DiceShopScreen::Toggle_GameVIP_Handler()
{
    ShowPage(1);
}

void DiceShopScreen::Toggle_GameProps_Handler()
{
    ShowPage(2);
}

void DiceShopScreen::Toggle_MyProps_Handler()
{
    ShowPage(3);
}

void DiceShopScreen::Btn_CloseProps_Handler()
{
    if (Panel_PropShop* panel = m_Panel.Get())
        panel->Hide();
}

int32_t DiceShopScreen::GetPropAccount(ZemraEngine::GameObject* row)
{
    return ParseInt32(LobbyWidgets::LabelText(LobbyWidgets::OptionalChild(row, "Label_PropsAccount")));
}

void DiceShopScreen::SetPropAccount(ZemraEngine::GameObject* row, int32_t amount)
{
    LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(row, "Label_PropsAccount"), std::to_string(amount));
}

void DiceShopScreen::ShowPage(int32_t page)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        LobbyWidgets::SetToggle(Part(kShopTabs[i]), i == page);
        LobbyWidgets::Show(Part("Props" + std::to_string(i)), i == page);
    }
    // Its list from the first row, wherever the last look at the page left it.
    if (page < 3)
        LobbyWidgets::RewindList(Part("Props" + std::to_string(page) + "/Grid"));
}

void DiceShopScreen::Click(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    const std::string name = go->name();
    using Handler = void (DiceShopScreen::*)();
    static constexpr std::pair<const char*, Handler> kButtons[] = {
        {"Toggle_GameScore", &DiceShopScreen::Toggle_GameScore_Handler},
        {"Toggle_GameVIP", &DiceShopScreen::Toggle_GameVIP_Handler},
        {"Toggle_GameProps", &DiceShopScreen::Toggle_GameProps_Handler},
        {"Toggle_MyProps", &DiceShopScreen::Toggle_MyProps_Handler},
        {"Btn_CloseProps", &DiceShopScreen::Btn_CloseProps_Handler},
    };
    for (const auto& [button, handler] : kButtons)
        if (name == button)
            return (this->*handler)();
    ZemraEngine::GameObject* row = ParentOf(go);
    ZemraEngine::GameObject* grid = row ? ParentOf(row) : nullptr;
    ZemraEngine::GameObject* page = grid ? ParentOf(grid) : nullptr;
    if (page == nullptr)
        return;
    const std::string pageName = page->name();
    if (name == "Btn_AddPropsAccount" || name == "Btn_MinusPropsAccount")
    {
        if (name == "Btn_MinusPropsAccount")
            LogString("minus: " + name);
        const int32_t shown = GetPropAccount(row);
        const int32_t stepped =
            name == "Btn_AddPropsAccount" ? DiceShop::StepUp(shown) : DiceShop::StepDown(shown);
        if (stepped != shown)
            SetPropAccount(row, stepped);
    }
    else if (name == "Btn_BuyProps_Score" && pageName == "Props2")
        m_Shop->Btn_BuyProp_Handler(go->GetInstanceID(), GetPropAccount(row));
    else if (name == "Btn_BuyProps_Score" && pageName == "Props0")
        m_Shop->Btn_BuyPropScore_Handler(go->GetInstanceID());
    else if (name == "Btn_BuyVIP")
        m_Shop->Btn_BuyPropVip_Handler(go->GetInstanceID());
}

std::vector<int32_t> DiceShopScreen::SetRows(ShopPage page, const std::vector<ShopRow>& rows)
{
    std::vector<int32_t> keys;
    const int32_t number = int32_t(page);
    const char* const templates[] = {"BuyScoreInfo", "BuyVIPInfo", "BuyPropsInfo"};
    ZemraEngine::GameObject* grid = Part("Props" + std::to_string(number) + "/Grid");
    ZemraEngine::GameObject* rowTemplate = Part(templates[number]);
    if (grid == nullptr || rowTemplate == nullptr)
        return keys;
    // A new catalogue replaces the page's rows.
    GameObjectExtend::DestroyAllChildNow(grid);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        ZemraEngine::GameObject* row = ZemraEngine::Object::Instantiate(rowTemplate);
        row->set_name(rowTemplate->name());
        row->transform()->SetParent(grid->transform(), false);
        // The first row where the template stands, the others below it.
        const ZemraEngine::Vector3 first = rowTemplate->transform()->localPosition();
        row->transform()->set_localPosition(
            ZemraEngine::Vector3(first.x, first.y - kRowSpacing * float(i), 0));
        row->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
        LobbyWidgets::Show(row, true);
        LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(row, "Label_Name"), rows[i].name);
        LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(row, "Label_Prices"), rows[i].prices);
        if (!rows[i].sprite.empty())
            LobbyWidgets::SetSprite(LobbyWidgets::OptionalChild(row, "Sprite"), rows[i].sprite);
        for (const char* button : kShopRowButtons)
            if (ZemraEngine::GameObject* go = LobbyWidgets::OptionalChild(row, button); go && m_Panel.Get())
                UIEventListener::Get(go)->onClick =
                    UIEventListener::VoidDelegate::Bind<&Panel_PropShop::OnButtonClick>(m_Panel.Get());
        ZemraEngine::GameObject* buy =
            LobbyWidgets::OptionalChild(row, page == ShopPage::VIP ? "Btn_BuyVIP" : "Btn_BuyProps_Score");
        keys.push_back(buy ? buy->GetInstanceID() : 0);
        if (page == ShopPage::Points)
            LogString("prop msg = " + VectorText(row->transform()->localPosition()) + "__" +
                      VectorText(row->transform()->localScale()));
    }
    return keys;
}

void DiceShopScreen::SetNickName(const std::string& text)
{
    LobbyWidgets::SetLabel(Part("Label_Props_NickName"), text);
}

void DiceShopScreen::SetUserScore(const std::string& text)
{
    LobbyWidgets::SetLabel(Part("Label_Props_TotalScore"), text);
}

void DiceShopScreen::SetOwnProps(const std::string& loudSpeakers, const std::string& luckyCards)
{
    LobbyWidgets::SetLabel(Part("Props3/Label_LoudSpeakerAmount"), loudSpeakers);
    LobbyWidgets::SetLabel(Part("Props3/Label_LuckyAmount"), luckyCards);
}

void DiceShopScreen::ShowDialog(const std::string& text)
{
    m_Dialog.ShowDialog(text, 2, 0, {});
}

void DiceShopScreen::ShowPayChoice()
{
    RunHallHookByName(HallHook::OpenPayChoice, "the payment choice");
    // The choice is a panel shared with the hall, kept at the hall's depth; here it has to
    // come over the dice windows (its close button puts the hall's depth back).
    ZemraEngine::GameObject* choice = PayChoicePanelBehaviour::PayChoiceUI().PayChoicePanel;
    if (::UIPanel* panel = ZemraEngine::Object::Alive(choice) ? choice->GetComponent<::UIPanel>() : nullptr;
        ZemraEngine::Object::Alive(panel))
        panel->set_depth(kPayChoiceDepth);
}

void DiceShopScreen::PutPayChoiceAway()
{
    PayChoicePanelBehaviour* choice = PayChoicePanelBehaviour::payChoicePanel();
    if (ZemraEngine::Object::Alive(choice) && choice->gameObject()->activeSelf())
        choice->OnBtn_ClosePayChoicePanelClick(nullptr);
}
} // namespace DiceGame
