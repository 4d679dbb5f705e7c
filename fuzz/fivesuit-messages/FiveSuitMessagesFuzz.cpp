// The five-suit game's messages on server text: the input's lines are payloads as the router
// hands them over, queued and handled one per frame; frames follow for the countdown, the
// count-up and the marquee. Suit indices written on the view must stay within their arrays.

#include "fuzz/FuzzTarget.h"
#include "game/FiveSuit/FivePanelController.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <map>
#include <string>

namespace
{
class FiveFuzzView final : public IFiveView
{
public:
    void SetLabel(Label which, int index, const std::string& text) override
    {
        CheckIndex(which, index);
        m_Labels[{which, index}] = text;
    }
    std::string GetLabel(Label which, int index) const override
    {
        const auto found = m_Labels.find({which, index});
        return found == m_Labels.end() ? std::string() : found->second;
    }
    void SetBetCountGrey(int suit, bool) override { CheckIndex(Label::BetCount, suit); }
    void SetChipOn(int chip) override { CheckIndex(Label::Chip, chip); }
    void SetBetButtonsEnabled(bool enabled) override { m_Bets = enabled; }
    bool BetButtonsEnabled() const override { return m_Bets; }
    void SetBankButtonsEnabled(bool) override {}
    void SetTimeSprite(const std::string&) override {}
    void ShowAddCount(float, float, const std::string&) override {}
    void ShowRecords(const std::vector<RecordIcon>&, bool) override {}
    void SetCard(const std::string&) override {}
    void ShowCorners(const std::string&, const std::string&, bool, bool) override {}
    void HideCorners() override {}
    void PlayDraw(int suit, float, float) override { CheckIndex(Label::BetCount, suit); }
    void OpenCard(int suit) override { CheckIndex(Label::BetCount, suit); }
    void AnimateMarker(int suit) override { CheckIndex(Label::BetCount, suit); }
    void EndDraw(int suit) override { CheckIndex(Label::BetCount, suit); }
    void TintJoker(const std::string&) override {}
    void CloseCard() override {}
    void SetWinEmission(bool) override {}
    void ShowWinInfo(bool) override {}
    void ShowNetDelay(bool shown) override { m_Delay = shown; }
    bool NetDelayShown() const override { return m_Delay; }
    bool RatioSelected() const override { return true; }
    void ShowTipsPanel(const std::string& text, bool) override { m_Tip = text; }
    void SetTipsText(const std::string&) override {}
    void HideTipsPanel() override { m_Tip.clear(); }
    void RaiseTipsPanel() override {}
    std::string TipsText() const override { return m_Tip; }
    int CreateMarqueeLabel(const std::string&, bool) override { return 40; }
    void PlaceMarqueeLabel(int) override {}
    void DestroyMarqueeLabel() override {}
    void PlayFire() override {}
    void ShowLoudSpeakerBg(bool shown) override { m_Bg = shown; }
    bool LoudSpeakerBgShown() const override { return m_Bg; }
    void AddRanklistRow(int list, const std::string&, const std::string&, const std::string&) override
    {
        if (list < 0 || list > 2)
            __builtin_trap();
    }
    void LayOutRanklists() override {}
    void SetReceiveButton(bool, bool) override {}
    void ShowRanklist(bool) override {}
    bool RanklistTabOn(int) const override { return false; }
    void SetRanklistTabOn(int) override {}
    void SetRanklistTabEnabled(int, bool) override {}
    void ShowRanklistList(int, bool, bool, bool) override {}
    void ShowReceiveButton(bool) override {}
    void ShowVipOffer(bool) override {}
    void ShowHelp(bool) override {}
    void SetRenderQueue(Particles, int32_t) override {}

private:
    static void CheckIndex(Label which, int index)
    {
        const int limit = which == Label::Inning                                                         ? 6
                          : which == Label::Chip                                                         ? 3
                          : which == Label::Odds || which == Label::BetCount || which == Label::AllCount ? 5
                                                                                                         : 1;
        if (index < 0 || index >= limit)
            __builtin_trap();
    }

    std::map<std::pair<Label, int>, std::string> m_Labels;
    std::string m_Tip;
    bool m_Bets = false, m_Delay = false, m_Bg = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    FiveFuzzView view;
    {
        FivePanelController_Phone five(view, FiveServices{});
        const std::string text(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        int messages = 0;
        while (start <= text.size() && messages < 16)
        {
            const size_t end = std::min(text.find('\n', start), text.size());
            SocketClass::MessageStruct message;
            message.Data = ByteArray(text.begin() + start, text.begin() + end);
            five.OnExtensionResponse(message);
            start = end + 1;
            ++messages;
        }
        for (int frame = 0; frame < 40; ++frame)
            five.Update(0.1f);
    }
    SceneState::Reset();
    return 0;
}
