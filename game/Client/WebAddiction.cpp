#include "game/Client/WebAddiction.h"

#include "base/Utilities/Log.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/LobbyRecords.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <charconv>

ZRT_BEGIN_CLASS_NAMED(WebAddictionBehaviour, zrt::kGameAssemblyName, "", "WebAddiction")
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnLineLevelBy360);
ZRT_END_CLASS()

namespace
{
constexpr int32_t kThreeHours = 10800;
constexpr int32_t kFiveHours = 18000;
constexpr int32_t kHalfHour = 1800;
constexpr int32_t kQuarterHour = 900;
constexpr float kTickSeconds = 1.0f;
// A frame of more than this many ticks (a stall) runs only this many, so the watch never
// blocks a frame for long.
constexpr int kMaxTicksPerUpdate = 60;
} // namespace

void WebAddiction::Start()
{
    UserInfo::str_360OnLineTime_Client() = UserInfo::str_360OnLineTime_Server();
    m_Started = true;
    m_NextTickIn = kTickSeconds;
    LogString("防沉迷网络机制");
}

void WebAddiction::Update(float deltaTime)
{
    if (!m_Started || !(deltaTime > 0))
        return;
    m_NextTickIn -= deltaTime;
    for (int ticks = 0; m_NextTickIn <= 0 && ticks < kMaxTicksPerUpdate; ++ticks)
    {
        m_NextTickIn += kTickSeconds;
        (void)WebAddiction360();
    }
    if (m_NextTickIn <= 0)
        m_NextTickIn = kTickSeconds;
}

bool WebAddiction::WebAddiction360()
{
    const std::string& text = UserInfo::str_360OnLineTime_Client();
    int32_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds == INT32_MAX)
    {
        ErrorString("WebAddiction: the online time is not a decimal number of seconds");
        return false;
    }
    const int32_t t = seconds + 1;
    UserInfo::str_360OnLineTime_Client() = std::to_string(t);
    int_onlineTime = t;
    if (t >= kThreeHours && t < kFiveHours)
    {
        int_Remainder = (t - kThreeHours) % kHalfHour;
        if (int_Remainder == 0)
        {
            LogString("3小时");
            PluginsSDK::QIHOO_360Web_Addiction();
        }
    }
    else if (t >= kFiveHours)
    {
        int_Remainder = (t - kFiveHours) % kQuarterHour;
        if (int_Remainder == 0)
        {
            LogString("5小时");
            PluginsSDK::QIHOO_360Web_Addiction();
        }
    }
    return true;
}

void WebAddiction::OnLineLevelBy360(const std::string& _str)
{
    LogString("### 接收Android信息调整在线等级OnLineLevelBy360");
    LogString("等级" + _str);
    UserInfo::str_360OnLineLevel_Client() = _str;
}

void WebAddictionBehaviour::Start()
{
    ZemraEngine::Object::DontDestroyOnLoad(gameObject());
    m_Watch.Start();
}

void WebAddictionBehaviour::Update()
{
    m_Watch.Update(ZemraEngine::Time::deltaTime());
}

void WebAddictionBehaviour::OnLineLevelBy360(zrt::String* _str)
{
    m_Watch.OnLineLevelBy360(_str != nullptr ? zrt::String::ToUTF8(_str) : std::string());
}

void RegisterWebAddictionClasses()
{
    zrt::RegisterClasses<WebAddictionBehaviour>();
}
