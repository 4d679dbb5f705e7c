#pragma once
// SOAP 1.1 messages of the game's web service, document/literal wrapped: one request
// element named after the operation holding one child per parameter, a signed header
// "MySoapHeader" with its "Sign" (in both directions), and a reply element
// "<operation>Response" holding "<operation>Result". Both sides of the exchange use these:
// the client and the tests' fake service.

#include "base/Utilities/Expected.h"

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
[[nodiscard]] bool IsHeaderAttributeName(const std::string& name);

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

// Reads a request envelope (the fake service's side). A failure says why when the bytes are
// not a SOAP 1.1 envelope with one body element in `namespaceUrl`.
Expected<SoapRequestView> ParseSoapRequest(const std::string& body, const std::string& namespaceUrl);

struct SoapReply
{
    // The text of "<operation>Result" (empty for an empty element).
    std::string result;
    // The reply's "MySoapHeader"; none when it carries none. Its attributes keep the names
    // IsHeaderAttributeName accepts.
    std::optional<MySoapHeader> header;
};

// Reads a reply envelope from outside bytes. A failure says why: a fault (its code and string), a
// body of another operation, a missing result element, or bytes that are not a SOAP envelope.
Expected<SoapReply> ParseSoapResponse(const std::string& body, const std::string& namespaceUrl,
                                      const std::string& operation);
} // namespace WebService
