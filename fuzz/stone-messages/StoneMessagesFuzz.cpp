// The stone arena game's message handler on server text: byte 0 picks the MainID, byte 1 a
// click that reads what was stored (a challenge button, paging), the rest is the
// '%'-separated payload. A few frames of Update follow; list rows must stay on the page.

#include "fuzz/FuzzTarget.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Stone/StoneController.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <string>

namespace
{
class RowCheckingView final : public IStoneView
{
public:
    void ShowPanel(int32_t panel, bool) override { Check(panel >= 0 && panel < 8); }
    void ClearListPage() override {}
    void ClearChallengeButtons() override {}
    void AddListRow(int32_t row, const ArenaRecord&, const ArenaGestures&) override
    {
        Check(row >= 0 && row < 8);
    }
    void AddChallengeButton(int32_t row) override { Check(row >= 0 && row < 8); }
    void SetPageLabels(const std::string&, const std::string&) override {}
    void SetPageButtons(bool, bool) override {}
    void SetRefreshEnabled(bool) override {}
    void SelectChallengeTab() override {}
    void ShowChallenge(const ArenaRecord&) override {}
    void ShowResult(int32_t panel, const ArenaResultScreen&) override { Check(panel == 5 || panel == 6); }
    void ShowMyArenas(const std::vector<ArenaRecord>& arenas,
                      const std::vector<ArenaGestures>& gestures) override
    {
        Check(arenas.size() == gestures.size());
    }
    void ShowTip(const std::string&, bool) override {}
    void HideTip() override {}
    void RaiseTip() override {}
    std::string ArenaName() const override { return {}; }
    void SetArenaName(const std::string&) override {}
    std::string ArenaPassword() const override { return {}; }
    void SetArenaPassword(const std::string&) override {}
    std::string Stake() const override { return "100"; }
    void SetStake(const std::string&) override {}
    std::string ChallengePassword() const override { return {}; }
    void SetChallengePassword(const std::string&) override {}
    int32_t ArenaGestureToggle() const override { return -1; }
    int32_t ChallengeGestureToggle() const override { return -1; }
    void SetPasswordHint(const std::string&, const std::array<float, 3>&) override {}
    // The ticker moves and removes only labels it made.
    int32_t CreateTickerLabel(const std::string&, bool) override
    {
        ++m_TickerLabels;
        return 100;
    }
    void PlaceTickerLabel(int32_t) override { Check(m_TickerLabels > 0); }
    void DestroyTickerLabel() override
    {
        Check(m_TickerLabels > 0);
        --m_TickerLabels;
    }
    void ShowLoudSpeakerBg(bool) override {}

private:
    int32_t m_TickerLabels = 0;
    static void Check(bool ok)
    {
        if (!ok)
            __builtin_trap();
    }
};

constexpr int32_t kStoneMainIds[] = {113, 154, 302, 306, 307, 308, 309, 310, 10002};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    SceneState::Reset();
    RowCheckingView view;
    StoneController_Phone stone(view, StoneServices{});
    SocketClass::MessageStruct message;
    message.MainID = kStoneMainIds[data[0] % std::size(kStoneMainIds)];
    message.Data = ByteArray(data + 2, data + size);
    stone.OnExtensionResponse(message);
    stone.Update(0.025f);
    switch (data[1] % 4)
    {
    case 0:
        stone.OnBtn_EndPageClick();
        break;
    case 1:
        stone.OnBtn_PageDownClick();
        break;
    default:
        stone.OnChallengeButtonClick(data[1] % 10 - 1);
        break;
    }
    for (int frame = 0; frame < 5; ++frame)
        stone.Update(0.025f);
    return 0;
}
