// Game-server wire protocol: frame encoding and decoding with and without payload
// encryption (200-byte payloads), and a loopback round trip through the socket client
// and the fake game server (send one frame, the server answers, the poll delivers it). The
// switches are the network layer's, so each benchmark runs the layer.

#include "game/Net/SocketCalculate.h"
#include "game/Net/SocketClass.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

using SocketClass::SocketCalculate;

namespace
{
constexpr size_t kPayloadBytes = 200;

ByteArray Payload()
{
    ByteArray payload(kPayloadBytes);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>('a' + i % 26);
    return payload;
}

void BM_EncodeFrame(benchmark::State& state)
{
    GameNetRun net;
    const bool encrypt = state.range(0) != 0;
    SocketCalculate::SetDebugLog(false);
    SocketCalculate::SetPayloadEncryption(encrypt);
    const NullableBytes payload = Payload();
    ByteArray frame;
    for (auto _ : state)
    {
        if (!SocketCalculate::PackageMyMessage(182, 0, payload, frame))
            state.SkipWithError("the frame was not built");
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
    state.SetLabel(encrypt ? "encrypted" : "plain");
}
BENCHMARK(BM_EncodeFrame)->Arg(1)->Arg(0);

void BM_DecodeFrame(benchmark::State& state)
{
    GameNetRun net;
    const bool encrypt = state.range(0) != 0;
    SocketCalculate::SetDebugLog(false);
    SocketCalculate::SetPayloadEncryption(encrypt);
    ByteArray frame;
    if (!SocketCalculate::PackageMyMessage(182, 0, Payload(), frame))
        state.SkipWithError("the frame was not built");
    for (auto _ : state)
    {
        Expected<SocketClass::MessageStruct> message = SocketCalculate::UnzipMyMessage(frame);
        if (!message)
        {
            state.SkipWithError(message.Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(message->Data->data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
    state.SetLabel(encrypt ? "decrypted" : "plain");
}
BENCHMARK(BM_DecodeFrame)->Arg(1)->Arg(0);

// Cutting frames out of a stream read in 2,048-byte pieces.
void BM_Reassembly(benchmark::State& state)
{
    GameNetRun net;
    SocketCalculate::SetPayloadEncryption(true);
    ByteArray frame;
    if (!SocketCalculate::PackageMyMessage(182, 0, Payload(), frame))
        state.SkipWithError("the frame was not built");
    ByteArray stream;
    for (int i = 0; i < 256; ++i)
        stream.insert(stream.end(), frame.begin(), frame.end());
    std::vector<ByteArray> frames;
    for (auto _ : state)
    {
        SocketClass::FrameReassembly reassembly(1 << 20);
        frames.clear();
        for (size_t offset = 0; offset < stream.size(); offset += 2048)
        {
            const Status added = reassembly.MsgAdd(stream.data() + offset,
                                                   std::min<size_t>(2048, stream.size() - offset), frames);
            if (!added)
                state.SkipWithError(added.Error().c_str());
        }
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_Reassembly);

void BM_LoopbackRoundTrip(benchmark::State& state)
{
    GameNetRun net;
    const bool encrypt = state.range(0) != 0;
    SocketCalculate::SetPayloadEncryption(encrypt);
    const std::string answer(kPayloadBytes, 'r');
    FakeGameServer::Script script;
    std::string error;
    FakeGameServer::ParseScript(std::string("encrypt ") + (encrypt ? "on" : "off") +
                                    "\nexpect 1\n    send 2 " + answer + "\n",
                                script, error);
    FakeGameServer::FakeGameServer server(script);
    if (!server.Start())
    {
        state.SkipWithError("fake server did not start");
        return;
    }
    SocketClass::SocketClass client("127.0.0.1", server.Port(), false);
    bool connected = false;
    size_t delivered = 0;
    if (!client.StartSocket([&connected](SocketClass::ConnectErrorType cet)
                            { connected = cet == SocketClass::ConnectErrorType::ConnectSuccess; },
                            nullptr, [&delivered](const ByteArray&) { ++delivered; }, nullptr))
    {
        state.SkipWithError("client did not start");
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!connected && std::chrono::steady_clock::now() < deadline)
    {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!connected)
    {
        state.SkipWithError("client did not connect");
        return;
    }
    const NullableBytes payload = Payload();
    for (auto _ : state)
    {
        const size_t before = delivered;
        if (!client.SendOneceMsg(1, payload, 0))
        {
            state.SkipWithError("the client refused the message");
            break;
        }
        while (delivered == before)
            client.Update(); // the frame loop, polled as fast as it can go
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(encrypt ? "encrypted" : "plain");
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(1)->Arg(0)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
