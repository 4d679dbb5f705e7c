#include "game/Lobby/PayResults.h"

#include "game/Bridge/MyAnySDK.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/LoginAccounts.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/RecordFields.h"
#include "game/Net/ReplyJson.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/Utf8Text.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

DEFINE_RECORD_FIELD(PayState, str_substring)
DEFINE_RECORD_FIELD(PayState, isShowPayTip)
DEFINE_RECORD_FIELD(PayState, str_PayiOSError)
DEFINE_RECORD_FIELD(PayState, isPayiOS)
DEFINE_RECORD_FIELD(PayState, isPayError)

namespace
{
// The preference that keeps the purchases waiting for their verification:
// {"<order>": "<the shell's success text>", ...}.
constexpr const char* kPendingPurchasesKey = "PendingPurchases";
// The user id each of them was bought by: {"<order>": "<user id>", ...}. A purchase missing from
// it (kept by an earlier version) has no known buyer.
constexpr const char* kPurchaseBuyersKey = "PendingPurchaseBuyers";

struct PendingPurchase
{
    std::string message; // the shell's success text (it holds the receipt)
    std::string receipt;
    std::string buyer;   // the user id of the session that bought it; empty when not known
    double waited = 0;   // seconds since the last verification request
    double interval = 0; // seconds to wait for its answer before asking again
};

// The lobby state's share of the payments.
struct PurchaseState final : LobbyStatePart
{
    IAccountPreferences* preferences = nullptr;
    std::map<std::string, PendingPurchase> pending; // by order number
    // The buyer of the verification answer waiting to be shown (empty: not known).
    std::string answerBuyer;
    // The dice game's dialog while its scene runs.
    PayResults::DicePayError dicePayError = nullptr;
};

// Null outside a run of the lobby.
PurchaseState* Purchases()
{
    return LobbyStatePartOf<PurchaseState>(LobbyPart::Purchases);
}

double FirstRetrySeconds()
{
    return double(Settings::GetIntInRange("pay.verify_retry_s", 8, 1, INT32_MAX));
}

double LongestRetrySeconds()
{
    return std::max(FirstRetrySeconds(),
                    double(Settings::GetIntInRange("pay.verify_retry_max_s", 120, 1, INT32_MAX)));
}

bool IsUtf8(const std::string& text)
{
    return Utf8Text::IsValid(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void SavePending()
{
    PurchaseState* running = Purchases();
    if (running == nullptr || running->preferences == nullptr)
    {
        ErrorString("PayResults: no preferences to keep the unverified purchases in");
        return;
    }
    PurchaseState& state = *running;
    if (state.pending.empty())
    {
        state.preferences->DeleteKey(kPendingPurchasesKey);
        state.preferences->DeleteKey(kPurchaseBuyersKey);
        return;
    }
    nlohmann::ordered_json kept = nlohmann::ordered_json::object();
    nlohmann::ordered_json buyers = nlohmann::ordered_json::object();
    for (const auto& [order, purchase] : state.pending)
    {
        // The record is JSON text: a purchase text that is not UTF-8 cannot be kept exactly,
        // and a changed receipt would never verify. It is verified in this run only.
        if (!IsUtf8(order) || !IsUtf8(purchase.message))
        {
            ErrorString("PayResults: a purchase whose text is not UTF-8 is verified but not kept");
            continue;
        }
        kept[order] = purchase.message;
        if (!purchase.buyer.empty() && IsUtf8(purchase.buyer))
            buyers[order] = purchase.buyer;
    }
    if (kept.empty())
        state.preferences->DeleteKey(kPendingPurchasesKey);
    else
        state.preferences->SetString(kPendingPurchasesKey, kept.dump());
    if (buyers.empty())
        state.preferences->DeleteKey(kPurchaseBuyersKey);
    else
        state.preferences->SetString(kPurchaseBuyersKey, buyers.dump());
}

// The request may wait for its answer until the next one is sent (at least web.timeout_ms): a
// service slower than the web calls' time limit still verifies, once the pauses grew past
// its delay.
void RequestVerification(const std::string& order, PendingPurchase& purchase)
{
    purchase.waited = 0;
    (void)WebService::SendMsgForWebService::ApplePay(
        order, purchase.receipt,
        [order](const std::string& reply)
        { GameNet::PostToMainThread([order, reply] { PayResults::ApplePayError(order, reply); }); },
        {}, int64_t(purchase.interval * 1000));
}

struct SuccessText
{
    std::string order, price, receipt;
};

// "<price>,<order>#<price>#<receipt>"
bool ReadSuccessText(const std::string& message, SuccessText& out)
{
    const std::vector<std::string> parts = LobbyText::SplitNonEmpty(message, ',');
    if (parts.size() < 2)
        return false;
    const std::vector<std::string> values = LobbyText::SplitNonEmpty(parts[1], '#');
    if (values.size() < 3)
        return false;
    out = {values[0], values[1], values[2]};
    return true;
}

// Keeps the purchase (unless it is kept already) and asks for its verification now.
void Verify(const std::string& message, const SuccessText& text, const std::string& buyer)
{
    PurchaseState* state = Purchases();
    if (state == nullptr)
    {
        ErrorString("PayResults: the lobby does not run; the purchase is not verified");
        return;
    }
    PendingPurchase& purchase = state->pending[text.order];
    purchase.message = message;
    purchase.receipt = text.receipt;
    purchase.buyer = buyer;
    purchase.interval = FirstRetrySeconds();
    SavePending();
    RequestVerification(text.order, purchase);
}

// The purchase tips' texts of a paid and a failed purchase: what the player reads of a
// verification answered with a result code but no message, by whether it credits the purchase.
constexpr const char* kPaidText = "订单支付成功！\r\n稍后到账！";
constexpr const char* kPayFailedText = "订单支付失败！";

// Whether the account logged in now is the one that bought (a buyer not known counts as it).
// The web service credits the buyer whatever session runs, so the points refresh and the
// notice belong to the buyer's session only; after a logout the next account is not told.
bool IsBuyersSession(const std::string& buyer)
{
    return buyer.empty() || buyer == UserInfo::str_UserID();
}

double NumberOrZero(const std::string& text)
{
    const std::optional<double> value = LobbyText::ParseNumber<double>(text);
    return value && std::isfinite(*value) ? *value : 0;
}
} // namespace

bool PayResults::PaySuccess(const std::string& message)
{
    SuccessText text;
    if (!ReadSuccessText(message, text))
    {
        ErrorString("支付成功PaySuccess: the purchase text is not \"<price>,<order>#<price>#<receipt>\"");
        return false;
    }
    // The receipt stays out of the log.
    LogString("支付成功PaySuccess____order " + text.order + " price " + text.price);
    PayInfo::double_PayScore() = NumberOrZero(GameClass::str_ScoreIDprices);
    PayInfo::double_PayMoney() = NumberOrZero(text.price);
    Verify(message, text, UserInfo::str_UserID());
    return true;
}

void PayResults::SetDicePayError(DicePayError show)
{
    if (PurchaseState* state = Purchases())
        state->dicePayError = show;
}

bool PayResults::HasDicePayError()
{
    const PurchaseState* state = Purchases();
    return state != nullptr && state->dicePayError != nullptr;
}

void PayResults::PayFailure(const std::string& errorCode)
{
    LogString("支付失败PayFailure___error_code——————" + errorCode);
    if (Response::LoadedScene() == GameScene::DiceGame)
    {
        // The dice game shows the failure in its own dialog.
        if (const PurchaseState* state = Purchases(); state != nullptr && state->dicePayError != nullptr)
            state->dicePayError(kPayFailedText);
        else
            ErrorString(std::string(kPayFailedText) + " (the dice game's dialog is not available)");
        return;
    }
    // The store's own code is kept, so a cancelled purchase gets the cancel tip.
    PayInfo::str_Pay_errorCause() = errorCode;
    PayState::isShowPayTip() = true;
}

void PayResults::ApplePayError(const std::string& order, const std::string& reply)
{
    PurchaseState* running = Purchases();
    if (running == nullptr || running->pending.find(order) == running->pending.end())
    {
        LogString("STR__ an answer for a purchase no longer waiting; ignored");
        return;
    }
    PurchaseState& state = *running;
    const auto purchase = state.pending.find(order);
    const std::string buyer = purchase->second.buyer;
    LogString("STR__" + reply);
    // No result (no '|', or no result code before it): the purchase waits for the next
    // verification. Taking such an answer as final would drop a paid purchase unverified.
    const size_t bar = reply.find('|');
    if (bar == std::string::npos || bar == 0)
        return;
    state.pending.erase(purchase);
    SavePending();
    const std::vector<std::string> parts = LobbyText::SplitNonEmpty(reply, '|');
    const std::string code = parts.empty() ? std::string() : parts[0];
    const bool credited = code == "0" || code == "4";
    // An answer without a message ("0|") still tells the player how the purchase ended.
    PayState::str_PayiOSError() = parts.size() > 1 ? parts[1] : credited ? kPaidText : kPayFailedText;
    // In the login scene nobody is logged in: the hall asks for the points when it starts.
    const GameScene scene = Response::LoadedScene();
    const bool loggedIn = scene != GameScene::Login && scene != GameScene::Awake && scene != GameScene::None;
    if (!IsBuyersSession(buyer))
        LogString("STR__ order " + order + " was bought by user " + buyer + ", not the one logged in now");
    else if (credited && loggedIn)
    {
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
        (void)JsonEvent::SendJsonMsg(MsgID::VipState);
    }
    state.answerBuyer = buyer;
    PayState::isPayiOS() = true;
}

std::optional<std::string> PayResults::TakeVerificationAnswer()
{
    if (!PayState::isPayiOS())
        return std::nullopt;
    PayState::isPayiOS() = false;
    // Another account's purchase is not shown: that account has logged out since it bought.
    if (const PurchaseState* state = Purchases(); state != nullptr && !IsBuyersSession(state->answerBuyer))
    {
        LogString("STR__ the verification answer for user " + state->answerBuyer + " is not shown to user " +
                  UserInfo::str_UserID());
        return std::nullopt;
    }
    return PayState::str_PayiOSError();
}

std::optional<std::string> PayResults::TakePayOutcome()
{
    if (!PayState::isShowPayTip())
        return std::nullopt;
    PayState::isShowPayTip() = false;
    return PayInfo::str_Pay_errorCause().value_or("");
}

void PayResults::PayOver(const std::string& text)
{
    if (text.empty())
        return;
    const nlohmann::ordered_json reply = ReplyJson::Parse<nlohmann::ordered_json>(text);
    if (!reply.is_object() || !reply.contains("Code"))
    {
        ErrorString("PayOver: the result is not an object with a code");
        return;
    }
    LogString("PayOver Code " + reply["Code"].dump());
    if (reply["Code"].is_number() && reply["Code"] == 200)
        (void)PaySuccess("1," + text);
    else
    {
        const nlohmann::ordered_json& message =
            reply.contains("message") ? reply["message"] : nlohmann::ordered_json();
        PayFailure(LobbyText::JsonText(message));
    }
}

void PayResults::AnySDKPayMsg(const std::string& text)
{
    LogString("AnySDK 订单号str：" + text);
    const nlohmann::ordered_json reply = ReplyJson::Parse<nlohmann::ordered_json>(text);
    if (LobbyText::MemberText(reply, "Code") != "200")
    {
        LogString("AnySDK 订单号_Message：" +
                  LobbyText::MemberText(reply, "Message").value_or(std::string()));
        return;
    }
    const auto found = reply.find("Value");
    const nlohmann::ordered_json value = found != reply.end() ? *found : nlohmann::ordered_json();
    const std::optional<std::string> product = LobbyText::MemberText(value, "ProID");
    const std::optional<std::string> order = LobbyText::MemberText(value, "OrderNo");
    const std::optional<std::string> name = LobbyText::MemberText(value, "ProName");
    const std::optional<std::string> money = LobbyText::MemberText(value, "OrderMoney");
    if (!product || !order || !name || !money)
    {
        ErrorString("AnySDK 订单号: the order's \"Value\" lacks ProID, OrderNo, ProName or OrderMoney");
        return;
    }
    MyAnySDK::payForProduct(*product, *name, *money, *order);
}

void PayResults::Update(float deltaTime)
{
    PurchaseState* state = Purchases();
    if (state == nullptr)
        return;
    for (auto& [order, purchase] : state->pending)
    {
        purchase.waited += double(deltaTime);
        if (purchase.waited <= purchase.interval)
            continue;
        LogString("PaySuccess: no verification answer for order " + order + "; asking again");
        purchase.interval = std::min(purchase.interval * 2, LongestRetrySeconds());
        RequestVerification(order, purchase);
    }
}

size_t PayResults::PendingCount()
{
    const PurchaseState* state = Purchases();
    return state != nullptr ? state->pending.size() : 0;
}

void PayResults::LoadPending()
{
    PurchaseState* running = Purchases();
    if (running == nullptr || running->preferences == nullptr ||
        !running->preferences->HasKey(kPendingPurchasesKey))
        return;
    PurchaseState& state = *running;
    const nlohmann::ordered_json kept =
        ReplyJson::Parse<nlohmann::ordered_json>(state.preferences->GetString(kPendingPurchasesKey));
    if (!kept.is_object())
    {
        ErrorString("PayResults: the kept purchases are unreadable");
        return;
    }
    // The buyers' record is optional: a purchase without an entry has no known buyer.
    nlohmann::ordered_json buyers;
    if (state.preferences->HasKey(kPurchaseBuyersKey))
        buyers = ReplyJson::Parse<nlohmann::ordered_json>(state.preferences->GetString(kPurchaseBuyersKey));
    for (const auto& [order, message] : kept.items())
    {
        SuccessText text;
        if (!message.is_string() || !ReadSuccessText(message.get<std::string>(), text) ||
            text.order != order || state.pending.count(order) != 0)
            continue;
        const auto buyer = buyers.is_object() ? buyers.find(order) : buyers.end();
        Verify(message.get<std::string>(), text,
               buyer != buyers.end() && buyer->is_string() ? buyer->get<std::string>() : std::string());
    }
}

void PayResults::SetPreferences(IAccountPreferences* preferences)
{
    if (PurchaseState* state = Purchases())
        state->preferences = preferences;
}
