#pragma once
// The shell store's purchase outcome as "GlobalPanel" receives it, and the verification of a
// successful purchase with the web service.
//
// A successful purchase ("<price>,<order>#<price>#<receipt>") is verified with the web service.
// Every purchase waiting for its verification is kept in the player's preferences under its
// order number until the web service gives a definitive answer ("<code>|<message>"), so that
// neither a second purchase nor a restart loses it; unanswered verifications are sent again,
// the first time after 8 s and then with growing pauses, each request waiting for its answer
// until the next one goes out (never less than web.timeout_ms), so that a service slower than
// the web calls' time limit still verifies. An accepted purchase ("0" or "4")
// asks the game server to refresh the player's points and props (113, then 158). Each purchase
// keeps the user id that bought it: an answer that comes after its buyer logged out is credited
// by the web service all the same, but the account logged in then is neither refreshed nor shown
// the buyer's notice. Receipts are never logged. What waits, and the slots, are part of the running lobby's
// state (LobbyState.h). Main thread only; web replies are handed to the main thread first.

#include <cstdint>
#include <optional>
#include <string>

class IAccountPreferences;

// The payment state that the scenes read (the hall shows the result tips from it): fields of the
// network layer's running state (game/Net/RecordFields.h, PayStateFields).
struct PayState
{
    static std::string& str_substring();
    static bool& isShowPayTip();
    static std::string& str_PayiOSError();
    static bool& isPayiOS();
    static bool& isPayError();
};

class PayResults
{
public:
    // The shell's success: the purchase is kept and verified. False (logged) for a text that
    // is not "<price>,<order>#<price>#<receipt>".
    [[nodiscard]] static bool PaySuccess(const std::string& message);
    // The shell's failure ("6001" cancelled, "4000" failed): the code is kept for the scene's
    // tip. In the dice game its own dialog shows it.
    static void PayFailure(const std::string& errorCode);
    // A verification answer for `order` (main thread).
    static void ApplePayError(const std::string& order, const std::string& reply);
    // Another channel's result: {"Code": 200, ...} succeeds, else its "message" is the failure.
    static void PayOver(const std::string& text);
    // A channel SDK's order {"Code": "200", "Value": {"ProID", "OrderNo", "ProName",
    // "OrderMoney", ...}}: handed to the SDK's purchase (MyAnySDK::payForProduct); another code
    // logs the order's "Message", an order without those members one error.
    static void AnySDKPayMsg(const std::string& text);

    // What a scene's frame shows, each once: the verification's answer (shown with its confirm,
    // which then only closes it) and the cause of the device's outcome for the scene's tip.
    [[nodiscard]] static std::optional<std::string> TakeVerificationAnswer();
    [[nodiscard]] static std::optional<std::string> TakePayOutcome();

    // Sends the verifications whose time has come; `deltaTime` in seconds.
    static void Update(float deltaTime);
    // Purchases waiting for their verification.
    static size_t PendingCount();
    // Reads the purchases a previous run left unverified (sent again at once).
    static void LoadPending();

    // The preferences the pending purchases are kept in (the lobby's player preferences).
    static void SetPreferences(IAccountPreferences* preferences);
    // The dice game's dialog for a failed payment, set while its scene runs.
    using DicePayError = void (*)(const std::string& text);
    static void SetDicePayError(DicePayError show);
    [[nodiscard]] static bool HasDicePayError();
};
