// The main game's message handler on server text: byte 0 picks the MainID, the rest is the
// payload. What a message stores must stay what the records can hold: the flags it raises are
// the only way into the play loop, and the scene is touched only through its three calls.
// The script runtime starts once per process (faults are logged through the engine API).

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptRuntimeOnce.h"
#include "game/MainGame/GameMessages.h"
#include "testing/fake-game-server/GameNetRun.h"

namespace
{
class CountingScene final : public IGameMessageScene
{
public:
    void NewRoundArrived() override { ++m_Calls; }
    void ShowVedioTip() override { ++m_Calls; }
    void ShowNotice(const std::string& text) override { m_Calls += text.empty() ? 0 : 1; }

private:
    int m_Calls = 0;
};

constexpr int32_t kMainGameIds[] = {102, 105, 113, 127, 150, 151, 152, 153,   154, 158,
                                    160, 170, 172, 173, 180, 186, 188, 10002, 103};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    StartScriptRuntimeOnce();
    GameClass gameClass{};
    std::deque<LoudSpeakerText> loudSpeakers;
    CountingScene scene;
    SocketClass::MessageStruct message;
    message.MainID = kMainGameIds[data[0] % std::size(kMainGameIds)];
    message.Data = ByteArray(data + 1, data + size);
    GameMessages::Handle(message, gameClass, loudSpeakers, scene);
    // A round the handler accepted holds three walls.
    if (gameClass.isnewRound && GameClass::f_brickArray.size() != 3)
        __builtin_trap();
    return 0;
}
