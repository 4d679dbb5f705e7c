// Web-service replies as they arrive over HTTP: byte 0 picks the operation whose reply is
// expected (bit 0: GetData or ThirdPayOrder), the rest is the reply body, read with the header
// it may carry back. The service's
// request reader, the device shell's start-up answer reader and the decrypted server-list
// reader run over the same bytes.

#include "fuzz/FuzzTarget.h"
#include "game/Net/SoapEnvelope.h"
#include "game/Net/SocketWork.h"
#include "game/Net/StartupAnswer.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const char* operation = (input.Take<uint8_t>() & 1) ? "ThirdPayOrder" : "GetData";
    const std::string body(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    const std::string namespaceUrl = "http://tempuri.org/";
    const Expected<WebService::SoapReply> reply =
        WebService::ParseSoapResponse(body, namespaceUrl, operation);
    if (reply && reply->header)
    {
        // Every attribute read back may be written again.
        for (const auto& attribute : reply->header->AnyAttr)
            if (!WebService::IsHeaderAttributeName(attribute.first))
                __builtin_trap();
    }
    const Expected<WebService::SoapRequestView> request = WebService::ParseSoapRequest(body, namespaceUrl);
    if (!request && request.Error().empty())
        __builtin_trap(); // a refusal always says why
    const Expected<StartupAnswer> answer = ParseStartupAnswer(body);
    if (!answer && answer.Error().empty())
        __builtin_trap(); // a refusal always says why
    const Expected<ServerListReply> servers = ReadServerListReply(body);
    if (!servers && servers.Error().empty())
        __builtin_trap(); // a refusal always says why
    return 0;
}
