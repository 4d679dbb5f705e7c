#pragma once
// The props shop, one of the shared panels ("PropsPanel"): points and VIP packages bought with
// money, game props (the loudspeaker and the lucky card) bought with points, and the player's
// own props, on four tab pages. The goods come from the server's lists (the hall's 150 and the
// VIP list of 160); each list item gets a row made from the panel's row templates. A props
// row's buy button sends the purchase (152); a points or VIP row records the chosen product and
// opens the pay choice panel. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PropsPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PropsPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct PropsElement
    {
        ZemraEngine::GameObject* Go_PropsPanel = nullptr;
        // The tab pages: 0 points, 1 VIP packages, 2 game props, 3 the player's props.
        ZemraEngine::GameObject* Go_Props[4] = {nullptr, nullptr, nullptr, nullptr};
        ZemraEngine::GameObject* Go_BuyPropsInfo = nullptr;
        ZemraEngine::GameObject* Go_BuyScoreInfo = nullptr;
        ZemraEngine::GameObject* Go_BuyVIPInfo = nullptr;
        ZemraEngine::GameObject* Label_Props_NickName = nullptr;
        ZemraEngine::GameObject* Label_Props_TotalScore = nullptr;
        ZemraEngine::GameObject* Toggle_MyProps = nullptr;
        ZemraEngine::GameObject* Toggle_GameProps = nullptr;
        ZemraEngine::GameObject* Toggle_GameScore = nullptr;
        ZemraEngine::GameObject* Toggle_GameVIP = nullptr;
        ZemraEngine::GameObject* Btn_CloseProps = nullptr;
        ZemraEngine::GameObject* Btn_Pay = nullptr;
        ZemraEngine::GameObject* Btn_AddPropsAccount = nullptr;
        ZemraEngine::GameObject* Btn_MinusPropsAccount = nullptr;
        ZemraEngine::GameObject* Btn_BuyProps_Score = nullptr;
        ZemraEngine::GameObject* Label_LoudSpeakerAmount = nullptr;
        ZemraEngine::GameObject* Label_LuckyAmount = nullptr;
        // The props template's quantity label, between its minus and plus buttons.
        ZemraEngine::GameObject* Label_Account = nullptr;
    };
    static PropsElement& PropsUI();
    // Every row made since the last login (empty: the lists are not built yet), the props
    // rows' buy buttons and their "Label_Tips", in row order.
    static zrt::List<ZemraEngine::GameObject*>*& BuyButtonList();
    static zrt::List<ZemraEngine::GameObject*>*& List_BtnBuyProps();
    static zrt::List<ZemraEngine::GameObject*>*& List_Label_Tips();
    // The points and VIP rows' buy buttons, in row order.
    static zrt::List<ZemraEngine::GameObject*>*& List_BtnBuyScore();
    static zrt::List<ZemraEngine::GameObject*>*& List_BtnBuyVIP();

    // Finds the widgets, hides the panel and its pages, wires the tabs and the close button.
    void Awake();
    void OnDestroy();

    // Builds the rows from the global tables: props (ids above 99 get none), points, VIP
    // packages, then lays the grids out. A broken entry ends the build there.
    static void CreatePropsInfo();
    static void OnToggle_GameScoreClick(ZemraEngine::GameObject* go);
    static void OnToggle_GameVIPClick(ZemraEngine::GameObject* go);
    static void OnToggle_GamePropsClick(ZemraEngine::GameObject* go);
    static void OnToggle_MyPropsClick(ZemraEngine::GameObject* go);
    // Hides the shop; in the main game its controls follow auto play again.
    static void OnBtn_ClosePropsClick(ZemraEngine::GameObject* go);
    // The hall's mall button: the shop on its points page with the player's nickname.
    static void OpenFromHall();
    // The player's points in the shop's total (the hall's points update).
    static void ShowPoints(const std::string& points);
    // The loudspeaker and lucky-card counts from GameClass::str_PropsAmount when it holds
    // both; else the labels keep theirs.
    static void UpdatePropsAmount();
    // Destroys the rows and empties the lists (the login scene's start).
    static void DestroyRows();
    // The props rows' buy buttons switched on (their tips hidden) or off (their tips shown): the
    // hall's entry, and the main game while a round plays or auto play runs. A row whose
    // purchase waits keeps its button off until the result comes or its wait is given up.
    static void SetBuyPropsEnabled(bool enabled);

    // A props row's buy button: 152 {"PropsID", "Account"} with the row's quantity.
    void OnBuyPropsClick(ZemraEngine::GameObject* go);
    // A points row: the product becomes the pending purchase and the pay choice opens.
    void OnBuyScoreClick(ZemraEngine::GameObject* go);
    // A VIP row: likewise.
    void OnBuyVIPClick(ZemraEngine::GameObject* go);
    // A props row's quantity selector: one more, or one less down to 1.
    void OnAddPropsAccountClick(ZemraEngine::GameObject* go);
    void OnMinusPropsAccountClick(ZemraEngine::GameObject* go);

    // What buying does, for the shop's rows and for rows made elsewhere:
    // props entry `entry` of GameClass::str_listData, `quantity` pieces at `price` points
    // each: the choice recorded in GameClass and 152 {"PropsID", "Account"} sent; nothing for
    // an entry that does not exist.
    static void BuyProps(int64_t entry, int32_t quantity, double price);
    // Points entry `entry` of GameClass::str_listData2 (`points` bought for `money`) becomes
    // the pending purchase and the pay choice opens; nothing for an entry that does not exist.
    static void BuyScore(int64_t entry, const std::string& points, const std::string& money);
    // The same for the props item `id` and the points pack `id`.
    // While an item's purchase waits for its result, a further press on it sends nothing and
    // its row's buy button shows off.
    static void BuyPropsItem(const std::string& id, int32_t quantity, double price);
    // A purchase result (152) came, in whatever scene: every item can be bought again, and a
    // notice on the shared tip panel that no result came closes.
    static void PurchaseAnswered();
    // A frame of `deltaTime` seconds, in whatever scene: a purchase that waited kReplyWaitSeconds
    // of frames for its result is given up, its item can be bought again, and the player is told
    // (kNoReplyText) on the shared tip panel, or through the notice set below.
    static void OnFrame(float deltaTime);
    // Where a scene whose own shop draws above the shared tip panel (the dice game's) tells the
    // player of a given-up purchase; empty: the shared tip panel.
    static void SetNoResultNotice(std::function<void(const std::string&)> notice);
    static void BuyScoreItem(const std::string& id, const std::string& points, const std::string& money);
    // The VIP package `id` at `price` becomes the pending purchase and the pay choice opens.
    static void BuyVIP(const std::string& id, const std::string& price);
    // A quantity moved by `step`: never below 1, no upper limit (it stops at the largest).
    static int32_t StepQuantity(int32_t quantity, int32_t step);
    // A purchase's receipt ("购买成功！", tip "23") has closed: a bought points or lucky-card
    // pack (items "1" and "2") goes to analytics with the amount and price the shop recorded.
    static void ReportPackBought();

    // The hall's props catalogue (150) as its fields: while no row exists, field 2 (props
    // entries joined by ';') and field 3 (points entries) fill the tables, the rows are built
    // and the points page shows. Answers whether it built.
    [[nodiscard]] static bool OnPropsCatalogue(const std::vector<std::string>& fields);
    // Whether the shop's rows were built (this login's catalogue is in the tables they read);
    // false outside a run.
    [[nodiscard]] static bool HasRows();

    // What closing the shop in the main game runs (the main game's auto-play check).
    static void SetMainGameCloseCheck(std::function<void()> check);
    [[nodiscard]] static bool HasMainGameCloseCheck();
};

void RegisterShopClasses();
