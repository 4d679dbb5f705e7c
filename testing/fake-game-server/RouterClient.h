#pragma once
// A game-server connection for the game's flow tests: every frame it receives goes to the
// response router, as the player's connection manager hands it on.
#include "game/Net/Response.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/SocketClass.h"

#include "base/Utilities/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A started connection to 127.0.0.1:`port` (null if it could not start); `connected` turns
// true once the connection is up, as the client's Update reports it. `delivered`, when given,
// counts the frames the client's Update handed on (one that does not unpack included).
inline std::unique_ptr<SocketClass::SocketClass> StartRouterClient(uint16_t port, bool& connected,
                                                                   size_t* delivered = nullptr)
{
    auto client = std::make_unique<SocketClass::SocketClass>("127.0.0.1", port, true);
    const bool started =
        client->StartSocket([&connected](SocketClass::ConnectErrorType cet)
                            { connected = cet == SocketClass::ConnectErrorType::ConnectSuccess; },
                            nullptr,
                            [delivered](const ByteArray& bytes)
                            {
                                if (delivered != nullptr)
                                    ++*delivered;
                                Expected<SocketClass::MessageStruct> message =
                                    SocketClass::SocketCalculate::UnzipMyMessage(bytes);
                                if (message)
                                    Response::OnExtensionResponse(*message);
                                else
                                    ErrorString("Dropped a " + message.Error());
                            },
                            nullptr);
    if (!started)
        client.reset();
    return client;
}
