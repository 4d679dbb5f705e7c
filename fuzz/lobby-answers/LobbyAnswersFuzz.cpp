// The lobby's readers of outside texts: byte 0 picks the reader, the rest is the text.
//   0  the button settings of the application's data (bytes 1 to 4: the layout and the looks
//      of the three slots); every button read lies on a slot and a look of the table
//   1  the web service's external-account login reply
//   2  a platform's account-name answer
//   3  QQ's login answer
//   4  the guest login's answer over HTTP ("code|value")
//   5  the external platform's user information
//   6  a channel SDK's order (handed to the SDK's purchase)

#include "fuzz/FuzzTarget.h"
#include "game/Lobby/ButtonSettings.h"
#include "game/Lobby/ExternalLogin.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/Response.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
    switch (data[0] % 7)
    {
    case 0:
    {
        const SettingLayout layout = ReadSettingLayout(text, data[1] & 7, {data[2], data[3], data[4]});
        for (const SettingButton& button : layout.buttons)
            if (button.slot < 0 || button.slot >= kSettingSlots ||
                (button.setting != data[2] && button.setting != data[3] && button.setting != data[4]))
                __builtin_trap();
        if (layout.count && *layout.count > kSettingSlots && !layout.buttons.empty())
            __builtin_trap();
        break;
    }
    case 1:
        // The reply is read on the login scene only.
        Response::SetLoadedScene(GameScene::Login);
        ExternalLogin::LoginGame(text);
        break;
    case 2:
        ExternalLogin::HeGameLoginMsg(text);
        break;
    case 3:
        ExternalLogin::QQGameLoginMsg(text);
        break;
    case 4:
        if (const std::optional<AnonymousLoginAnswer> answer = ReadAnonymousLoginAnswer(text))
        {
            // The two parts lie in the text, before and after its first '|'.
            if (answer->code.size() + 1 + answer->value.size() > text.size() ||
                text.compare(0, answer->code.size() + 1, answer->code + "|") != 0)
                __builtin_trap();
        }
        break;
    case 5:
        (void)LoginEvent::Read360UserInfo(text).HasValue(); // any answer is read or refused
        break;
    default:
        PayResults::AnySDKPayMsg(text);
        break;
    }
    return 0;
}
