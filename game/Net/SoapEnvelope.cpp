#include "game/Net/SoapEnvelope.h"

#include "game/Net/Utf8Text.h"

#include <pugixml.hpp>

#include <cstring>
#include <sstream>

namespace WebService
{
namespace
{
constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

std::string Write(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    // A carriage return in a text is written as its character reference: a reader turns a
    // raw one into a line feed. Without indentation nothing else of the envelope holds one,
    // and attribute values have theirs escaped already.
    std::string written;
    for (const char c : out.str())
    {
        if (c == '\r')
            written += "&#13;";
        else
            written += c;
    }
    return written;
}

pugi::xml_node StartEnvelope(pugi::xml_document& document)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = document.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = kEnvelopeNamespace;
    return envelope;
}

// The local part of a qualified name.
const char* LocalName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// The namespace URI a node's prefix is bound to, found on it or its ancestors.
std::string NamespaceOf(const pugi::xml_node& node)
{
    const std::string name = node.name();
    const size_t colon = name.find(':');
    const std::string attribute = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    for (pugi::xml_node n = node; n; n = n.parent())
    {
        if (pugi::xml_attribute a = n.attribute(attribute.c_str()))
            return a.value();
    }
    return std::string();
}

bool Is(const pugi::xml_node& node, const char* local, const std::string& namespaceUrl)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node), local) == 0 &&
           NamespaceOf(node) == namespaceUrl;
}

pugi::xml_node ChildElement(const pugi::xml_node& parent, const char* local, const std::string& namespaceUrl)
{
    for (pugi::xml_node child : parent.children())
    {
        if (Is(child, local, namespaceUrl))
            return child;
    }
    return pugi::xml_node();
}

pugi::xml_node FirstElement(const pugi::xml_node& parent)
{
    for (pugi::xml_node child : parent.children())
    {
        if (child.type() == pugi::node_element)
            return child;
    }
    return pugi::xml_node();
}

// Loads an envelope and finds its body. Entity declarations are not expanded by the parser,
// so an outside document cannot grow or reach files. A text of blanks alone is a value (a
// parameter or a result of spaces) and is kept.
Status OpenBody(const std::string& body, pugi::xml_document& document, pugi::xml_node& soapBody)
{
    const pugi::xml_parse_result parsed = document.load_buffer(
        body.data(), body.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!parsed)
    {
        return Failure(std::string("reply is not XML: ") + parsed.description());
    }
    pugi::xml_node envelope = FirstElement(document);
    if (!Is(envelope, "Envelope", kEnvelopeNamespace))
    {
        return Failure("reply is not a SOAP 1.1 envelope");
    }
    soapBody = ChildElement(envelope, "Body", kEnvelopeNamespace);
    if (!soapBody)
    {
        return Failure("SOAP envelope without a body");
    }
    return Done{};
}

void AppendHeader(pugi::xml_node envelope, const std::string& namespaceUrl, const MySoapHeader& header)
{
    pugi::xml_node element = envelope.append_child("soap:Header").append_child("MySoapHeader");
    element.append_attribute("xmlns") = namespaceUrl.c_str();
    for (const auto& [name, value] : header.AnyAttr)
        element.append_attribute(name.c_str()) = value.c_str();
    element.append_child("Sign").text() = header.Sign.c_str();
}

// The envelope's "MySoapHeader", when it has one.
std::optional<MySoapHeader> ReadHeader(const pugi::xml_node& envelope, const std::string& namespaceUrl)
{
    pugi::xml_node element =
        ChildElement(ChildElement(envelope, "Header", kEnvelopeNamespace), "MySoapHeader", namespaceUrl);
    if (!element)
        return std::nullopt;
    MySoapHeader header;
    header.Sign = ChildElement(element, "Sign", namespaceUrl).text().get();
    for (pugi::xml_attribute attribute : element.attributes())
    {
        if (IsHeaderAttributeName(attribute.name()))
            header.AnyAttr.emplace_back(attribute.name(), attribute.value());
    }
    return header;
}
} // namespace

bool IsHeaderAttributeName(const std::string& name)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0]))
        return false;
    for (char c : name)
    {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    // Names starting with "xml" in any case are reserved (xmlns among them).
    return !(name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' &&
             (name[2] | 0x20) == 'l');
}

std::string BuildSoapRequest(const std::string& namespaceUrl, const std::string& operation,
                             const SoapParameters& parameters, const std::optional<MySoapHeader>& header)
{
    pugi::xml_document document;
    pugi::xml_node envelope = StartEnvelope(document);
    if (header)
        AppendHeader(envelope, namespaceUrl, *header);
    pugi::xml_node call = envelope.append_child("soap:Body").append_child(operation.c_str());
    call.append_attribute("xmlns") = namespaceUrl.c_str();
    for (const auto& [name, value] : parameters)
        call.append_child(name.c_str()).text() = value.c_str();
    return Write(document);
}

std::string BuildSoapResponse(const std::string& namespaceUrl, const std::string& operation,
                              const std::string& result, const std::optional<MySoapHeader>& header)
{
    pugi::xml_document document;
    pugi::xml_node envelope = StartEnvelope(document);
    if (header)
        AppendHeader(envelope, namespaceUrl, *header);
    pugi::xml_node reply = envelope.append_child("soap:Body").append_child((operation + "Response").c_str());
    reply.append_attribute("xmlns") = namespaceUrl.c_str();
    reply.append_child((operation + "Result").c_str()).text() = result.c_str();
    return Write(document);
}

std::string BuildSoapFault(const std::string& faultCode, const std::string& faultString)
{
    pugi::xml_document document;
    pugi::xml_node envelope = StartEnvelope(document);
    pugi::xml_node fault = envelope.append_child("soap:Body").append_child("soap:Fault");
    fault.append_child("faultcode").text() = faultCode.c_str();
    fault.append_child("faultstring").text() = faultString.c_str();
    return Write(document);
}

Expected<SoapRequestView> ParseSoapRequest(const std::string& body, const std::string& namespaceUrl)
{
    pugi::xml_document document;
    pugi::xml_node soapBody;
    if (Status opened = OpenBody(body, document, soapBody); !opened)
        return Failure(opened.Error());
    pugi::xml_node call = FirstElement(soapBody);
    if (!call || NamespaceOf(call) != namespaceUrl)
        return Failure("request body element is missing or not in the service namespace");
    SoapRequestView request;
    request.operation = LocalName(call);
    for (pugi::xml_node parameter : call.children())
    {
        if (parameter.type() == pugi::node_element)
            request.parameters.emplace_back(LocalName(parameter), parameter.text().get());
    }
    request.header = ReadHeader(FirstElement(document), namespaceUrl);
    return request;
}

Expected<SoapReply> ParseSoapResponse(const std::string& body, const std::string& namespaceUrl,
                                      const std::string& operation)
{
    pugi::xml_document document;
    pugi::xml_node soapBody;
    if (Status opened = OpenBody(body, document, soapBody); !opened)
        return Failure(opened.Error());
    if (pugi::xml_node fault = ChildElement(soapBody, "Fault", kEnvelopeNamespace))
        return Failure(std::string("SOAP fault ") + fault.child("faultcode").text().get() + ": " +
                       fault.child("faultstring").text().get());
    pugi::xml_node reply = ChildElement(soapBody, (operation + "Response").c_str(), namespaceUrl);
    if (!reply)
        return Failure("reply body is not " + operation + "Response");
    pugi::xml_node resultNode = ChildElement(reply, (operation + "Result").c_str(), namespaceUrl);
    if (!resultNode)
        return Failure("reply without " + operation + "Result");
    SoapReply parsed;
    // A byte that is not UTF-8 in the service's text stands as U+FFFD, as in a game server's
    // payload: the JSON it carries is still read, and its message still shown.
    const char* result = resultNode.text().get();
    parsed.result = Utf8Text::Sanitize(reinterpret_cast<const uint8_t*>(result), std::strlen(result));
    parsed.header = ReadHeader(FirstElement(document), namespaceUrl);
    return parsed;
}
} // namespace WebService
