// The dice scene's listeners (entry, room, shop) on server text: byte 0 picks the event,
// byte 1 the local role and whether a round runs, the rest is the payload (JSON or
// '%'-separated). The room's timers run out after it.

#include "fuzz/FuzzTarget.h"
#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceShop.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <string>

namespace
{
class SilentDiceView final : public DiceGame::IDiceView, public DiceGame::IDiceShopView
{
public:
    void SetText(DiceGame::Widget, const std::string&) override {}
    void SetShown(DiceGame::Widget, bool) override {}
    void SetEnabled(DiceGame::Widget, bool) override {}
    void ShowDialog(const std::string&, float, int32_t, std::function<void()> confirm) override
    {
        if (confirm)
            confirm();
    }
    void OpenWindow(const std::string&) override {}
    bool AnswerBackOnDialog() override { return false; }
    std::string ShownDialogText() override { return std::string(); }
    void SetSakeDicePoint(DiceGame::Position, const std::vector<int32_t>& dice) override
    {
        if (dice.size() != 5)
            __builtin_trap();
    }
    void ShakeDiceAnimation() override {}
    void OpponentOpenDiceAnimation(int32_t) override {}
    void ShowCups(bool) override {}
    void ShowOrHideTimer(DiceGame::Position, bool, int32_t) override {}
    void PlaySound(const std::string&, const std::string&) override {}
    void PlayBannerSound(DiceGame::Widget) override {}
    bool HasWindow() const override { return true; }
    std::vector<int32_t> SetRows(DiceGame::ShopPage, const std::vector<DiceGame::ShopRow>& rows) override
    {
        std::vector<int32_t> keys;
        for (size_t i = 0; i < rows.size(); ++i)
            keys.push_back(int32_t(i) + 1);
        return keys;
    }
    void SetNickName(const std::string&) override {}
    void SetUserScore(const std::string&) override {}
    void SetOwnProps(const std::string&, const std::string&) override {}
    void ShowDialog(const std::string&) override {}
    void ShowPayChoice() override {}
};

const char* const kDiceEvents[] = {"113", "150", "151", "152", "160", "402", "403", "404", "405",
                                   "406", "407", "408", "409", "412", "450", "451", "452", "453",
                                   "454", "455", "456", "457", "459", "460", "461", "462", "10002"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    // The network layer's run for this input: its router and the JSON writer.
    GameNetRun net;
    SceneState::Reset();
    UserInfo::str_UserID() = "1001";
    DiceGameClass::isRoomOwner = (data[1] & 1) != 0;
    DiceGameClass::isRunning = (data[1] & 2) != 0;
    DiceGameClass::opponentIsJoin = (data[1] & 4) != 0;
    SilentDiceView view;
    DiceGame::DiceMessageBus bus;
    DiceGame::DiceGameController controller(view, bus, {});
    DiceGame::DiceEntry entry(view, bus, {});
    DiceGame::DiceRoom room(view, bus, {});
    DiceGame::DiceShop shop(view, bus);
    (void)bus.Raise(kDiceEvents[data[0] % std::size(kDiceEvents)],
                    std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    room.SakeDiceAnimationCallBack();
    room.OpponentOpenDiceAnimationCallBack();
    room.Update(5.0f);
    return 0;
}
