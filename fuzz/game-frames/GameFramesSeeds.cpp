// Streams of frames built by the codec's own frame writer, plain and encrypted.

#include "fuzz/FuzzTarget.h"
#include "game/Net/SocketCalculate.h"

#include <string>

using namespace SocketClass;

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::string key = SocketCalculate::PayloadKey();
    const std::string json = R"({"cmd":"login","user":"player","seat":3,"chips":[1,2,3],"text":"h\u00e9"})";
    for (const bool encrypt : {false, true})
    {
        for (const uint8_t readSize : {0, 6, 255})
        {
            std::vector<uint8_t> bytes{uint8_t(encrypt ? 1 : 0), readSize};
            int32_t mainId = 100;
            for (const NullableBytes& payload : {NullableBytes(ByteArray(json.begin(), json.end())),
                                                 NullableBytes(ByteArray()), NullableBytes()})
            {
                const Expected<ByteArray> frame =
                    SocketCalculate::PackageMyMessage(mainId++, payload, encrypt, key);
                if (frame)
                    bytes.insert(bytes.end(), frame->begin(), frame->end());
            }
            seeds.Add(std::string(encrypt ? "encrypted" : "plain") + "-read" + std::to_string(readSize + 1),
                      std::move(bytes));
        }
    }
}
