// The hall's message handler on server text: byte 0 picks the MainID, the rest is the
// '%'-separated payload (the dice game's 401 a JSON object). A few frames of Update follow, which show what
// was stored; the experience bar must stay within 0 and 1.

#include "fuzz/FuzzTarget.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyState.h"
#include "game/Net/SocketCalculate.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/game-lobby/QuietHallView.h"

#include <cmath>
#include <string>

namespace
{
// The hall with no widgets; the experience bar must stay within 0 and 1.
class BarOnlyView final : public QuietHallView
{
public:
    void SetLevelExp(float value) override
    {
        if (!(value >= 0 && value <= 1))
            __builtin_trap();
        QuietHallView::SetLevelExp(value);
    }
};

constexpr int32_t kHallMainIds[] = {100, 101, 113, 122, 125,  126,   128, 150, 151, 152, 158, 160, 162,
                                    174, 181, 201, 301, 1005, 10002, 176, 177, 178, 179, 180, 401};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    // The lobby's, which publishes the live controller.
    RegisterLobbyStateStartup();
    BarOnlyView view;
    HallPanelController_Phone hall(view, HallServices{});
    SocketClass::MessageStruct message;
    message.MainID = kHallMainIds[data[0] % std::size(kHallMainIds)];
    message.Data = ByteArray(data + 1, data + size);
    hall.OnExtensionResponse(message);
    for (int frame = 0; frame < 30; ++frame)
        hall.Update(0.05f);
    return 0;
}
