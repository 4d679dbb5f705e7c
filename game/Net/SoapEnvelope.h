#pragma once
// SOAP 1.1 messages of the game's web service, document/literal wrapped: one request
// element named after the operation holding one child per parameter, a signed header
// "MySoapHeader" with its "Sign", and a reply element "<operation>Response" holding
// "<operation>Result". Both sides of the exchange use these: the client and the tests'
// fake service.

#include <string>
#include <utility>
#include <vector>

namespace WebService
{
// Parameter name and its text (integers as decimal text), in parameter order.
using SoapParameters = std::vector<std::pair<std::string, std::string>>;

// The request envelope. Every text is XML-escaped, so a parameter can never add elements.
std::string BuildSoapRequest(const std::string& namespaceUrl, const std::string& operation,
                             const SoapParameters& parameters, const std::string& sign);

// The reply envelope the service answers with (used by the fake service).
std::string BuildSoapResponse(const std::string& namespaceUrl, const std::string& operation,
                              const std::string& result);

// A SOAP 1.1 fault envelope.
std::string BuildSoapFault(const std::string& faultCode, const std::string& faultString);

struct SoapRequestView
{
    std::string operation;
    std::string sign;
    SoapParameters parameters;
};

// Reads a request envelope (the fake service's side). False with `error` when the bytes are
// not a SOAP 1.1 envelope with one body element in `namespaceUrl`.
bool ParseSoapRequest(const std::string& body, const std::string& namespaceUrl, SoapRequestView& request,
                      std::string& error);

// Reads a reply envelope from outside bytes. True with the text of "<operation>Result"; false
// with `error` for a fault (its code and string), a body of another operation, or bytes that
// are not a SOAP envelope. A missing result element is an error, an empty one an empty text.
bool ParseSoapResponse(const std::string& body, const std::string& namespaceUrl, const std::string& operation,
                       std::string& result, std::string& error);
} // namespace WebService
