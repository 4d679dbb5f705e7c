#pragma once
// SOAP 1.1 messages of the game's web service, document/literal wrapped: one request
// element named after the operation holding one child per parameter, a signed header
// "MySoapHeader" with its "Sign" (in both directions), and a reply element
// "<operation>Response" holding "<operation>Result". Both sides of the exchange use these:
// the client and the tests' fake service.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace WebService
{
// Parameter name and its text (integers as decimal text), in parameter order.
using SoapParameters = std::vector<std::pair<std::string, std::string>>;

// The header element "MySoapHeader" of the service namespace.
struct MySoapHeader
{
    // The request's signature.
    std::string Sign;
    // Extra attributes written on the header element (name, value); the game sets none.
    std::vector<std::pair<std::string, std::string>> AnyAttr;

    bool operator==(const MySoapHeader&) const = default;
};

// Whether `name` may be written as an attribute of the header: an XML name without a prefix
// of "xml" (so an attribute can neither break the element nor rebind its namespace).
bool IsHeaderAttributeName(const std::string& name);

// The request envelope; no header element without `header`. Every text is XML-escaped, so a
// parameter can never add elements. The header's attribute names must pass
// IsHeaderAttributeName (the caller checks them).
std::string BuildSoapRequest(const std::string& namespaceUrl, const std::string& operation,
                             const SoapParameters& parameters, const std::optional<MySoapHeader>& header);

// The reply envelope the service answers with (used by the fake service), with a header
// element when `header` is given.
std::string BuildSoapResponse(const std::string& namespaceUrl, const std::string& operation,
                              const std::string& result,
                              const std::optional<MySoapHeader>& header = std::nullopt);

// A SOAP 1.1 fault envelope.
std::string BuildSoapFault(const std::string& faultCode, const std::string& faultString);

struct SoapRequestView
{
    std::string operation;
    // The request's "MySoapHeader"; none when the envelope carries none.
    std::optional<MySoapHeader> header;
    SoapParameters parameters;
};

// Reads a request envelope (the fake service's side). False with `error` when the bytes are
// not a SOAP 1.1 envelope with one body element in `namespaceUrl`.
[[nodiscard]] bool ParseSoapRequest(const std::string& body, const std::string& namespaceUrl,
                                    SoapRequestView& request, std::string& error);

// Reads a reply envelope from outside bytes. True with the text of "<operation>Result"; false
// with `error` for a fault (its code and string), a body of another operation, or bytes that
// are not a SOAP envelope. A missing result element is an error, an empty one an empty text.
// With `header`, a "MySoapHeader" of the reply is read into it (left as it is when the reply
// carries none); its attributes keep the names IsHeaderAttributeName accepts.
[[nodiscard]] bool ParseSoapResponse(const std::string& body, const std::string& namespaceUrl,
                                     const std::string& operation, std::string& result, std::string& error,
                                     std::optional<MySoapHeader>* header = nullptr);
} // namespace WebService
