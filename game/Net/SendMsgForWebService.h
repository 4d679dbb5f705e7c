#pragma once
// The game's requests to its web service. Each request builds its payload, encrypts the
// "Through" payloads with the web payload key, signs the call and runs it on a thread of
// its own; the reply text goes, as received, to the caller's callback on that thread.
//
// A failed call (no connection, time-out, error status, SOAP fault, unreadable reply) never
// invokes the reply callback: it is logged without its payload and handed to the failure
// callback when one is given. Every call carries the header computed for its own payload
// (each request has a proxy of its own), so overlapping requests never send one another's
// signature. A call whose signature cannot be made (a crypto policy refusing MD5, the digest
// of the signature's key) is not sent: logged and handed to the failure callback. The callbacks
// run on the request's thread (ThirdLogin's excepted); a caller that touches engine or UI objects
// hands the work to the main thread itself.
//
// Settings (never logged): web.payload_key (the AES key of "Through", 16 characters) and
// web.sign_key (the DES key of the header signature, 8 characters).

#include <cstdint>
#include <functional>
#include <string>

namespace WebService
{
class SendMsgForWebService
{
public:
    // The reply text of a successful call.
    using ServiceBallCall = std::function<void(const std::string&)>;
    // Why a call failed.
    using FailureCall = std::function<void(const std::string&)>;

    static std::string ThroughPsw();
    static std::string Key();

    // The one-off nonce of a payload: 16 upper-case hexadecimal digits.
    static std::string Disturb();

    // {"action":"GetServiceIp","UniqueSerial":..,"disturb":..} through GetData.
    static void GetData_ServerIp(const std::string& UniqueSerial, ServiceBallCall sbc,
                                 FailureCall failed = {});
    static void GetData(const std::string& Through, ServiceBallCall sbc, FailureCall failed = {});
    static void UserReg(const std::string& username, const std::string& nickname, const std::string& pwd,
                        const std::string& uniqueserial, ServiceBallCall sbc, FailureCall failed = {});
    static void UserReg(const std::string& Through, ServiceBallCall sbc, FailureCall failed = {});
    // Unlike the others, both callbacks of this request run on the main thread
    // (GameNet::PostToMainThread), so the login screen may touch its objects directly.
    static void ThirdLogin(const std::string& Through, ServiceBallCall sbc, FailureCall failed = {});
    static void ThirdPayOrder(const std::string& Through, ServiceBallCall sbc, FailureCall failed = {});
    // With no reply callback nothing is sent. Answers "执行成功" once the request has started.
    static std::string SendPayAndroid(const std::string& Product_Id, const std::string& userID,
                                      const std::string& userName, int spdata, ServiceBallCall action,
                                      const std::string& uniqueSerial, FailureCall failed = {});
    // A store purchase's order: logs ServerInfo::str_platformID(), then AppleOrder with
    // `scoreIDType` (the scenes' GameClass::str_ScoreIDType) as the purchase type. A type that is
    // not a decimal integer sends nothing: logged, given to `failed`, and answered with an empty
    // text; otherwise "执行成功" once the request has started.
    static std::string Sendpay(const std::string& pid, const std::string& userID, const std::string& userName,
                               const std::string& scoreIDType, ServiceBallCall sbc, FailureCall failed = {});
    // Sends ChinaMobilePay. Answers "执行成功" once the request has started.
    static std::string AppleOrder(const std::string& pid, const std::string& userID,
                                  const std::string& userName, int type, ServiceBallCall sbc,
                                  FailureCall failed = {});
    // `timeLimitMs`, when longer than web.timeout_ms, is how long this verification may wait for
    // its answer.
    static std::string ApplePay(const std::string& Orderid, const std::string& AppleKey, ServiceBallCall sbc,
                                FailureCall failed = {}, int64_t timeLimitMs = 0);
    static void GetMoneyByTpOrderNo(const std::string& Sign, ServiceBallCall sbc, FailureCall failed = {});

    // Waits until every request started so far has ended (tests and shutdown).
    static void WaitForRequests();
};
} // namespace WebService
