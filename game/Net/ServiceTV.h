#pragma once
// The client of the game's SOAP web service "ServiceTV": one HTTP POST per call, SOAP 1.1,
// document/literal wrapped, with the signed header "MySoapHeader". Each call carries its
// own `Sign`, so calls may overlap on one client without sharing a header.
//
// The endpoint is "http://" + the web-service address + "/ServiceTV.asmx", where the address
// is read at every call (start-up may set it after the first request). Settings:
//   web.namespace   the service namespace (an absolute URI ending in '/')
//   web.timeout_ms  the time limit of one call, connect included (milliseconds, > 0)
//   web.address     the address used until start-up sets one (host:port)
// None of them, and no header, is ever logged.

#include "game/Net/SoapEnvelope.h"

#include <string>

namespace WebService
{
// The service namespace from the setting "web.namespace".
std::string ServiceNamespace();

// The web-service address (host and port). Start-up sets it; until then the setting
// "web.address" answers. Safe to call from any thread.
std::string GetWebName();
void SetWebName(const std::string& address);
// Forgets the address start-up set (tests).
void ResetWebName();

struct SoapCallResult
{
    bool ok = false;
    // The text of "<operation>Result" when ok.
    std::string result;
    // Why the call failed: no connection, time-out, HTTP status, SOAP fault or unreadable reply.
    std::string error;
    // The HTTP status, or 0 when none arrived.
    long httpStatus = 0;
};

class ServiceTV
{
public:
    ServiceTV();
    ServiceTV(const ServiceTV&) = delete;
    ServiceTV& operator=(const ServiceTV&) = delete;

    // The endpoint a call made now goes to.
    static std::string EndpointUrl();

    // One synchronous call. Blocks the calling thread for at most the time-out.
    SoapCallResult Invoke(const std::string& operation, const SoapParameters& parameters,
                          const std::string& sign) const;

    // The operations the game calls, each a synchronous call with its own header.
    SoapCallResult GetData(const std::string& Through, const std::string& sign) const;
    SoapCallResult UserReg(const std::string& Through, const std::string& sign) const;
    SoapCallResult ThirdLogin(const std::string& Through, const std::string& sign) const;
    SoapCallResult ThirdPayOrder(const std::string& Through, const std::string& sign) const;
    SoapCallResult ChinaMobilePay(const std::string& pid, const std::string& userID,
                                  const std::string& userName, int type, const std::string& sign) const;
    SoapCallResult ApplePay(const std::string& Orderid, const std::string& AppleKey,
                            const std::string& sign) const;
    SoapCallResult GetMoneyByTpOrderNo(const std::string& tpOrderNo, const std::string& sign) const;
};
} // namespace WebService
