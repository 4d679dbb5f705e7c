// The phone binding panel on server text: byte 0 picks the MainID (191 to 195, or another),
// the rest is the '%'-separated reply. Seconds of frames follow, which run the countdown; the
// countdown must stay within 0 and 60.

#include "fuzz/FuzzTarget.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <string>

namespace
{
class FieldsOnlyView final : public IBindingView
{
public:
    std::string PhoneText() const override { return m_Phone; }
    std::string CodeText() const override { return {}; }
    void SetPhoneText(const std::string& text) override { m_Phone = text; }
    void SetCodeText(const std::string&) override {}
    void SetPhoneEditable(bool) override {}
    void SetTexts(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void SetGetCode(bool, const std::string&) override {}
    void SetShown(bool) override {}

private:
    std::string m_Phone = "13800000001";
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    FieldsOnlyView view;
    BindingPanel panel(view, BindingServices{});
    SocketClass::MessageStruct message;
    message.MainID = 190 + data[0] % 7;
    message.Data = ByteArray(data + 1, data + size);
    panel.OnExtensionResponse(message);
    panel.OnExtensionResponse(message);
    for (int second = 0; second < 70; ++second)
    {
        panel.Update(1.0f);
        if (panel.SendTime() < 0 || panel.SendTime() > 60)
            __builtin_trap();
    }
    HallClass::str_BindingPhone.clear();
    return 0;
}
