#include "Classes/App/ShellBridge.h"

#include "Classes/App/AppState.h"

#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Net/ReplyJson.h"
#include "platform/shell/ShellClipboard.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace
{
constexpr const char* kGlobalPanel = "GlobalPanel";
constexpr const char* kAndroidEvent = "AndroidEvent";
constexpr int kEventInit = 3000;
// The sign-ins through the three external platforms of the login buttons.
constexpr int kEventFirstSignIn = 3001;
constexpr int kEventLastSignIn = 3003;
constexpr int kEventPay = 1001;
constexpr int kEventCopyText = 8001;
constexpr int kEventGetText = 8002;
// The store's answer codes of a failed purchase.
constexpr const char* kPayCancelled = "6001";
constexpr const char* kPayFailed = "4000";

std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

void Answer(const char* object, const char* method, const std::string& text)
{
    ZemraSendMessage(object, method, text.c_str());
}

std::string Base64(const std::string& bytes)
{
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
}

void AnswerStartup()
{
    nlohmann::ordered_json answer;
    answer["UniqueSerial"] = GetDeviceUniqueIdentifier();
    answer["ServerName"] = Settings::GetString("shell.server_name", "tavo11");
    Answer(kAndroidEvent, "GetUniqueSerialAndConnect", ReplyJson::Text(answer));
    if (!Settings::GetBool("shell.social_login_app", false))
        Answer(kAndroidEvent, "GetWay", "1");
}

// The order reply's "Message" is "<order>_<price>_<product>"; the product identifier may
// itself hold '_', so the first two separators split it.
struct StoreOrder
{
    std::string number, price, product;
};

bool ParseOrder(const std::string& text, StoreOrder& order)
{
    const nlohmann::ordered_json reply = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!reply.is_object() || !reply.contains("Code") || !reply["Code"].is_string() ||
        reply["Code"].get<std::string>() != "200" || !reply.contains("Message") ||
        !reply["Message"].is_string())
        return false;
    const std::string message = reply["Message"].get<std::string>();
    const size_t first = message.find('_');
    const size_t second = first == std::string::npos ? std::string::npos : message.find('_', first + 1);
    if (second == std::string::npos)
        return false;
    order.number = message.substr(0, first);
    order.price = message.substr(first + 1, second - first - 1);
    order.product = message.substr(second + 1);
    return !order.number.empty() && !order.product.empty();
}

void Purchase(const std::string& orderText)
{
    StoreOrder order;
    if (!ParseOrder(orderText, order))
    {
        ErrorString("Pay: the order is not a successful order reply; the purchase is not started");
        Answer(kGlobalPanel, "PayFailure", kPayFailed);
        return;
    }
    const std::string result = Settings::GetString("store.purchase_result", "fail");
    if (result == "succeed")
    {
        const std::string receipt = Base64(Settings::GetString("store.receipt", ""));
        Answer(kGlobalPanel, "PaySuccess",
               order.price + "," + order.number + "#" + order.price + "#" + receipt);
    }
    else
        Answer(kGlobalPanel, "PayFailure", result == "cancel" ? kPayCancelled : kPayFailed);
}
// The sign-in answer "GlobalPanel"."LoginMsg3rd": Code "200" with the account's "Through", or a
// failure's code and text.
void AnswerSignIn(const std::string& openid, const std::string& accessToken)
{
    nlohmann::ordered_json through;
    through["openid"] = openid;
    through["nickename"] = "";
    through["accesstoken"] = accessToken;
    through["spdata"] = "";
    nlohmann::ordered_json answer;
    answer["Code"] = "200";
    answer["ErrorStr"] = "";
    answer["Through"] = ReplyJson::Text(through);
    Answer(kGlobalPanel, "LoginMsg3rd", ReplyJson::Text(answer));
}

void AnswerSignInFailure(const char* code, const char* error)
{
    nlohmann::ordered_json answer;
    answer["Code"] = code;
    answer["ErrorStr"] = error;
    answer["Through"] = "";
    Answer(kGlobalPanel, "LoginMsg3rd", ReplyJson::Text(answer));
}

// A fresh access token for each sign-in, as the platform grants one.
std::string NewAccessToken()
{
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof(bytes)) != 1)
        return GetDeviceUniqueIdentifier();
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes)
    {
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

// The external platform's sign-in: the account on this device is the platform's number and the
// device identifier, unless shell.social_login_openid names one.
void ExternalSignIn(int platform)
{
    const std::string result = Settings::GetString("shell.social_login_result", "succeed");
    if (result != "succeed")
    {
        if (result == "cancel")
            AnswerSignInFailure("-1", "用户取消");
        else
            AnswerSignInFailure("-2", "授权失败");
        return;
    }
    std::string openid = Settings::GetString("shell.social_login_openid", "");
    if (openid.empty())
        openid = std::to_string(platform) + "-" + GetDeviceUniqueIdentifier();
    AnswerSignIn(openid, NewAccessToken());
}
} // namespace

extern "C" void executePulginsEvent(const char* parameters)
{
    const std::string text = Text(parameters);
    const size_t hash = text.find('#');
    const std::string number = text.substr(0, hash);
    const std::string argument = hash == std::string::npos ? std::string() : text.substr(hash + 1);
    int event = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), event);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
    {
        WarningString("executePulginsEvent: the event has no number; ignored");
        return;
    }
    switch (event)
    {
    case kEventInit:
        AnswerStartup();
        return;
    case kEventPay:
        Purchase(argument);
        return;
    case kEventCopyText:
        ShellClipboardSetText(argument);
        return;
    case kEventGetText:
        Answer(kGlobalPanel, "GetRoomNum", ShellClipboardGetText());
        return;
    default:
        if (event >= kEventFirstSignIn && event <= kEventLastSignIn)
        {
            ExternalSignIn(event);
            return;
        }
        LogString(("executePulginsEvent: event " + number + " is not handled on this platform").c_str());
    }
}

extern "C" void Pay(const char* order)
{
    Purchase(Text(order));
}

extern "C" void UMiOSFeedback()
{
    // There is no feedback service here: the request is counted so the shell can show it.
    if (AppState* app = GetAppState())
        ++app->feedbackRequests;
}

extern "C" void GetiOSUUID()
{
    // A guest sign-in: the device identifier stands for the account and its access token.
    const std::string identifier = GetDeviceUniqueIdentifier();
    AnswerSignIn(identifier, identifier);
}

int GetFeedbackScreenRequestCount()
{
    AppState* app = GetAppState();
    return app != nullptr ? app->feedbackRequests : 0;
}
