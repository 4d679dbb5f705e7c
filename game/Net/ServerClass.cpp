#include "game/Net/ServerClass.h"

#include "base/Utilities/Settings.h"

std::string ServerClass::str_UmengAppkey(int32_t umengAppkey)
{
    if (umengAppkey == 1)
        return Settings::GetString("analytics.umeng_appkey_1", "b81f6d2ca093e7451fd2c6a8");
    return Settings::GetString("analytics.umeng_appkey_0", "3e7b1c90a6f2d485bc0e9a17");
}
