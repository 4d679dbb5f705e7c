#include "game/Bridge/MyAnySDK.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Net/JsonEvent.h"

#include <charconv>
#include <vector>

namespace
{
std::vector<std::string> SplitOrderNumber(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t hash = text.find('#', start);
        parts.push_back(text.substr(start, hash - start));
        if (hash == std::string::npos)
            return parts;
        start = hash + 1;
    }
}

// A decimal number, the whole text (an optional sign, digits, an optional fraction).
bool ParseDecimal(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return !text.empty() && error == std::errc() && stop == end;
}
} // namespace

bool MyAnySDK::getStart(int32_t iAwakeKey)
{
    if (iAwakeKey < 0 || iAwakeKey > 2)
    {
        ErrorString("Anysdk初始化失败 key为null");
        return false;
    }
    const std::string set = std::to_string(iAwakeKey);
    m_AppKey = Settings::GetString(("anysdk.app_key_" + set).c_str(), "");
    m_AppSecret = Settings::GetString(("anysdk.app_secret_" + set).c_str(), "");
    m_PrivateKey = Settings::GetString(("anysdk.private_key_" + set).c_str(), "");
    LogString("### MyAnySDK___Awake");
    return true;
}

void MyAnySDK::UserExternalCall(const std::string& AnySDKmsg)
{
    std::string text;
    for (char c : AnySDKmsg)
        if (c != '\n' && c != '\r')
            text += c;
    LogString("### 用户监听UserExternalCall(" + text + ")");
}

void MyAnySDK::IAPExternalCall(const std::string& msg)
{
    LogString("### 支付监听IAPExternalCall(" + msg + ")");
    JsonEvent::getInstance();
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    JsonEvent::getInstance();
    (void)JsonEvent::SendJsonMsg(MsgID::VipState);
}

void MyAnySDK::payForProduct(const std::string& Product_Id, const std::string& Product_Name,
                             const std::string& Product_Price, const std::string&)
{
    LogString("### 支付AnySDK———Product_Price：" + Product_Price + "——Product_Id：" + Product_Id +
              "———Product_Name:" + Product_Name);
}

bool MyAnySDK::GetMoneyByTpOrderNo(const std::string& Value)
{
    const std::vector<std::string> parts = SplitOrderNumber(Value);
    double cash = 0, coin = 0;
    if (parts.size() < 3 || !ParseDecimal(parts[1], cash) || !ParseDecimal(parts[2], coin))
    {
        ErrorString(
            "GetMoneyByTpOrderNo: the order does not carry a cash and a coin amount; nothing reported");
        return false;
    }
    PluginsSDK::Pay(cash, coin);
    return true;
}

bool MyAnySDK::AnySDK_exit()
{
    LogString("### 用户系统退出");
    return false;
}

void MyAnySDK::AnySDK_enterPlatform()
{
    LogString("### 调用用户系统进入平台中心功能");
}

void MyAnySDK::AnySDK_showToolBar()
{
    LogString("### 显示悬浮工具栏");
}

void MyAnySDK::AnySDK_hideToolBar()
{
    LogString("### 隐藏悬浮工具栏");
}
