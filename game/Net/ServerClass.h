#pragma once
// The client's configuration that other parts read: the analytics application key chosen by
// the configuration object's `umengAppkey` field. The payload-encryption switch of game-server
// frames is SocketCalculate::SetPayloadEncryption, the web-service address
// WebService::SetWebName.
//
// The two analytics keys are settings (never logged): analytics.umeng_appkey_0 and
// analytics.umeng_appkey_1, each 24 lower-case hexadecimal digits.

#include <cstdint>
#include <string>

class ServerClass
{
public:
    // The key for choice 1, or for any other value the key for choice 0.
    static std::string str_UmengAppkey(int32_t umengAppkey);
};
