// The props shop and a purchase against the fake game server and the fake web service
// (scenarios/purchase.scenario): the shop's rows from the catalogue, a props purchase (152),
// a points pack through the pay choice, the web service's order and the shell's store event,
// the verification asked again until it answers, and the failure codes kept for their tips.

#include "Runtime/Mono/TextAsset.h"
#include "base/Utilities/Settings.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/Tests/LobbyFlowFixture.h"
#include "game/Lobby/Tests/MemoryAccountStores.h"
#include "game/Lobby/Tests/ShopScreens.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/MainThreadActions.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

using ZemraEngine::GameObject;

namespace
{
// Layout 0: two buttons, on slots 0 and 2; three looks (the second's label contains "None").
const char kPayButtons[] = R"({"ButtonNum":[{"showBtnNum":"2","showBtn0":"0","showBtn1":"2"},)"
                           R"({"showBtnNum":"0"}],)"
                           R"("ButtonSetting":[{"BtnName":"支付宝","BtnIcom":"Icon_AliPay"},)"
                           R"({"BtnName":"NoneOfThem","BtnIcom":"Icon_WeChat"},)"
                           R"({"BtnName":"Apple","BtnIcom":"None"}]})";

// The hall's part: the catalogue builds the shop; the other replies are recorded.
class HallReplies : public IExtensionResponse
{
public:
    void OnExtensionResponse(const SocketClass::MessageStruct& message) override
    {
        const std::string text = message.Data ? ComClass::ByteToString(*message.Data) : std::string();
        if (message.MainID == 150)
            (void)PropsPanelBehaviour::OnPropsCatalogue(LobbyText::SplitNonEmpty(text, '%'));
        // As the hall does: a purchase's result lets the shop's items be bought again.
        if (message.MainID == 152)
            PropsPanelBehaviour::PurchaseAnswered();
        m_Replies.push_back(message.MainID);
    }
    std::vector<int32_t> m_Replies;
};

class PurchaseFlowTest : public LobbyFlowTest
{
protected:
    // The web service answers every verification "waiting" (no result yet).
    void AnswerVerificationsWaiting()
    {
        m_Web->Forget();
        Testing::FakeSoapReply waiting;
        waiting.result = "waiting";
        m_Web->SetReply("ApplePay", waiting);
    }
    void SetUp() override
    {
        LobbyFlowTest::SetUp();
        auto* settings = CreateObjectFromCode<TextAsset>();
        settings->SetScriptString(kPayButtons);
        StoreResource("JsonSetting/BtnPayType",
                      zrt::Cast<ZemraEngine::Object>(ScriptingObjectFromNative(settings)));
        // The lobby's step filled the preferences with the engine's; the test's stand-in
        // replaces them after the start-up.
        PayResults::SetPreferences(&m_Prefs);
        UserInfo::str_UserID() = "1001";
        UserInfo::str_lastUserAccount() = "alice";
        GameInfoForConfig::UniqueSerial() = "serial-7";
        StartFlow("purchase.scenario", "2_Hall");
        Response::SetHandler(ResponseHandler::HallPanelController_Phone, &m_Hall);
        ShopScreens::MakeShop();
        ShopScreens::MakePayChoice();
        Frame();
    }
    void TearDown() override
    {
        StopFlow();
        SceneState::Reset();
        LobbyFlowTest::TearDown();
    }
    static std::string Text(GameObject* row, const char* child)
    {
        return zrt::String::ToUTF8(row->transform()->Find(child)->GetComponent<UILabel>()->text());
    }
    static std::string Sprite(GameObject* row)
    {
        return zrt::String::ToUTF8(row->transform()->Find("Sprite")->GetComponent<UISprite>()->spriteName());
    }
    static GameObject* RowOf(GameObject* button) { return button->transform()->parent()->gameObject(); }

    MemoryPreferences m_Prefs;
    HallReplies m_Hall;
};

// The shop's rows are built once a login, but the tables behind them are written again: the
// hall asks for the VIP offers (160) at each of its starts, and the dice game's shop takes the
// catalogue (150) anew. Each row buys what it shows, whatever order or number of entries came
// since.
TEST_F(PurchaseFlowTest, EachRowBuysWhatItShowsAfterTheCatalogueAndOffersCameAgain)
{
    TaskClass::str_VIPInfo_Group = {"11,月卡,30,30,1", "12,季卡,80,90,2", "13,年卡,298,365,3"};
    TaskClass::str_VIPID_Group = {"11", "12", "13"};
    TaskClass::str_VIPName_Group = {"月卡", "季卡", "年卡"};
    TaskClass::str_VIPPrice = {"30", "80", "298"};
    (void)JsonEvent::SendJsonMsg(150);
    ASSERT_TRUE(Pump([] { return PropsPanelBehaviour::HasRows(); }));
    ASSERT_EQ(PropsPanelBehaviour::List_BtnBuyProps()->Count(), 2);
    ASSERT_EQ(PropsPanelBehaviour::List_BtnBuyScore()->Count(), 2);
    ASSERT_EQ(PropsPanelBehaviour::List_BtnBuyVIP()->Count(), 3);
    // The tables as a later catalogue and later offers leave them.
    struct Later
    {
        const char* what;
        SceneState::Rows props, points;
        SceneState::Texts vipIds, vipPrices;
    };
    const Later kLater[] = {
        {"the same entries",
         {{"1", "100", "1", "喇叭", "80"},
          {"2", "200", "1", "幸运卡", "160"},
          {"101", "1", "1", "内部", "1"}},
         {{"1", "6", "60000", "1"}, {"5", "30", "300000", "1"}},
         {"11", "12", "13"},
         {"30", "80", "298"}},
        {"new entries first",
         {{"3", "50", "1", "新品", "40"},
          {"2", "200", "1", "幸运卡", "160"},
          {"1", "100", "1", "喇叭", "80"}},
         {{"9", "1", "10000", "1"}, {"5", "30", "300000", "1"}, {"1", "6", "60000", "1"}},
         {"10", "11", "12", "13"},
         {"5", "30", "80", "298"}},
        {"fewer entries", {{"2", "200", "1", "幸运卡", "160"}}, {{"1", "6", "60000", "1"}}, {"11"}, {"30"}},
    };
    const auto click = [](zrt::List<GameObject*>* rows, int32_t row)
    { UIEventListener::Get((*rows)[row])->OnClick(); };
    for (const Later& later : kLater)
    {
        SCOPED_TRACE(later.what);
        GameClass::str_listData = later.props;
        GameClass::str_listData2 = later.points;
        GameClass::str_PropsPrices.clear();
        GameClass::str_ScoreName.clear();
        GameClass::str_ScorePrices.clear();
        for (const auto& entry : later.props)
            GameClass::str_PropsPrices.push_back(entry[1]);
        for (const auto& entry : later.points)
        {
            GameClass::str_ScoreName.push_back(entry[2]);
            GameClass::str_ScorePrices.push_back(entry[1]);
        }
        TaskClass::str_VIPID_Group = later.vipIds;
        TaskClass::str_VIPPrice = later.vipPrices;

        const size_t sent = Received(152).size();
        const auto results = [this]
        { return std::count(m_Hall.m_Replies.begin(), m_Hall.m_Replies.end(), 152); };
        const auto answered = results();
        click(PropsPanelBehaviour::List_BtnBuyProps(), 0);
        click(PropsPanelBehaviour::List_BtnBuyProps(), 1);
        ASSERT_TRUE(Pump([&] { return Received(152).size() == sent + 2 && results() > answered; }));
        EXPECT_EQ(Received(152)[sent], R"({"PropsID":"1","Account":"1"})");
        EXPECT_EQ(Received(152)[sent + 1], R"({"PropsID":"2","Account":"1"})");
        EXPECT_EQ(GameClass::double_PropsPrices, 200.0);

        const char* const kPacks[][3] = {{"1", "60000", "6"}, {"5", "300000", "30"}};
        for (int32_t row = 0; row < 2; ++row)
        {
            GameClass::str_ScoreIDindex.clear();
            click(PropsPanelBehaviour::List_BtnBuyScore(), row);
            EXPECT_EQ(GameClass::str_ScoreIDindex, kPacks[row][0]);
            EXPECT_EQ(GameClass::str_ScoreIDprices, kPacks[row][1]);
            EXPECT_EQ(GameClass::str_RealMoney, kPacks[row][2]);
            GameClass::isBuyScore = false;
        }

        const char* const kPackages[][3] = {
            {"月卡", "11", "30"}, {"季卡", "12", "80"}, {"年卡", "13", "298"}};
        for (int32_t row = 0; row < 3; ++row)
        {
            GameObject* buy = (*PropsPanelBehaviour::List_BtnBuyVIP())[row];
            TaskClass::str_VIPID.clear();
            UIEventListener::Get(buy)->OnClick();
            EXPECT_EQ(Text(RowOf(buy), "Label_Name"), kPackages[row][0]);
            EXPECT_EQ(TaskClass::str_VIPID, kPackages[row][1]);
            EXPECT_EQ(TaskClass::str_VIP_Price, kPackages[row][2]);
            GameClass::isBuyVip = false;
        }
    }
}

// The catalogue's rows: props ids up to 99 are sold, from 100 on only kept in the tables; the
// points packs 1 to 4 and the first three VIP packages show their own pictures, the others
// the common one. A catalogue that comes again while the rows stand builds no second set, and a
// props entry short of its VIP price builds nothing.
TEST_F(PurchaseFlowTest, TheCatalogueSellsPropsBelowAHundredOnceWithEachPacksPicture)
{
    TaskClass::str_VIPInfo_Group = {"11,月卡,30,30,1", "12,季卡,80,90,2", "13,年卡,298,365,3",
                                    "14,终身,999,9999,4"};
    TaskClass::str_VIPID_Group = {"11", "12", "13", "14"};
    TaskClass::str_VIPName_Group = {"月卡", "季卡", "年卡", "终身"};
    TaskClass::str_VIPPrice = {"30", "80", "298", "999"};
    const std::vector<std::string> catalogue = {"150", "0", "1,100,1,喇叭,80;99,5,1,末品,4;100,1,1,内部,1",
                                                "4,60,600000,1;5,30,300000,1;40,1,10000,1"};
    ASSERT_TRUE(PropsPanelBehaviour::OnPropsCatalogue(catalogue));
    const auto sprites = [](zrt::List<GameObject*>* buttons)
    {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < buttons->Count(); ++i)
            shown.push_back(Sprite(RowOf((*buttons)[i])));
        return shown;
    };
    ASSERT_EQ(PropsPanelBehaviour::List_BtnBuyProps()->Count(), 2);
    EXPECT_EQ(Text(RowOf((*PropsPanelBehaviour::List_BtnBuyProps())[1]), "Label_Name"), "末品");
    EXPECT_EQ(GameClass::str_PropsId, (SceneState::Texts{"1", "99", "100"}));
    EXPECT_EQ(sprites(PropsPanelBehaviour::List_BtnBuyScore()),
              (std::vector<std::string>{"Coin04", "Coin05", "Coin05"}));
    EXPECT_EQ(sprites(PropsPanelBehaviour::List_BtnBuyVIP()),
              (std::vector<std::string>{"Props_VIP01", "Props_VIP02", "Props_VIP03", ""}));

    EXPECT_FALSE(PropsPanelBehaviour::OnPropsCatalogue(catalogue));
    EXPECT_EQ(PropsPanelBehaviour::List_BtnBuyProps()->Count(), 2);
    EXPECT_EQ(PropsPanelBehaviour::List_BtnBuyScore()->Count(), 3);
    EXPECT_EQ(PropsPanelBehaviour::List_BtnBuyVIP()->Count(), 4);

    PropsPanelBehaviour::DestroyRows();
    LogCapture log;
    EXPECT_TRUE(PropsPanelBehaviour::OnPropsCatalogue({"150", "0", "1,100,1,喇叭", "5,30,300000,1"}));
    EXPECT_FALSE(PropsPanelBehaviour::HasRows());
    EXPECT_TRUE(log.ContainsText("props entry 0 is broken"));
}

TEST_F(PurchaseFlowTest, TheShopBuysPropsAndAPointsPackIsOrderedPaidAndVerified)
{
    LogCapture log;
    (void)JsonEvent::SendJsonMsg(150);
    ASSERT_TRUE(Pump(
        [] {
            return PropsPanelBehaviour::BuyButtonList() && PropsPanelBehaviour::BuyButtonList()->Count() == 4;
        }));
    // Two props rows (id 101 is kept in the tables but not sold) and two points rows.
    ASSERT_EQ(PropsPanelBehaviour::List_BtnBuyProps()->Count(), 2);
    EXPECT_EQ(GameClass::str_PropsId, (SceneState::Texts{"1", "2", "101"}));
    GameObject* loudspeaker = RowOf((*PropsPanelBehaviour::List_BtnBuyProps())[0]);
    EXPECT_EQ(Text(loudspeaker, "Label_Prices"), "价格：100点   VIP价格:80点");
    EXPECT_EQ(Text(loudspeaker, "Label_Name"), "喇叭");
    EXPECT_EQ(Sprite(loudspeaker), "LoudSpeaker");
    EXPECT_EQ(Sprite(RowOf((*PropsPanelBehaviour::List_BtnBuyProps())[1])), "LuckCard");
    GameObject* bigPack = RowOf((*PropsPanelBehaviour::List_BtnBuyScore())[1]);
    EXPECT_EQ(Text(bigPack, "Label_Name"), "300000点数");
    EXPECT_EQ(Text(bigPack, "Label_Prices"), "价格：30元");
    EXPECT_EQ(Sprite(bigPack), "Coin05");
    EXPECT_TRUE(PropsPanelBehaviour::PropsUI().Go_Props[0]->activeSelf()); // the points page

    // Props for points: 152 with the id and the row's quantity, one piece unless the row's
    // selector chose more (never fewer than one). A row whose purchase waits shows its buy
    // button off, as a press there buys nothing until a result comes.
    const auto buyOn = [](int32_t row)
    { return (*PropsPanelBehaviour::List_BtnBuyProps())[row]->GetComponent<UIButton>()->isEnabled(); };
    UIEventListener::Get((*PropsPanelBehaviour::List_BtnBuyProps())[0])->OnClick();
    EXPECT_FALSE(buyOn(0));
    EXPECT_TRUE(buyOn(1));
    GameObject* luckyCard = RowOf((*PropsPanelBehaviour::List_BtnBuyProps())[1]);
    GameObject* minus = luckyCard->transform()->Find("Btn_MinusPropsAccount")->gameObject();
    GameObject* plus = luckyCard->transform()->Find("Btn_AddPropsAccount")->gameObject();
    UIEventListener::Get(minus)->OnClick();
    EXPECT_EQ(Text(luckyCard, "Label_Account"), "1");
    for (int press = 0; press < 10; ++press)
        UIEventListener::Get(plus)->OnClick();
    EXPECT_EQ(Text(luckyCard, "Label_Account"), "11");
    EXPECT_EQ(Text(loudspeaker, "Label_Account"), "1");
    UIEventListener::Get((*PropsPanelBehaviour::List_BtnBuyProps())[1])->OnClick();
    ASSERT_TRUE(Pump([&] { return Received(152).size() == 2; }));
    EXPECT_EQ(Received(152), (std::vector<std::string>{R"({"PropsID":"1","Account":"1"})",
                                                       R"({"PropsID":"2","Account":"11"})"}));
    EXPECT_EQ(GameClass::int_Accountindex, 11);
    EXPECT_EQ(GameClass::double_PropsPrices, 200.0);
    // The result frees every row; the scene's own switch still holds them off meanwhile.
    ASSERT_TRUE(Pump([&] { return std::count(m_Hall.m_Replies.begin(), m_Hall.m_Replies.end(), 152) > 0; }));
    EXPECT_TRUE(buyOn(0));
    EXPECT_TRUE(buyOn(1));
    // The lucky card again, which this server leaves unanswered: the scene switching the rows
    // on leaves the waiting one off; switched off, a result leaves them off.
    UIEventListener::Get((*PropsPanelBehaviour::List_BtnBuyProps())[1])->OnClick();
    PropsPanelBehaviour::SetBuyPropsEnabled(true);
    EXPECT_TRUE(buyOn(0));
    EXPECT_FALSE(buyOn(1));
    PropsPanelBehaviour::SetBuyPropsEnabled(false);
    PropsPanelBehaviour::PurchaseAnswered();
    EXPECT_FALSE(buyOn(0));
    EXPECT_FALSE(buyOn(1));
    PropsPanelBehaviour::SetBuyPropsEnabled(true);
    EXPECT_TRUE(buyOn(0));
    EXPECT_TRUE(buyOn(1));
    // Left unanswered, the purchase is given up after the shared wait of frames, and its row's
    // button comes back with the notice that no result came (closed here by its own time).
    UIEventListener::Get((*PropsPanelBehaviour::List_BtnBuyProps())[1])->OnClick();
    EXPECT_FALSE(buyOn(1));
    for (double at = 0; at < kReplyWaitSeconds + 0.25; at += 0.125)
        PropsPanelBehaviour::OnFrame(0.125f);
    EXPECT_EQ(TipsPanel::Lb_Tips(), kNoReplyText);
    EXPECT_TRUE(buyOn(0));
    EXPECT_TRUE(buyOn(1));
    TipsPanel::Update(float(kNoReplyTipSeconds) + 0.5f);

    // A points pack: the pay choice shows the configured slots 0 and 2 with looks 1 and 0.
    PayChoicePanelBehaviour::ConfigurePayWay(0x00020100);
    const auto& pay = PayChoicePanelBehaviour::PayChoiceUI();
    UIEventListener::Get((*PropsPanelBehaviour::List_BtnBuyScore())[0])->OnClick();
    EXPECT_TRUE(GameClass::isBuyScore);
    EXPECT_EQ(GameClass::str_ScoreIDprices, "60000");
    EXPECT_EQ(GameClass::str_RealMoney, "6");
    ASSERT_TRUE(pay.PayChoicePanel->activeSelf());
    EXPECT_TRUE(pay.Btn_PayClick[0]->activeSelf());
    EXPECT_FALSE(pay.Btn_PayClick[1]->activeSelf());
    EXPECT_TRUE(pay.Btn_PayClick[2]->activeSelf());
    EXPECT_FALSE(pay.Btn_PayClick[0]->transform()->Find("PayLabel")->gameObject()->activeSelf());
    EXPECT_EQ(Text(pay.Btn_PayClick[2], "PayLabel"), "支付宝");

    // Slot 2 orders with channel 3; a second click while that order is on its way orders
    // nothing more and raises the repeated order's notice for the scene's tip.
    UIEventListener::Get(pay.Btn_PayClick[2])->OnClick();
    EXPECT_FALSE(PayChoicePanelBehaviour::isOpenPayShowError());
    UIEventListener::Get(pay.Btn_PayClick[2])->OnClick();
    EXPECT_TRUE(PayChoicePanelBehaviour::isOpenPayShowError());
    PayChoicePanelBehaviour::isOpenPayShowError() = false;
    // The dice game reads no such notice: it is not left for the hall to show later.
    SceneName() = "DiceGame";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    UIEventListener::Get(pay.Btn_PayClick[2])->OnClick();
    EXPECT_FALSE(PayChoicePanelBehaviour::isOpenPayShowError());
    SceneName() = "2_Hall";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    ASSERT_TRUE(Pump([] { return !ShellEvents().empty(); }));
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ThirdPayOrder"), 1u);
    const nlohmann::json order = nlohmann::json::parse(m_Web->Requests().back().through);
    EXPECT_EQ(order["pid"], "1");
    EXPECT_EQ(order["spdata"], 3);
    EXPECT_EQ(ShellEvents()[0], (std::pair<int32_t, std::string>{
                                    1003, R"({"Code":"200","Message":"A100_6.00_points_60000"})"}));

    // The store's success: kept until verified; the first answer carries no result, so the
    // verification is asked again 8 s later and the second accepts it.
    ASSERT_TRUE(PayResults::PaySuccess("6.00,A100#6.00#cmVjZWlwdA=="));
    EXPECT_NE(m_Prefs.GetString("PendingPurchases").find("A100"), std::string::npos);
    ASSERT_TRUE(Pump([&] { return log.ContainsText("STR__waiting"); }));
    EXPECT_EQ(PayResults::PendingCount(), 1u);
    PayResults::Update(7.5f);
    EXPECT_EQ(WebCalls("ApplePay"), 1u);
    PayResults::Update(1.0f);
    ASSERT_TRUE(Pump([&] { return !Received(158).empty(); }));
    EXPECT_EQ(WebCalls("ApplePay"), 2u);
    std::vector<int32_t> refresh;
    for (const auto& frame : m_Server->Received())
        if (frame.MainID == 113 || frame.MainID == 158)
            refresh.push_back(frame.MainID);
    EXPECT_EQ(refresh, (std::vector<int32_t>{113, 158}));
    EXPECT_TRUE(PayState::isPayiOS());
    EXPECT_EQ(PayState::str_PayiOSError(), "充值成功");
    EXPECT_EQ(PayResults::PendingCount(), 0u);
    EXPECT_FALSE(m_Prefs.HasKey("PendingPurchases"));
    EXPECT_EQ(PayInfo::double_PayMoney(), 6.0);
    EXPECT_EQ(PayInfo::double_PayScore(), 60000.0);
    EXPECT_FALSE(log.ContainsText("cmVjZWlwdA=="));

    // The panel stays open after the purchase: its button buys the same pack once more.
    ASSERT_TRUE(pay.PayChoicePanel->activeSelf());
    UIEventListener::Get(pay.Btn_PayClick[2])->OnClick();
    ASSERT_TRUE(Pump([] { return ShellEvents().size() == 2; }));
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ThirdPayOrder"), 2u);
    EXPECT_EQ(nlohmann::json::parse(m_Web->Requests().back().through)["pid"], "1");
}

// The hall's points and prop counts in the shop's labels; counts without both entries change
// nothing.
TEST_F(PurchaseFlowTest, TheHallsPointsAndPropCountsReachTheShopsLabels)
{
    auto label = [](GameObject* go) { return zrt::String::ToUTF8(go->GetComponent<UILabel>()->text()); };
    const PropsPanelBehaviour::PropsElement& shop = PropsPanelBehaviour::PropsUI();
    PropsPanelBehaviour::ShowPoints("123456");
    EXPECT_EQ(label(shop.Label_Props_TotalScore), "123456");
    GameClass::str_PropsAmount = {"3", "5"};
    PropsPanelBehaviour::UpdatePropsAmount();
    GameClass::str_PropsAmount = {"9"};
    PropsPanelBehaviour::UpdatePropsAmount();
    EXPECT_EQ(label(shop.Label_LoudSpeakerAmount), "3");
    EXPECT_EQ(label(shop.Label_LuckyAmount), "5");
    GameClass::str_PropsAmount = {"0", "0"};
    PropsPanelBehaviour::UpdatePropsAmount();
    EXPECT_EQ(label(shop.Label_LoudSpeakerAmount), "0");
    EXPECT_EQ(label(shop.Label_LuckyAmount), "0");
}

TEST_F(PurchaseFlowTest, UnverifiedPurchasesSurviveASecondPurchaseAndARestart)
{
    LogCapture log;
    ASSERT_TRUE(PayResults::PaySuccess("6.00,A200#6.00#cmVjZWlwdDI="));
    ASSERT_TRUE(Pump([&] { return log.ContainsText("STR__waiting"); }));
    // A second purchase while the first waits keeps both.
    ASSERT_TRUE(PayResults::PaySuccess("30.00,A300#30.00#cmVjZWlwdDM="));
    const nlohmann::json kept = nlohmann::json::parse(m_Prefs.GetString("PendingPurchases"));
    EXPECT_TRUE(kept.contains("A200"));
    EXPECT_TRUE(kept.contains("A300"));
    ASSERT_TRUE(Pump([&] { return PayResults::PendingCount() == 1; }));

    // A restart: the lobby's share of the payments is made afresh (what waited in memory is
    // gone), and the kept purchase is asked about again and answered.
    GetLobbyState()->m_Parts[size_t(LobbyPart::Purchases)].reset();
    ASSERT_EQ(PayResults::PendingCount(), 0u);
    PayResults::SetPreferences(&m_Prefs);
    PayResults::LoadPending();
    ASSERT_EQ(PayResults::PendingCount(), 1u);
    ASSERT_TRUE(Pump([] { return PayResults::PendingCount() == 0; }));
    EXPECT_FALSE(m_Prefs.HasKey("PendingPurchases"));

    // A text that is not a purchase starts nothing.
    EXPECT_FALSE(PayResults::PaySuccess("6.00,A400#6.00"));
    EXPECT_EQ(PayResults::PendingCount(), 0u);
    EXPECT_TRUE(log.ContainsText("the purchase text is not"));

    // A purchase whose text is not UTF-8 is verified but left out of the kept record, which
    // is JSON text, beside the purchases that can be kept.
    ASSERT_TRUE(PayResults::PaySuccess("6.00,A500#6.00#cmVjZWlwdDU="));
    ASSERT_TRUE(PayResults::PaySuccess("6.00,A\xff"
                                       "600#6.00#receipt\xfe"));
    EXPECT_EQ(PayResults::PendingCount(), 2u);
    EXPECT_TRUE(log.ContainsText("is verified but not kept"));
    const nlohmann::json keptNow = nlohmann::json::parse(m_Prefs.GetString("PendingPurchases"));
    EXPECT_EQ(keptNow.size(), 1u);
    EXPECT_TRUE(keptNow.contains("A500"));
    ASSERT_TRUE(Pump([] { return PayResults::PendingCount() == 0; }));
}

// Unanswered, the verification is asked again 8 s later and then after twice the last wait, up
// to two minutes; an answer "4" refreshes the points and the VIP state as "0" does.
TEST_F(PurchaseFlowTest, AnUnansweredVerificationIsAskedAgainLessOftenUntilAFourAnswersIt)
{
    AnswerVerificationsWaiting();
    // An answer whose result code is missing before its '|' carries no result either.
    Testing::FakeSoapReply noCode;
    noCode.result = "|订单处理中";
    m_Web->QueueReply("ApplePay", noCode);
    LogCapture log;
    ASSERT_TRUE(PayResults::PaySuccess("6.00,A700#6.00#cmVjZWlwdDc="));
    WebService::SendMsgForWebService::WaitForRequests();
    ASSERT_EQ(WebCalls("ApplePay"), 1u);
    GameNet::RunDueMainThreadActions();
    EXPECT_EQ(PayResults::PendingCount(), 1u);
    EXPECT_FALSE(PayState::isPayiOS());
    for (const float wait : {8.0f, 16.0f, 32.0f, 64.0f, 120.0f, 120.0f})
    {
        const size_t asked = WebCalls("ApplePay");
        PayResults::Update(wait - 0.5f);
        WebService::SendMsgForWebService::WaitForRequests();
        EXPECT_EQ(WebCalls("ApplePay"), asked) << "asked again before " << wait << " s";
        PayResults::Update(1.0f);
        WebService::SendMsgForWebService::WaitForRequests();
        EXPECT_EQ(WebCalls("ApplePay"), asked + 1) << "not asked again after " << wait << " s";
    }
    EXPECT_EQ(PayResults::PendingCount(), 1u);
    EXPECT_TRUE(Received(113).empty());

    Testing::FakeSoapReply counted;
    counted.result = "4|充值成功";
    m_Web->QueueReply("ApplePay", counted);
    PayResults::Update(121.0f);
    ASSERT_TRUE(Pump([] { return PayResults::PendingCount() == 0; }));
    ASSERT_TRUE(Pump([&] { return !Received(158).empty(); }));
    EXPECT_EQ(Received(113).size(), 1u);
    EXPECT_EQ(PayState::str_PayiOSError(), "充值成功");
    EXPECT_TRUE(PayState::isPayiOS());
}

// A first pause of no seconds (or fewer) would ask the web service again every second: it is said,
// and the pause is the default 8 s.
TEST_F(PurchaseFlowTest, AVerificationPauseOfNoSecondsWaitsTheDefaultEight)
{
    SettingsTesting::Set("pay.verify_retry_s", "0");
    Settings::Reload();
    AnswerVerificationsWaiting();
    LogCapture log;
    ASSERT_TRUE(PayResults::PaySuccess("6.00,Z0#6.00#cmVjZWlwdA=="));
    WebService::SendMsgForWebService::WaitForRequests();
    GameNet::RunDueMainThreadActions();
    ASSERT_EQ(WebCalls("ApplePay"), 1u);
    PayResults::Update(7.5f);
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ApplePay"), 1u) << "asked again before 8 s";
    PayResults::Update(1.0f);
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ApplePay"), 2u) << "not asked again after 8 s";
    EXPECT_TRUE(log.Contains(
        LogModeError, "Setting 'pay.verify_retry_s' is 0, not from 1 to 2147483647; its default 8 is used"));
}

// A web service that answers the verification later than the web calls' time limit: each
// request may wait until the next one goes out, so once the pauses outgrew the service's delay
// its answer arrives and credits the purchase.
TEST_F(PurchaseFlowTest, AVerificationSlowerThanTheWebTimeLimitIsCreditedOnceThePausesOutgrowIt)
{
    SettingsTesting::Set("web.timeout_ms", "300");
    SettingsTesting::Set("pay.verify_retry_s", "1");
    m_Web->Forget();
    Testing::FakeSoapReply slow;
    slow.result = "0|充值成功";
    slow.delayMs = 1500;
    m_Web->SetReply("ApplePay", slow);
    ASSERT_TRUE(PayResults::PaySuccess("6.00,S1#6.00#cmVjZWlwdA=="));
    // The first request waits a second, the pause before the next: not long enough.
    WebService::SendMsgForWebService::WaitForRequests();
    GameNet::RunDueMainThreadActions();
    EXPECT_EQ(PayResults::PendingCount(), 1u);
    // The next waits two, and the answer comes in time.
    PayResults::Update(1.1f);
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ApplePay"), 2u);
    ASSERT_TRUE(Pump([] { return PayResults::PendingCount() == 0; }));
    ASSERT_TRUE(Pump([&] { return Received(113).size() == 1; }));
    EXPECT_EQ(PayResults::TakeVerificationAnswer(), std::optional<std::string>("充值成功"));
}

// A purchase whose verification is answered after its buyer logged out and another account
// logged in: the web service credits the buyer, so the account playing now gets neither the
// buyer's notice nor a refresh of its own points; its own purchase is shown as ever. The buyer
// is kept with the purchase, also over a restart.
TEST_F(PurchaseFlowTest, ALateVerificationIsNotShownToTheNextAccount)
{
    AnswerVerificationsWaiting();
    LogCapture log;
    ASSERT_TRUE(PayResults::PaySuccess("6.00,G1#6.00#cmVjZWlwdA=="));
    ASSERT_TRUE(Pump([&] { return log.ContainsText("STR__waiting"); }));
    EXPECT_EQ(m_Prefs.GetString("PendingPurchaseBuyers"), R"({"G1":"1001"})");

    // The buyer logs out; the next account logs in and the answer comes in its session.
    UserInfo::str_UserID() = "1002";
    Testing::FakeSoapReply accepted;
    accepted.result = "0|充值成功";
    m_Web->QueueReply("ApplePay", accepted);
    PayResults::Update(8.5f);
    ASSERT_TRUE(Pump([] { return PayResults::PendingCount() == 0; }));
    EXPECT_EQ(PayResults::TakeVerificationAnswer(), std::nullopt);
    EXPECT_FALSE(m_Prefs.HasKey("PendingPurchaseBuyers"));

    // The account's own purchase: refreshed and shown. Its 113 is the only one the server got.
    m_Web->QueueReply("ApplePay", accepted);
    ASSERT_TRUE(PayResults::PaySuccess("6.00,P1#6.00#cmVjZWlwdA=="));
    ASSERT_TRUE(Pump([] { return PayState::isPayiOS(); }));
    EXPECT_EQ(PayResults::TakeVerificationAnswer(), std::optional<std::string>("充值成功"));
    ASSERT_TRUE(Pump([&] { return !Received(158).empty(); }));
    EXPECT_EQ(Received(113).size(), 1u);

    // A purchase of 1001 kept by a previous run and answered while 1002 plays stays 1001's.
    m_Prefs.SetString("PendingPurchases", R"({"G2":"6.00,G2#6.00#cmVjZWlwdA=="})");
    m_Prefs.SetString("PendingPurchaseBuyers", R"({"G2":"1001"})");
    GetLobbyState()->m_Parts[size_t(LobbyPart::Purchases)].reset();
    PayResults::SetPreferences(&m_Prefs);
    m_Web->QueueReply("ApplePay", accepted);
    PayResults::LoadPending();
    ASSERT_TRUE(Pump([] { return PayResults::PendingCount() == 0; }));
    EXPECT_EQ(PayResults::TakeVerificationAnswer(), std::nullopt);
}

// A verification answered with its code and no message still tells the player how the purchase
// ended, in the purchase tips' words; a message of its own is shown as it came.
TEST_F(PurchaseFlowTest, AVerificationWithoutAMessageShowsHowThePurchaseEnded)
{
    struct Case
    {
        const char* reply;
        const char* shown;
        bool refreshed;
    };
    const Case cases[] = {{"0|", "订单支付成功！\r\n稍后到账！", true},
                          {"4|", "订单支付成功！\r\n稍后到账！", true},
                          {"2|", "订单支付失败！", false},
                          {"2|收据无效", "收据无效", false}};
    int order = 0;
    for (const Case& c : cases)
    {
        m_Web->Forget();
        Testing::FakeSoapReply reply;
        reply.result = c.reply;
        m_Web->QueueReply("ApplePay", reply);
        const size_t refreshes = Received(113).size();
        ASSERT_TRUE(PayResults::PaySuccess("6.00,B" + std::to_string(++order) + "#6.00#cmVjZWlwdA=="));
        ASSERT_TRUE(Pump([] { return PayState::isPayiOS(); })) << c.reply;
        EXPECT_EQ(PayResults::PendingCount(), 0u) << c.reply;
        const std::optional<std::string> shown = PayResults::TakeVerificationAnswer();
        ASSERT_TRUE(shown.has_value()) << c.reply;
        EXPECT_EQ(*shown, c.shown) << c.reply;
        if (c.refreshed)
            ASSERT_TRUE(Pump([&] { return Received(113).size() == refreshes + 1; })) << c.reply;
        else
            EXPECT_EQ(Received(113).size(), refreshes) << c.reply;
    }
}

TEST_F(PurchaseFlowTest, AFailedPurchaseKeepsItsCodeForTheScenesTip)
{
    LogCapture log;
    const std::pair<const char*, const char*> cases[] = {{"6001", "33"}, {"4000", "32"}};
    for (const auto& [code, tip] : cases)
    {
        PayState::isShowPayTip() = false;
        PayResults::PayFailure(code);
        EXPECT_TRUE(PayState::isShowPayTip()) << code;
        EXPECT_EQ(PayInfo::str_Pay_errorCause(), code);
        EXPECT_EQ(HallPanelController_Phone::PayTipCode(*PayInfo::str_Pay_errorCause()), tip);
    }
    // In the dice game the flag stays down.
    PayState::isShowPayTip() = false;
    SceneName() = "DiceGame";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    PayResults::PayFailure("4000");
    EXPECT_FALSE(PayState::isShowPayTip());
    EXPECT_TRUE(log.ContainsText("订单支付失败！"));

    // Closing the pay choice drops the chosen product: nothing is ordered afterwards.
    SceneName() = "2_Hall";
    Response::SetLoadedScene(SceneOfLevel(SceneName()));
    GameClass::isBuyScore = true;
    PayChoicePanelBehaviour::payChoicePanel()->OnBtn_ClosePayChoicePanelClick(nullptr);
    EXPECT_FALSE(GameClass::isBuyScore);
    PayChoicePanelBehaviour::payChoicePanel()->payClick(1);
    // The buy confirmation orders without a reply handler, which sends nothing.
    GameClass::isBuyVip = true;
    BuyTipsPanelBehaviour::Go_BuyTipsPanel()->SetActive(true);
    UIEventListener::Get(BuyTipsPanelBehaviour::Go_BuyTipsPanel()->transform()->Find("Btn_Buy")->gameObject())
        ->OnClick();
    EXPECT_FALSE(GameClass::isBuyVip);
    EXPECT_FALSE(BuyTipsPanelBehaviour::Go_BuyTipsPanel()->activeSelf());
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ThirdPayOrder"), 0u);

    // A layout without buttons: opening the panel orders the chosen product at once with
    // channel 0 and closes it again.
    PayChoicePanelBehaviour::ConfigurePayWay(1);
    EXPECT_EQ(PayChoicePanelBehaviour::payChoicePanel()->iShowBtn, 0);
    GameClass::isBuyVip = true;
    TaskClass::str_VIPID = "vip-2";
    PayChoicePanelBehaviour::PayChoiceUI().PayChoicePanel->SetActive(true);
    EXPECT_FALSE(PayChoicePanelBehaviour::PayChoiceUI().PayChoicePanel->activeSelf());
    ASSERT_TRUE(Pump([] { return !ShellEvents().empty(); }));
    const nlohmann::json order = nlohmann::json::parse(m_Web->Requests().back().through);
    EXPECT_EQ(order["pid"], "vip-2");
    EXPECT_EQ(order["spdata"], 0);
}

// An order the web service does not answer (it is down, or fails the call) or answers without
// an order reaches the scene as a failed purchase, nothing reaches the store, and the next
// purchase orders again.
TEST_F(PurchaseFlowTest, AnOrderTheWebServiceFailsShowsAFailedPurchase)
{
    LogCapture log;
    PayChoicePanelBehaviour* panel = PayChoicePanelBehaviour::payChoicePanel();
    PayChoicePanelBehaviour::ConfigurePayWay(0x00020100);
    Testing::FakeSoapReply down;
    down.status = 503;
    down.useRawBody = true;
    const Testing::FakeSoapReply noOrder; // an empty result
    const std::pair<Testing::FakeSoapReply, const char*> failures[] = {{down, "down"}, {noOrder, "no order"}};
    for (const auto& [reply, what] : failures)
    {
        m_Web->QueueReply("ThirdPayOrder", reply);
        PayState::isShowPayTip() = false;
        GameClass::isBuyScore = true;
        GameClass::str_ScoreIDindex = "1";
        panel->payClick(3);
        ASSERT_TRUE(Pump([] { return PayState::isShowPayTip(); })) << what;
        EXPECT_EQ(PayInfo::str_Pay_errorCause(), "4000") << what;
        EXPECT_EQ(HallPanelController_Phone::PayTipCode(*PayInfo::str_Pay_errorCause()), "32");
        EXPECT_TRUE(ShellEvents().empty()) << what;
    }

    PayState::isShowPayTip() = false;
    GameClass::isBuyScore = true;
    panel->payClick(3);
    ASSERT_TRUE(Pump([] { return !ShellEvents().empty(); }));
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_EQ(WebCalls("ThirdPayOrder"), 3u);
    EXPECT_FALSE(PayState::isShowPayTip());
}

// The handlers of other channels' buttons: the in-app purchase's order through the store's
// order request, the others ordering nothing or only logging.
TEST_F(PurchaseFlowTest, OtherChannelsOrderThroughTheirOwnRequests)
{
    LogCapture log;
    PayChoicePanelBehaviour* panel = PayChoicePanelBehaviour::payChoicePanel();
    const auto& pay = PayChoicePanelBehaviour::PayChoiceUI();

    // Channel 0 without a reply handler: both choices forgotten, nothing sent.
    PayChoicePanelBehaviour::ConfigurePayWay(0x00020100); // buttons: opening orders nothing
    GameClass::isBuyScore = true;
    GameClass::isBuyVip = true;
    pay.PayChoicePanel->SetActive(true);
    panel->OnBtn_AliPayClick(nullptr);
    EXPECT_TRUE(log.ContainsText("支付宝"));
    EXPECT_FALSE(GameClass::isBuyScore || GameClass::isBuyVip);
    EXPECT_FALSE(pay.PayChoicePanel->activeSelf());

    // The in-app purchase needs a purchase type, which no screen stores: nothing is sent.
    GameClass::isBuyScore = true;
    GameClass::str_ScoreIDindex = "5";
    PayChoicePanelBehaviour::OnBtn_IAPClick(nullptr);
    EXPECT_FALSE(GameClass::isBuyScore);
    EXPECT_TRUE(log.Contains(LogModeError, "ChinaMobilePay not sent"));
    WebService::SendMsgForWebService::WaitForRequests();
    EXPECT_TRUE(m_Web->Requests().empty());

    // With a type, the VIP package's order goes to the store through the shell.
    GameClass::str_ScoreIDType = "3";
    GameClass::isBuyVip = true;
    TaskClass::str_VIPID = "vip-3";
    PayChoicePanelBehaviour::OnBtn_IAPClick(nullptr);
    ASSERT_TRUE(Pump([] { return !ShellEvents().empty(); }));
    ASSERT_EQ(m_Web->Requests().size(), 1u);
    EXPECT_EQ(m_Web->Requests()[0].checkError, "");
    EXPECT_EQ(m_Web->Requests()[0].parameters,
              (WebService::SoapParameters{
                  {"pid", "vip-3"}, {"userID", "1001"}, {"userName", "alice"}, {"type", "3"}}));
    const std::string order = R"({"Code":"200","Message":"A500_30.00_vip_3"})";
    EXPECT_EQ(ShellEvents(), (std::vector<std::pair<int32_t, std::string>>{{1001, order}}));
    EXPECT_EQ(PayState::str_substring(), order);
    EXPECT_TRUE(log.ContainsText("订单号：" + order));

    for (auto [handler, text] : {std::pair{&PayChoicePanelBehaviour::OnBtn_ClickPay, "OnBtn_ClickPay"},
                                 {&PayChoicePanelBehaviour::OnBtn_WeChatLoginClick, "微信支付"},
                                 {&PayChoicePanelBehaviour::OnBtn_IappyClick, "爱贝支付"},
                                 {&PayChoicePanelBehaviour::OnBtn_PayByAnySDKClick, "点击支付"}})
    {
        (panel->*handler)(nullptr);
        EXPECT_TRUE(log.ContainsText(text)) << text;
    }
    EXPECT_EQ(ShellEvents().size(), 1u);
}

TEST_F(PurchaseFlowTest, AChannelSdksOrderGoesToItsPurchase)
{
    LogCapture log;
    PayResults::AnySDKPayMsg(
        R"({"Code":"200","Value":{"ProID":"p7","OrderNo":"N-9","ProName":"VIP","UserId":"1001","OrderMoney":30}})");
    EXPECT_TRUE(log.ContainsText("Product_Price：30——Product_Id：p7———Product_Name:VIP"));
    PayResults::AnySDKPayMsg(R"({"Code":"500","Message":"refused"})");
    EXPECT_TRUE(log.ContainsText("AnySDK 订单号_Message：refused"));
    for (const char* broken : {R"({"Code":"200"})", R"({"Code":"200","Value":{"ProID":"p7"}})", "not json"})
        PayResults::AnySDKPayMsg(broken);
    size_t refused = 0;
    for (const auto& entry : log.Entries())
        refused += entry.text.find("lacks ProID") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refused, 2u);
}

// A pay result or an order whose member nests a hundred thousand levels (200 KB) is refused as
// not JSON: printing the code or copying the value recursed per level and overflowed the stack.
TEST_F(PurchaseFlowTest, APayResultNestedTooDeeplyIsRefusedUnread)
{
    LogCapture log;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    PayResults::PayOver(R"({"Code":)" + deep + "}");
    EXPECT_TRUE(log.ContainsText("PayOver: the result is not an object with a code"));
    EXPECT_FALSE(PayResults::TakePayOutcome());
    PayResults::AnySDKPayMsg(R"({"Code":"200","Value":)" + deep + "}");
    EXPECT_TRUE(log.ContainsText("AnySDK 订单号_Message："));
}
} // namespace
