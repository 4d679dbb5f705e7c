// The strongbox window's reply handling on server text: byte 0 picks the MainID (2001 to
// 2004), the rest is the JSON payload, delivered with every panel open. The keypad opened
// afterwards never shows more than the balance it is capped at.

#include "fuzz/FuzzTarget.h"
#include "game/Guild/ClubBehaviour.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/BankMsgTips.h"
#include "game/Strongbox/Win_Bank.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <map>
#include <string>

namespace
{
class TextOnlyBankView final : public IBankView
{
public:
    void MakePanel(BankPanel) override {}
    void SetPanelShown(BankPanel, bool) override {}
    void DestroyPanel(BankPanel) override {}
    void SetShown(BankPanel, const std::string&, bool) override {}
    bool IsShown(BankPanel, const std::string&) const override { return true; }
    void SetText(BankPanel panel, const std::string& widget, const std::string& text) override
    {
        m_Texts[{panel, widget}] = text;
    }
    std::string Text(BankPanel panel, const std::string& widget) const override
    {
        const auto found = m_Texts.find({panel, widget});
        return found != m_Texts.end() ? found->second : std::string();
    }
    void SetChecked(bool) override {}
    bool IsChecked() const override { return true; }
    void SetColliderEnabled(BankPanel, const std::string&, bool) override {}
    void ShowDialog(Dialog, const std::string&, float) override {}
    void DestroyWindow() override {}

private:
    std::map<std::pair<BankPanel, std::string>, std::string> m_Texts;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router and the JSON writer.
    GameNetRun net;
    // The guild's, whose relief fund the window updates.
    RegisterGuildStateStartup();
    SceneState::Reset();
    TextOnlyBankView view;
    Win_Bank window(view);
    window.ShowDepositPanel();
    window.OnClick(BankPanel::Deposit, "DrawToggle");
    window.OnClick(BankPanel::DrawMoney, "ModifyPassWordBtn");
    SocketClass::MessageStruct message;
    message.MainID = 2001 + data[0] % 4;
    message.Data = ByteArray(data + 1, data + size);
    window.HandleEvent(message);
    window.OnDialogOk();
    // The keypad on what the reply stored: nine nines and 万 stay within the cap.
    window.OnClick(BankPanel::DrawMoney, "InputPoints");
    if (window.HasPanel(BankPanel::InputNum))
    {
        for (int key = 0; key < 9; ++key)
            window.OnClick(BankPanel::InputNum, "9");
        window.OnClick(BankPanel::InputNum, "10");
        const std::string shown = BankPoints::Digits(view.Text(BankPanel::InputNum, "Input"));
        const std::string cap = BankPoints::Digits(BankPoints::Format(Bank::BankPoints));
        const bool negative = !shown.empty() && shown[0] == '-';
        if (!negative && Bank::BankPoints >= 0 &&
            (shown.size() > cap.size() || (shown.size() == cap.size() && shown > cap)))
            __builtin_trap();
    }
    return 0;
}
