// The shell's event entry point and its payment entry point on game text (which carries the
// web service's order reply). Byte 0: bit 0 picks "Pay" over "executePulginsEvent", bits 1-2
// what the store answers; the rest is the text, up to its first NUL as a C string holds it.
// Every answer queued must be delivered to the receivers it names.

#include "Classes/App/ShellBridge.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "testing/SettingOverrides.h"

#include <string>

namespace
{
// "GlobalPanel" and "AndroidEvent", each one script with every method.
class Receivers : public SendMessageScripts
{
public:
    int32_t FindActiveGameObject(const std::string& name) override
    {
        return name == "GlobalPanel" ? 2 : name == "AndroidEvent" ? 4 : 0;
    }
    bool GameObjectExists(int32_t) override { return true; }
    int GetComponentCount(int32_t) override { return 1; }
    int32_t GetScriptBehaviourAt(int32_t gameObject, int) override { return gameObject; }
    bool ClassHasMethod(int32_t, const std::string&) override { return true; }
    void InvokeWithString(int32_t, const std::string&, const std::string&) override { ++delivered; }
    size_t delivered = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The device layer's state for this input only, so no input sees what another queued.
    RegisterDeviceStateStartup();
    if (!StartupDriver::Run(StartupLevel::Core))
        __builtin_trap();
    Receivers receivers;
    SetSendMessageScripts(&receivers);
    static const char* const kResults[] = {"succeed", "cancel", "fail", "other"};
    SettingsTesting::Set("store.purchase_result", kResults[(data[0] >> 1) & 3]);
    SettingsTesting::Set("store.receipt", "receipt");
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        Pay(text.c_str());
    else
        executePulginsEvent(text.c_str());
    const size_t queued = GetSendMessageQueue().GetCount();
    receivers.delivered = 0;
    DeliverSendMessageQueue(GetSendMessageQueue());
    if (receivers.delivered != queued || GetSendMessageQueue().GetCount() != 0)
        __builtin_trap();
    StartupDriver::Shutdown();
    return 0;
}
