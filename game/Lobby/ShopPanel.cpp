#include "game/Lobby/ShopPanel.h"

#include "base/Utilities/StateField.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include "base/Utilities/Log.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace
{
// Where the script records find the fields kept in this file's part (defined below it).
void* Locate_PropsPanelBehaviour_BuyButtonList();
void* Locate_PropsPanelBehaviour_List_BtnBuyProps();
void* Locate_PropsPanelBehaviour_List_Label_Tips();
void* Locate_PropsPanelBehaviour_List_BtnBuyScore();
void* Locate_PropsPanelBehaviour_List_BtnBuyVIP();
} // namespace

ZRT_BEGIN_CLASS_NAMED(PropsPanelBehaviour, zrt::kGameAssemblyName, "", "PropsPanel")
    ZRT_STATE_FIELD_AT(BuyButtonList, &Locate_PropsPanelBehaviour_BuyButtonList);
    ZRT_STATE_FIELD_AT(List_BtnBuyProps, &Locate_PropsPanelBehaviour_List_BtnBuyProps);
    ZRT_STATE_FIELD_AT(List_Label_Tips, &Locate_PropsPanelBehaviour_List_Label_Tips);
    ZRT_STATE_FIELD_AT(List_BtnBuyScore, &Locate_PropsPanelBehaviour_List_BtnBuyScore);
    ZRT_STATE_FIELD_AT(List_BtnBuyVIP, &Locate_PropsPanelBehaviour_List_BtnBuyVIP);
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnToggle_GameScoreClick);
    ZRT_METHOD(OnToggle_GameVIPClick);
    ZRT_METHOD(OnToggle_GamePropsClick);
    ZRT_METHOD(OnToggle_MyPropsClick);
    ZRT_METHOD(OnBtn_ClosePropsClick);
    ZRT_METHOD(OnBuyPropsClick);
    ZRT_METHOD(OnBuyScoreClick);
    ZRT_METHOD(OnBuyVIPClick);
    ZRT_METHOD(OnAddPropsAccountClick);
    ZRT_METHOD(OnMinusPropsAccountClick);
ZRT_END_CLASS()

namespace
{
using GoList = zrt::List<ZemraEngine::GameObject*>;

constexpr int32_t kPropsPages = 4;
// Props ids from 100 on are not sold in the shop.
constexpr int64_t kLastShopPropsId = 99;

// The lobby state's share of the shop: the panel that woke last, each props row's quantity
// and catalogue entry, in row order (as List_BtnBuyProps), each points row's entry (as
// List_BtnBuyScore), each VIP row's package id and price (as List_BtnBuyVIP), and the main
// game's check when the shop closes.
// With PropsPanelBehaviour's widgets (PropsUI) and its rows' lists, made as the rows are built.
// Scanned: it keeps them alive, as the statics it replaces did.
struct ShopPart final : LobbyStatePart, zrt::CollectorScanned
{
    PropsPanelBehaviour::PropsElement PropsUI;
    GoList* BuyButtonList = nullptr;
    GoList* List_BtnBuyProps = nullptr;
    GoList* List_Label_Tips = nullptr;
    GoList* List_BtnBuyScore = nullptr;
    GoList* List_BtnBuyVIP = nullptr;

    PropsPanelBehaviour* shopPanel = nullptr;
    std::vector<int32_t> quantities;
    // A row buys what it shows, as it was built: the rows live for the login, while another
    // scene's catalogue (the dice game's shop) or the hall's next VIP offers (160) write the
    // tables again, maybe in another order or with fewer entries.
    std::vector<std::vector<std::string>> propsEntries;
    std::vector<std::vector<std::string>> pointsEntries;
    std::vector<std::pair<std::string, std::string>> vipPackages;
    std::function<void()> mainGameCloseCheck;
    std::function<void(const std::string&)> noResultNotice;
    // The props bought and not yet answered (152), each with its wait on the frames' clock:
    // a second press on such an item (a double tap) buys nothing more until a purchase result
    // comes, or until it waited kReplyWaitSeconds of frames (the pause of a stalled phone is
    // one short frame, not a wait). The results name no item, so any result frees them all.
    std::map<std::string, ReplyWait> purchasesOut;
    double frameClock = 0; // seconds of frames
    // Whether the scene lets props be bought (SetBuyPropsEnabled); a row whose purchase waits
    // shows its buy button off besides.
    bool buyPropsEnabled = true;
};

LOBBY_PART_FIELD_LOCATOR(Locate_PropsPanelBehaviour_BuyButtonList, ShopPart, LobbyPart::Shop, BuyButtonList);
LOBBY_PART_FIELD_LOCATOR(Locate_PropsPanelBehaviour_List_BtnBuyProps, ShopPart, LobbyPart::Shop,
                         List_BtnBuyProps);
LOBBY_PART_FIELD_LOCATOR(Locate_PropsPanelBehaviour_List_Label_Tips, ShopPart, LobbyPart::Shop,
                         List_Label_Tips);
LOBBY_PART_FIELD_LOCATOR(Locate_PropsPanelBehaviour_List_BtnBuyScore, ShopPart, LobbyPart::Shop,
                         List_BtnBuyScore);
LOBBY_PART_FIELD_LOCATOR(Locate_PropsPanelBehaviour_List_BtnBuyVIP, ShopPart, LobbyPart::Shop,
                         List_BtnBuyVIP);

ShopPart* ShopShare()
{
    return LobbyStatePartOf<ShopPart>(LobbyPart::Shop);
}
} // namespace

ZEMRA_STATE_FIELD(PropsPanelBehaviour, PropsUI, ShopShare())
ZEMRA_STATE_FIELD(PropsPanelBehaviour, BuyButtonList, ShopShare())
ZEMRA_STATE_FIELD(PropsPanelBehaviour, List_BtnBuyProps, ShopShare())
ZEMRA_STATE_FIELD(PropsPanelBehaviour, List_Label_Tips, ShopShare())
ZEMRA_STATE_FIELD(PropsPanelBehaviour, List_BtnBuyScore, ShopShare())
ZEMRA_STATE_FIELD(PropsPanelBehaviour, List_BtnBuyVIP, ShopShare())

namespace
{

GoList* Ensure(GoList*& list)
{
    if (list == nullptr)
        list = GoList::New();
    return list;
}

ZemraEngine::GameObject* PageGrid(int32_t page)
{
    ZemraEngine::GameObject* go = PropsPanelBehaviour::PropsUI().Go_Props[page];
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    ZemraEngine::Transform* grid = go->transform()->Find("Grid");
    return ZemraEngine::Object::Alive(grid) ? grid->gameObject() : nullptr;
}

// The page `shown` alone, and its tab alone on (whoever asked for the page: a tab, a
// catalogue's arrival or a game opening the shop). The tabs' group turns the others off only
// among the tabs in sight, and a catalogue arrives while the shop is closed: the shop left on
// another page would open with two tabs on, so the others are turned off here.
void ShowPage(int32_t shown)
{
    const PropsPanelBehaviour::PropsElement& ui = PropsPanelBehaviour::PropsUI();
    for (int32_t i = 0; i < kPropsPages; ++i)
        LobbyWidgets::Show(ui.Go_Props[i], i == shown);
    ZemraEngine::GameObject* const tabs[kPropsPages] = {ui.Toggle_GameScore, ui.Toggle_GameVIP,
                                                        ui.Toggle_GameProps, ui.Toggle_MyProps};
    if (shown < 0 || shown >= kPropsPages)
        return;
    // A page's list is shown from its first row: where an earlier look (or the account before a
    // new login) left the list scrolled is not where the next look at the page starts.
    LobbyWidgets::RewindList(PageGrid(shown));
    for (int32_t i = 0; i < kPropsPages; ++i)
        if (i != shown && ZemraEngine::Object::Alive(tabs[i]))
            if (UIToggle* tab = tabs[i]->GetComponent<UIToggle>(); ZemraEngine::Object::Alive(tab))
                tab->Set(false);
    LobbyWidgets::SetToggle(tabs[shown], true);
}

// A copy of the row template below the page's grid; null (logged) without template or grid.
ZemraEngine::GameObject* NewRow(ZemraEngine::GameObject* rowTemplate, int32_t page)
{
    ZemraEngine::GameObject* grid = PageGrid(page);
    if (!ZemraEngine::Object::Alive(rowTemplate) || grid == nullptr)
    {
        ZemraEngine::Debug::LogError("PropsPanel: no row template or grid for page " + std::to_string(page));
        return nullptr;
    }
    auto* row = ZemraEngine::Object::Instantiate(rowTemplate);
    Ensure(PropsPanelBehaviour::BuyButtonList())->Add(row);
    row->transform()->set_parent(grid->transform());
    row->transform()->set_localPosition(ZemraEngine::Vector3(0, 0, 0));
    row->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
    row->SetActive(true);
    return row;
}

ZemraEngine::GameObject* RowChild(ZemraEngine::GameObject* row, const char* name)
{
    return LobbyWidgets::Child(row, name, "PropsPanel");
}

template <auto Method> void OnRowClick(ZemraEngine::GameObject* button)
{
    if (ShopPart* part = ShopShare(); part != nullptr && ZemraEngine::Object::Alive(part->shopPanel))
        LobbyWidgets::OnClick<Method>(button, part->shopPanel);
}

int32_t IndexIn(GoList* list, ZemraEngine::GameObject* go)
{
    return list != nullptr && go != nullptr ? list->IndexOf(go) : -1;
}

// Pass 1: the props rows. False when an entry ends the build.
bool BuildPropsRows()
{
    const SceneState::Texts& group = GameClass::Str_PropsGroup;
    const size_t count = group.size();
    GameClass::str_listData.assign(count, {});
    for (SceneState::Texts* table :
         {&GameClass::str_PropsId, &GameClass::str_PropsPrices, &GameClass::str_PropsType,
          &GameClass::str_PropsName, &GameClass::str_PropsVIPPrices})
        table->resize(std::max(table->size(), count));
    for (size_t i = 0; i < count; ++i)
    {
        const std::vector<std::string> fields = LobbyText::SplitNonEmpty(group[i], ',');
        GameClass::str_listData[i] = fields;
        const std::optional<int64_t> id =
            fields.empty() ? std::nullopt : LobbyText::ParseNumber<int64_t>(fields[0]);
        if (fields.size() < 5 || !id)
        {
            ZemraEngine::Debug::LogError("PropsPanel: props entry " + std::to_string(i) + " is broken");
            return false;
        }
        GameClass::str_PropsId[i] = fields[0];
        GameClass::str_PropsPrices[i] = fields[1];
        GameClass::str_PropsType[i] = fields[2];
        GameClass::str_PropsName[i] = fields[3];
        GameClass::str_PropsVIPPrices[i] = fields[4];
        if (*id > kLastShopPropsId)
            continue;
        ZemraEngine::GameObject* row = NewRow(PropsPanelBehaviour::PropsUI().Go_BuyPropsInfo, 2);
        if (row == nullptr)
            return false;
        LobbyWidgets::SetLabel(RowChild(row, "Label_Prices"),
                               "价格：" + fields[1] + "点   VIP价格:" + fields[4] + "点");
        LobbyWidgets::SetLabel(RowChild(row, "Label_Name"), fields[3]);
        Ensure(PropsPanelBehaviour::List_Label_Tips())->Add(RowChild(row, "Label_Tips"));
        ZemraEngine::GameObject* buy = RowChild(row, "Btn_BuyProps_Score");
        Ensure(PropsPanelBehaviour::List_BtnBuyProps())->Add(buy);
        OnRowClick<&PropsPanelBehaviour::OnBuyPropsClick>(buy);
        if (ShopPart* part = ShopShare())
        {
            part->quantities.push_back(1);
            part->propsEntries.push_back(fields);
        }
        LobbyWidgets::SetLabel(RowChild(row, "Label_Account"), "1");
        OnRowClick<&PropsPanelBehaviour::OnMinusPropsAccountClick>(RowChild(row, "Btn_MinusPropsAccount"));
        OnRowClick<&PropsPanelBehaviour::OnAddPropsAccountClick>(RowChild(row, "Btn_AddPropsAccount"));
        LobbyWidgets::SetSprite(RowChild(row, "Sprite"), fields[0] == "1" ? "LoudSpeaker" : "LuckCard");
    }
    return true;
}

// Pass 2: the points rows.
bool BuildScoreRows()
{
    const SceneState::Texts& group = GameClass::Str_ScoreGroup;
    const size_t count = group.size();
    GameClass::str_listData2.assign(count, {});
    for (SceneState::Texts* table : {&GameClass::str_ScoreId, &GameClass::str_ScorePrices,
                                     &GameClass::str_ScoreName, &GameClass::str_ScoreType})
        table->resize(std::max(table->size(), count));
    for (size_t k = 0; k < count; ++k)
    {
        const std::vector<std::string> fields = LobbyText::SplitNonEmpty(group[k], ',');
        GameClass::str_listData2[k] = fields;
        if (fields.size() < 4)
        {
            ZemraEngine::Debug::LogError("PropsPanel: points entry " + std::to_string(k) + " is broken");
            return false;
        }
        GameClass::str_ScoreId[k] = fields[0];
        GameClass::str_ScorePrices[k] = fields[1];
        GameClass::str_ScoreName[k] = fields[2];
        GameClass::str_ScoreType[k] = fields[3];
        ZemraEngine::GameObject* row = NewRow(PropsPanelBehaviour::PropsUI().Go_BuyScoreInfo, 0);
        if (row == nullptr)
            return false;
        LobbyWidgets::SetLabel(RowChild(row, "Label_Name"), fields[2] + "点数");
        LobbyWidgets::SetLabel(RowChild(row, "Label_Prices"),
                               "价格：" + fields[1] + SDKType::strShowDiamond());
        ZemraEngine::GameObject* buy = RowChild(row, "Btn_BuyProps_Score");
        Ensure(PropsPanelBehaviour::List_BtnBuyScore())->Add(buy);
        OnRowClick<&PropsPanelBehaviour::OnBuyScoreClick>(buy);
        if (ShopPart* part = ShopShare())
            part->pointsEntries.push_back(fields);
        static constexpr const char* kCoins[] = {"Coin01", "Coin02", "Coin03", "Coin04"};
        const std::optional<int64_t> id = LobbyText::ParseNumber<int64_t>(fields[0]);
        const bool known = id && fields[0].size() == 1 && *id >= 1 && *id <= 4;
        LobbyWidgets::SetSprite(RowChild(row, "Sprite"), known ? kCoins[*id - 1] : "Coin05");
    }
    return true;
}

// Pass 3: the VIP packages.
bool BuildVIPRows()
{
    const size_t count = TaskClass::str_VIPInfo_Group.size();
    for (size_t l = 0; l < count; ++l)
    {
        if (l >= TaskClass::str_VIPName_Group.size() || l >= TaskClass::str_VIPPrice.size() ||
            l >= TaskClass::str_VIPID_Group.size())
        {
            ZemraEngine::Debug::LogError("PropsPanel: VIP package " + std::to_string(l) + " is incomplete");
            return false;
        }
        ZemraEngine::GameObject* row = NewRow(PropsPanelBehaviour::PropsUI().Go_BuyVIPInfo, 1);
        if (row == nullptr)
            return false;
        LobbyWidgets::SetLabel(RowChild(row, "Label_Name"), TaskClass::str_VIPName_Group[l]);
        LobbyWidgets::SetLabel(RowChild(row, "Label_Prices"),
                               "价格：" + TaskClass::str_VIPPrice[l] + SDKType::strShowDiamond());
        ZemraEngine::GameObject* buy = RowChild(row, "Btn_BuyVIP");
        Ensure(PropsPanelBehaviour::List_BtnBuyVIP())->Add(buy);
        OnRowClick<&PropsPanelBehaviour::OnBuyVIPClick>(buy);
        if (ShopPart* part = ShopShare())
            part->vipPackages.emplace_back(TaskClass::str_VIPID_Group[l], TaskClass::str_VIPPrice[l]);
        static constexpr const char* kVIPSprites[] = {"Props_VIP01", "Props_VIP02", "Props_VIP03"};
        if (l < 3)
            LobbyWidgets::SetSprite(RowChild(row, "Sprite"), kVIPSprites[l]);
    }
    return true;
}

// The props rows' buy buttons: on where the scene lets props be bought, but off on a row whose
// purchase waits for its result, as its press would buy nothing (none waits without the shop's
// state).
void ShowPropsBuyButtons(bool enabled, const ShopPart* part)
{
    GoList* buttons = PropsPanelBehaviour::List_BtnBuyProps();
    for (int32_t i = 0; buttons != nullptr && i < buttons->Count(); ++i)
    {
        const bool waiting = part != nullptr && size_t(i) < part->propsEntries.size() &&
                             !part->propsEntries[size_t(i)].empty() &&
                             part->purchasesOut.count(part->propsEntries[size_t(i)][0]) != 0;
        LobbyWidgets::SetButtonEnabled((*buttons)[i], enabled && !waiting);
    }
}

void ShowPropsBuyButtons(const ShopPart& part)
{
    ShowPropsBuyButtons(part.buyPropsEnabled, &part);
}

void OpenPayChoice()
{
    LobbyWidgets::Show(PayChoicePanelBehaviour::PayChoiceUI().PayChoicePanel, true);
}

// The props row of a control of that row (its buy or quantity button); -1 when none.
int32_t PropsRowOf(ZemraEngine::GameObject* control)
{
    if (!ZemraEngine::Object::Alive(control))
        return -1;
    ZemraEngine::Transform* row = control->transform()->parent();
    ZemraEngine::GameObject* buy = ZemraEngine::Object::Alive(row)
                                       ? LobbyWidgets::OptionalChild(row->gameObject(), "Btn_BuyProps_Score")
                                       : nullptr;
    const int32_t index = IndexIn(PropsPanelBehaviour::List_BtnBuyProps(), buy);
    const ShopPart* part = ShopShare();
    return part != nullptr && index >= 0 && size_t(index) < part->quantities.size() ? index : -1;
}

void StepRowQuantity(ZemraEngine::GameObject* control, int32_t step)
{
    const int32_t row = PropsRowOf(control);
    if (row < 0)
        return;
    int32_t& quantity = ShopShare()->quantities[size_t(row)];
    quantity = PropsPanelBehaviour::StepQuantity(quantity, step);
    LobbyWidgets::SetLabel(
        LobbyWidgets::OptionalChild(control->transform()->parent()->gameObject(), "Label_Account"),
        std::to_string(quantity));
}
} // namespace

void PropsPanelBehaviour::Awake()
{
    if (ShopPart* part = ShopShare())
        part->shopPanel = this;
    ZemraEngine::GameObject* root = gameObject();
    PropsUI().Go_PropsPanel = root;
    root->SetActive(false);
    for (int32_t i = 0; i < kPropsPages; ++i)
    {
        PropsUI().Go_Props[i] = LobbyWidgets::Child(root, "Props" + std::to_string(i), "PropsPanel");
        LobbyWidgets::Show(PropsUI().Go_Props[i], false);
    }
    PropsUI().Label_Props_NickName = LobbyWidgets::Child(root, "Label_Props_NickName", "PropsPanel");
    PropsUI().Label_Props_TotalScore = LobbyWidgets::Child(root, "Label_Props_TotalScore", "PropsPanel");
    PropsUI().Toggle_MyProps = LobbyWidgets::Child(root, "Toggle_MyProps", "PropsPanel");
    PropsUI().Toggle_GameProps = LobbyWidgets::Child(root, "Toggle_GameProps", "PropsPanel");
    PropsUI().Toggle_GameScore = LobbyWidgets::Child(root, "Toggle_GameScore", "PropsPanel");
    PropsUI().Toggle_GameVIP = LobbyWidgets::Child(root, "Toggle_GameVIP", "PropsPanel");
    PropsUI().Go_BuyPropsInfo = LobbyWidgets::Child(root, "BuyPropsInfo", "PropsPanel");
    PropsUI().Btn_MinusPropsAccount =
        LobbyWidgets::Child(PropsUI().Go_BuyPropsInfo, "Btn_MinusPropsAccount", "PropsPanel");
    PropsUI().Btn_AddPropsAccount =
        LobbyWidgets::Child(PropsUI().Go_BuyPropsInfo, "Btn_AddPropsAccount", "PropsPanel");
    PropsUI().Btn_BuyProps_Score =
        LobbyWidgets::Child(PropsUI().Go_BuyPropsInfo, "Btn_BuyProps_Score", "PropsPanel");
    PropsUI().Label_Account = LobbyWidgets::Child(PropsUI().Go_BuyPropsInfo, "Label_Account", "PropsPanel");
    PropsUI().Go_BuyScoreInfo = LobbyWidgets::Child(root, "BuyScoreInfo", "PropsPanel");
    PropsUI().Go_BuyVIPInfo = LobbyWidgets::Child(root, "BuyVIPInfo", "PropsPanel");
    // The row templates stand in the panel; only their copies in the pages show.
    for (ZemraEngine::GameObject* rowTemplate :
         {PropsUI().Go_BuyPropsInfo, PropsUI().Go_BuyScoreInfo, PropsUI().Go_BuyVIPInfo})
        LobbyWidgets::Show(rowTemplate, false);
    PropsUI().Btn_CloseProps = LobbyWidgets::Child(root, "Btn_CloseProps", "PropsPanel");
    PropsUI().Label_LoudSpeakerAmount = LobbyWidgets::Child(root, "Label_LoudSpeakerAmount", "PropsPanel");
    PropsUI().Label_LuckyAmount = LobbyWidgets::Child(root, "Label_LuckyAmount", "PropsPanel");
    LobbyWidgets::OnClickStatic<&PropsPanelBehaviour::OnBtn_ClosePropsClick>(PropsUI().Btn_CloseProps);
    LobbyWidgets::OnClickStatic<&PropsPanelBehaviour::OnToggle_MyPropsClick>(PropsUI().Toggle_MyProps);
    LobbyWidgets::OnClickStatic<&PropsPanelBehaviour::OnToggle_GamePropsClick>(PropsUI().Toggle_GameProps);
    LobbyWidgets::OnClickStatic<&PropsPanelBehaviour::OnToggle_GameScoreClick>(PropsUI().Toggle_GameScore);
    LobbyWidgets::OnClickStatic<&PropsPanelBehaviour::OnToggle_GameVIPClick>(PropsUI().Toggle_GameVIP);
}

void PropsPanelBehaviour::OnDestroy()
{
    ShopPart* part = ShopShare();
    if (part == nullptr || part->shopPanel != this)
        return;
    part->shopPanel = nullptr;
    part->PropsUI = PropsElement();
}

void PropsPanelBehaviour::CreatePropsInfo()
{
    if (!BuildPropsRows() || !BuildScoreRows() || !BuildVIPRows())
        return;
    // Laid out at once as well as by the enabled grids: a catalogue that arrives while the shop
    // is open shows its rows in their places from the first frame, not all at the grid's top.
    for (int32_t page : {0, 1, 2})
        if (ZemraEngine::GameObject* grid = PageGrid(page); grid != nullptr)
            if (UIGrid* layout = grid->GetComponent<UIGrid>(); ZemraEngine::Object::Alive(layout))
            {
                layout->Reposition();
                layout->set_enabled(true);
            }
}

void PropsPanelBehaviour::OnToggle_GameScoreClick(ZemraEngine::GameObject*)
{
    ShowPage(0);
}

void PropsPanelBehaviour::OnToggle_GameVIPClick(ZemraEngine::GameObject*)
{
    ShowPage(1);
}

void PropsPanelBehaviour::OnToggle_GamePropsClick(ZemraEngine::GameObject*)
{
    ShowPage(2);
}

void PropsPanelBehaviour::OnToggle_MyPropsClick(ZemraEngine::GameObject*)
{
    ShowPage(3);
}

void PropsPanelBehaviour::OnBtn_ClosePropsClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(PropsUI().Go_PropsPanel, false);
    if (Response::LoadedScene() != GameScene::MainGame)
        return;
    if (ShopPart* part = ShopShare(); part != nullptr && part->mainGameCloseCheck)
        part->mainGameCloseCheck();
    else
        ZemraEngine::Debug::LogError("PropsPanel: no main game to restore its controls");
}

void PropsPanelBehaviour::OpenFromHall()
{
    LobbyWidgets::Show(PropsUI().Go_PropsPanel, true);
    OnToggle_GameScoreClick(nullptr);
    LobbyWidgets::SetLabel(PropsUI().Label_Props_NickName, LabelText::Escape(UserInfo::str_UserNickname()));
}

void PropsPanelBehaviour::ShowPoints(const std::string& points)
{
    LobbyWidgets::SetLabel(PropsUI().Label_Props_TotalScore, points);
}

void PropsPanelBehaviour::UpdatePropsAmount()
{
    const SceneState::Texts& amounts = GameClass::str_PropsAmount;
    if (amounts.size() < 2)
        return;
    LobbyWidgets::SetLabel(PropsUI().Label_LoudSpeakerAmount, amounts[0]);
    LobbyWidgets::SetLabel(PropsUI().Label_LuckyAmount, amounts[1]);
}

void PropsPanelBehaviour::DestroyRows()
{
    if (BuyButtonList() != nullptr)
        for (int32_t i = 0; i < BuyButtonList()->Count(); ++i)
            if (ZemraEngine::Object::Alive((*BuyButtonList())[i]))
                ZemraEngine::Object::Destroy((*BuyButtonList())[i]);
    for (GoList* list :
         {BuyButtonList(), List_BtnBuyProps(), List_Label_Tips(), List_BtnBuyScore(), List_BtnBuyVIP()})
        if (list != nullptr)
            list->Clear();
    if (ShopPart* part = ShopShare())
    {
        part->quantities.clear();
        part->propsEntries.clear();
        part->pointsEntries.clear();
        part->vipPackages.clear();
        part->purchasesOut.clear();
    }
}

void PropsPanelBehaviour::SetBuyPropsEnabled(bool enabled)
{
    ShopPart* part = ShopShare();
    if (part != nullptr)
        part->buyPropsEnabled = enabled;
    ShowPropsBuyButtons(enabled, part);
    for (int32_t i = 0; List_Label_Tips() != nullptr && i < List_Label_Tips()->Count(); ++i)
        LobbyWidgets::Show((*List_Label_Tips())[i], !enabled);
}

void PropsPanelBehaviour::OnBuyPropsClick(ZemraEngine::GameObject* go)
{
    const int32_t index = PropsRowOf(go);
    const ShopPart* part = ShopShare();
    if (part == nullptr || index < 0 || size_t(index) >= part->propsEntries.size())
        return;
    const std::vector<std::string>& entry = part->propsEntries[size_t(index)];
    BuyPropsItem(entry[0], part->quantities[size_t(index)],
                 LobbyText::ParseNumber<double>(entry[1]).value_or(0));
}

void PropsPanelBehaviour::OnBuyScoreClick(ZemraEngine::GameObject* go)
{
    const int32_t k = IndexIn(List_BtnBuyScore(), go);
    const ShopPart* part = ShopShare();
    if (part == nullptr || k < 0 || size_t(k) >= part->pointsEntries.size())
        return;
    const std::vector<std::string>& entry = part->pointsEntries[size_t(k)];
    BuyScoreItem(entry[0], entry[2], entry[1]);
}

void PropsPanelBehaviour::OnBuyVIPClick(ZemraEngine::GameObject* go)
{
    const int32_t l = IndexIn(List_BtnBuyVIP(), go);
    const ShopPart* part = ShopShare();
    if (part == nullptr || l < 0 || size_t(l) >= part->vipPackages.size())
        return;
    const auto& [id, price] = part->vipPackages[size_t(l)];
    BuyVIP(id, price);
}

void PropsPanelBehaviour::OnAddPropsAccountClick(ZemraEngine::GameObject* go)
{
    StepRowQuantity(go, 1);
}

void PropsPanelBehaviour::OnMinusPropsAccountClick(ZemraEngine::GameObject* go)
{
    StepRowQuantity(go, -1);
}

void PropsPanelBehaviour::BuyProps(int64_t entry, int32_t quantity, double price)
{
    const SceneState::Rows& rows = GameClass::str_listData;
    if (entry < 0 || entry >= int64_t(rows.size()) || rows[size_t(entry)].empty())
        return;
    BuyPropsItem(rows[size_t(entry)][0], quantity, price);
}

void PropsPanelBehaviour::BuyPropsItem(const std::string& id, int32_t quantity, double price)
{
    ShopPart* part = ShopShare();
    if (part != nullptr && part->purchasesOut.count(id) != 0)
    {
        WarningString("PropsPanel: item " + id + " is still being bought; the press buys nothing");
        return;
    }
    GameClass::int_Accountindex = quantity;
    GameClass::double_PropsPrices = price;
    GameClass::str_PropsIDindex = id;
    const bool sent = JsonEvent::getInstance().SendJsonMsg("PropsID", "Account", GameClass::str_PropsIDindex,
                                                           std::to_string(quantity), MsgID::PropsPurchase);
    if (sent && part != nullptr)
    {
        part->purchasesOut[id].Restart();
        ShowPropsBuyButtons(*part);
    }
}

void PropsPanelBehaviour::PurchaseAnswered()
{
    if (ShopPart* part = ShopShare())
    {
        part->purchasesOut.clear();
        ShowPropsBuyButtons(*part);
    }
    // A result that comes after its wait was given up: the notice that none came would stand
    // over the screen's own tip of that result (the five-suit's lies below the shared tip
    // panel), so it goes.
    if (TipsPanel::IsShown() && TipsPanel::Lb_Tips() == kNoReplyText)
        TipsPanel::ClosePanel();
}

void PropsPanelBehaviour::OnFrame(float deltaTime)
{
    ShopPart* part = ShopShare();
    if (part == nullptr)
        return;
    part->frameClock += double(deltaTime);
    bool gaveUp = false;
    for (auto out = part->purchasesOut.begin(); out != part->purchasesOut.end();)
    {
        if (!out->second.Expired(part->frameClock))
        {
            ++out;
            continue;
        }
        WarningString("PropsPanel: item " + out->first + " got no purchase result; it can be bought again");
        out = part->purchasesOut.erase(out);
        gaveUp = true;
    }
    // The player who pressed 购买 and saw nothing come is told; a notice already showing on the
    // shared tip panel (a login elsewhere) is left as it is.
    if (!gaveUp)
        return;
    ShowPropsBuyButtons(*part);
    if (part->noResultNotice)
        part->noResultNotice(kNoReplyText);
    else if (!TipsPanel::IsShown())
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, kNoReplyTipSeconds, 0, std::string(kNoReplyText));
}

void PropsPanelBehaviour::SetNoResultNotice(std::function<void(const std::string&)> notice)
{
    if (ShopPart* part = ShopShare())
        part->noResultNotice = std::move(notice);
}

void PropsPanelBehaviour::BuyScore(int64_t entry, const std::string& points, const std::string& money)
{
    const SceneState::Rows& rows = GameClass::str_listData2;
    if (entry < 0 || entry >= int64_t(rows.size()) || rows[size_t(entry)].empty())
        return;
    BuyScoreItem(rows[size_t(entry)][0], points, money);
}

void PropsPanelBehaviour::BuyScoreItem(const std::string& id, const std::string& points,
                                       const std::string& money)
{
    GameClass::str_ScoreIDindex = id;
    GameClass::str_ScoreIDprices = points;
    GameClass::str_RealMoney = money;
    GameClass::isBuyScore = true;
    OpenPayChoice();
}

void PropsPanelBehaviour::ReportPackBought()
{
    const std::string& item = GameClass::str_PropsIDindex;
    if (item == "1" || item == "2")
        PluginsSDK::Buy(item, GameClass::int_Accountindex, GameClass::double_PropsPrices);
}

void PropsPanelBehaviour::BuyVIP(const std::string& id, const std::string& price)
{
    TaskClass::str_VIPID = id;
    LogString("VIPID__" + id);
    GameClass::isBuyVip = true;
    TaskClass::str_VIP_Price = price;
    OpenPayChoice();
}

int32_t PropsPanelBehaviour::StepQuantity(int32_t quantity, int32_t step)
{
    const int64_t next = int64_t(quantity) + step;
    return int32_t(std::clamp<int64_t>(next, 1, INT32_MAX));
}

bool PropsPanelBehaviour::OnPropsCatalogue(const std::vector<std::string>& fields)
{
    if (!ZemraEngine::Object::Alive(PropsUI().Go_PropsPanel))
    {
        ErrorString("PropsPanel: no shop panel to build the catalogue's rows in");
        return false;
    }
    if (HasRows())
        return false;
    if (fields.size() < 4)
    {
        ErrorString("PropsPanel: the catalogue has no props and points lists");
        return false;
    }
    GameClass::Str_PropsGroup = LobbyText::SplitNonEmpty(fields[2], ';');
    GameClass::Str_ScoreGroup = LobbyText::SplitNonEmpty(fields[3], ';');
    CreatePropsInfo();
    OnToggle_GameScoreClick(nullptr);
    return true;
}

bool PropsPanelBehaviour::HasRows()
{
    const ShopPart* part = ShopShare();
    return part != nullptr && part->BuyButtonList != nullptr && part->BuyButtonList->Count() > 0;
}

void PropsPanelBehaviour::SetMainGameCloseCheck(std::function<void()> check)
{
    if (ShopPart* part = ShopShare())
        part->mainGameCloseCheck = std::move(check);
}

bool PropsPanelBehaviour::HasMainGameCloseCheck()
{
    const ShopPart* part = ShopShare();
    return part != nullptr && bool(part->mainGameCloseCheck);
}

void RegisterShopClasses()
{
    zrt::RegisterClasses<PropsPanelBehaviour>();
}
