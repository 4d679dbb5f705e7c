// The dice shop against the scripted fake game server: the catalogue's rows, a props
// purchase and the requests after it, and a second catalogue rebuilding the rows.
#include "game/DiceGame/DiceShop.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace std::chrono_literals;
using namespace DiceGame;

namespace
{
SocketClass::SocketClass* gShopClient = nullptr;
SocketClass::SocketClass* ShopClient()
{
    return gShopClient;
}

struct FakeShopView : IDiceShopView
{
    // Each row's buy button gets a key of its own, as instance IDs are.
    std::vector<int32_t> SetRows(ShopPage page, const std::vector<ShopRow>& shown) override
    {
        rows[page] = shown;
        keys[page].clear();
        for (size_t i = 0; i < shown.size(); ++i)
            keys[page].push_back(nextKey += 2);
        return keys[page];
    }
    void SetNickName(const std::string& text) override { nickName = text; }
    void SetUserScore(const std::string& text) override { total = text; }
    void SetOwnProps(const std::string& loud, const std::string& lucky) override { own = {loud, lucky}; }
    void ShowDialog(const std::string& text) override { dialog = text; }
    void ShowPayChoice() override { payChoice = true; }

    std::map<ShopPage, std::vector<ShopRow>> rows;
    std::map<ShopPage, std::vector<int32_t>> keys;
    int32_t nextKey = 0;
    std::string nickName, total, dialog;
    std::pair<std::string, std::string> own;
    bool payChoice = false;
};

std::vector<std::string> Column(const std::vector<ShopRow>& rows, std::string ShopRow::*field)
{
    std::vector<std::string> values;
    for (const auto& row : rows)
        values.push_back(row.*field);
    return values;
}
} // namespace

TEST(DiceShop, CatalogueRowsPurchaseAndRebuild)
{
    GameNetRun net;
    LogCapture log;
    std::string error;
    const auto started = FakeServers::StartScenarioGameServer(DICE_SCENARIOS "/dicegame.scenario", error);
    ASSERT_NE(started, nullptr) << error;
    FakeGameServer::FakeGameServer& server = *started;
    // The lobby's state, as the player has it: its shop keeps the purchases on their way.
    RegisterLobbyStartup();
    Response::SetLoadedScene(GameScene::DiceGame);
    DiceMessageBus bus;
    Response::SetEventSink(&bus);
    GameInfoForConfig::UniqueSerial() = "serial-7";
    // A nickname that looks like colour markup shows as typed, not as a colour.
    UserInfo::str_UserNickname() = "[ff0000]Player";
    bool connected = false;
    auto client = StartRouterClient(server.Port(), connected);
    ASSERT_TRUE(client);
    gShopClient = client.get();
    JsonEvent::SetLiveClientQuery(&ShopClient);
    auto runUntil = [&](auto done)
    {
        return WaitUntil(
            [&]
            {
                client->Update();
                std::this_thread::sleep_for(1ms);
                return done();
            });
    };
    ASSERT_TRUE(runUntil([&] { return connected; }));

    FakeShopView view;
    {
        DiceShop shop(view, bus);
        EXPECT_EQ(view.nickName, "[\xE2\x80\x8B"
                                 "ff0000]Player");
        ASSERT_TRUE(runUntil([&] { return view.own.first == "3"; }));
        auto received = server.Received();
        ASSERT_EQ(received.size(), 3u);
        EXPECT_EQ(received[0].MainID, 160);
        EXPECT_EQ(received[1].MainID, 150);
        EXPECT_EQ(received[1].Text(), R"({"key":"serial-7"})");
        EXPECT_EQ(received[2].MainID, 151);

        const auto& props = view.rows[ShopPage::Props];
        EXPECT_EQ(Column(props, &ShopRow::id), (std::vector<std::string>{"1", "99"}));
        EXPECT_EQ(Column(props, &ShopRow::sprite), (std::vector<std::string>{"LoudSpeaker", "LuckCard"}));
        EXPECT_EQ(props[0].prices, "价格：500点   VIP价格:400点");
        EXPECT_EQ(GameClass::str_PropsName.size(), 3u);
        EXPECT_EQ(Column(view.rows[ShopPage::Points], &ShopRow::sprite),
                  (std::vector<std::string>{"Coin01", "Coin02", "Coin03", "Coin04", "Coin05"}));
        EXPECT_EQ(view.rows[ShopPage::Points][0].name, "60000点数");
        EXPECT_EQ(view.rows[ShopPage::Points][0].prices, "价格：6元");
        EXPECT_EQ(view.rows[ShopPage::VIP][0].prices, "价格：30元");
        EXPECT_EQ(Column(view.rows[ShopPage::VIP], &ShopRow::sprite),
                  (std::vector<std::string>{"Props_VIP01", "Props_VIP02", "Props_VIP03", ""}));

        // A purchase: the dialog, then own props and points again, in that order. The second
        // press of a double tap buys nothing while the first is on its way.
        shop.Btn_BuyProp_Handler(view.keys[ShopPage::Props][0], 2);
        shop.Btn_BuyProp_Handler(view.keys[ShopPage::Props][0], 2);
        // Two loudspeakers at 500 points each, from the 300000 held.
        ASSERT_TRUE(runUntil([&] { return view.total == "299000"; }));
        received = server.Received();
        ASSERT_EQ(received.size(), 6u);
        EXPECT_EQ(received[3].Text(), R"({"PropsID":"1","Account":"2"})");
        EXPECT_EQ(received[4].MainID, 151);
        EXPECT_EQ(received[5].MainID, 113);
        EXPECT_EQ(view.dialog, "购买成功！");
        EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "0");
        // Its result lets the prop be bought again.
        shop.Btn_BuyProp_Handler(view.keys[ShopPage::Props][0], 2);
        ASSERT_TRUE(runUntil([&] { return server.Received().size() >= 7u; }));
        EXPECT_EQ(server.Received()[6].Text(), R"({"PropsID":"1","Account":"2"})");

        // A purchase the server never answers (it sells no id 99) is given up after the wait on
        // the frames' clock, and the shop's dialog says so. (Any result frees every purchase:
        // the one above is answered, and its counts asked for, first.)
        ASSERT_TRUE(runUntil([&] { return server.Received().size() >= 9u; }));
        shop.Btn_BuyProp_Handler(view.keys[ShopPage::Props][1], 1);
        ASSERT_TRUE(runUntil([&] { return server.Received().size() >= 10u; }));
        EXPECT_EQ(server.Received()[9].Text(), R"({"PropsID":"99","Account":"1"})");
        for (double at = 0; at < kReplyWaitSeconds - 0.5; at += 0.25)
            PropsPanelBehaviour::OnFrame(0.25f);
        EXPECT_EQ(view.dialog, "购买成功！");
        PropsPanelBehaviour::OnFrame(1.0f);
        EXPECT_EQ(view.dialog, kNoReplyText);

        // A second catalogue rebuilds the pages instead of adding to them; a button of the
        // rows it replaced finds no row any more.
        const int32_t oldPointsKey = view.keys[ShopPage::Points][1];
        (void)bus.Raise("150", "150%catalogue%1,500,1,LoudSpeaker,400%1,6,60000,1");
        EXPECT_EQ(view.rows[ShopPage::Props].size(), 1u);
        EXPECT_EQ(view.rows[ShopPage::Points].size(), 1u);
        EXPECT_TRUE(bus.Raise("150", "no fields"));
        // Entries shorter than their parts show what they have.
        (void)bus.Raise("150", "150%catalogue%1,500%1,6");
        ASSERT_EQ(view.rows[ShopPage::Props].size(), 1u);
        EXPECT_EQ(view.rows[ShopPage::Props][0].name, "");
        EXPECT_EQ(view.rows[ShopPage::Props][0].prices, "价格：500点   VIP价格:点");
        EXPECT_EQ(view.rows[ShopPage::Points][0].name, "点数");
        // A new VIP list takes the old one's place.
        (void)bus.Raise("160", "160%vip%5,Week,10,x,5;6,Day,3,x,6");
        (void)bus.Raise("150", "150%catalogue%1,500,1,LoudSpeaker,400%1,6,60000,1");
        EXPECT_EQ(Column(view.rows[ShopPage::VIP], &ShopRow::name),
                  (std::vector<std::string>{"Week", "Day"}));
        EXPECT_EQ(Column(view.rows[ShopPage::VIP], &ShopRow::id), (std::vector<std::string>{"5", "6"}));
        shop.Btn_BuyPropScore_Handler(oldPointsKey);
        EXPECT_FALSE(view.payChoice);
        EXPECT_TRUE(log.ContainsText("can not find gameobj data : " + std::to_string(oldPointsKey)));

        // A reply of two fields: no props.
        (void)bus.Raise("151", "151%props");
        EXPECT_EQ(view.own, (std::pair<std::string, std::string>{"0", "0"}));
        // Replies shorter than the fields they are read for change nothing.
        const std::string total = view.total;
        for (const char* reply : {"113%score", "160%vip", "150%catalogue%1,500,1,Short,400", "152%1%2%1"})
            (void)bus.Raise(std::string(reply, 3), reply);
        EXPECT_EQ(view.rows[ShopPage::Props].size(), 1u);
        EXPECT_EQ(view.total, total);
        // Own counts it cannot hold (below 0, not a number) show as none, as the hall shows them.
        (void)bus.Raise("151", "151%props%1,-2;2,x3");
        EXPECT_EQ(view.own, (std::pair<std::string, std::string>{"0", "0"}));
        (void)bus.Raise("151", "151%props%1,2147483648;2,07");
        EXPECT_EQ(view.own, (std::pair<std::string, std::string>{"2147483648", "07"}));

        shop.Btn_BuyPropScore_Handler(view.keys[ShopPage::Points][0]);
        EXPECT_TRUE(view.payChoice);
        EXPECT_TRUE(GameClass::isBuyScore);
        EXPECT_EQ(GameClass::str_ScoreIDindex, "1");
        EXPECT_EQ(GameClass::str_ScoreIDprices, "60000");
        EXPECT_EQ(GameClass::str_RealMoney, "6");

        // A VIP row hands its own id and price to the payment panel.
        view.payChoice = false;
        shop.Btn_BuyPropVip_Handler(view.keys[ShopPage::VIP][1]);
        EXPECT_TRUE(view.payChoice);
        EXPECT_TRUE(GameClass::isBuyVip);
        EXPECT_FALSE(TaskClass::str_VIPID.empty());
        EXPECT_EQ(TaskClass::str_VIPID, TaskClass::str_VIPID_Group[1]);
        EXPECT_EQ(TaskClass::str_VIP_Price, TaskClass::str_VIPPrice[1]);

        // Each purchase result shows its own dialog; a success keeps the points the purchase
        // was made from as the last ones.
        const char* const kResults[][2] = {
            {"1", "购买失败！"}, {"2", "点数不足！"}, {"3", "手气道具暂时停止开放..."}, {"9", ""}};
        for (const auto& [code, dialog] : kResults)
        {
            view.dialog.clear();
            (void)bus.Raise("152", std::string("152%1%2%1%") + code);
            EXPECT_EQ(view.dialog, dialog) << "result " << code;
        }
        UserInfo::str_Game_currentTotalScore() = "5000";
        UserInfo::str_Game_currentTodayScore() = "700";
        (void)bus.Raise("152", "152%1%2%1%0");
        EXPECT_EQ(view.dialog, "购买成功！");
        EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "5000");
        EXPECT_EQ(UserInfo::str_Game_lastTodayScore(), "700");
    }
    EXPECT_EQ(DiceShop::StepDown(1), 1);
    EXPECT_EQ(DiceShop::StepUp(0), 0);
    EXPECT_EQ(DiceShop::StepUp(1), 2);

    JsonEvent::SetLiveClientQuery(nullptr);
    gShopClient = nullptr;
    client.reset();
    SceneState::Reset();
}
