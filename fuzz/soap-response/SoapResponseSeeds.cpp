// Replies, faults and requests written by the envelope writers themselves.

#include "fuzz/FuzzTarget.h"
#include "game/Net/SoapEnvelope.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::string ns = "http://tempuri.org/";
    const auto add = [&seeds](const std::string& name, uint8_t selector, const std::string& body)
    {
        std::vector<uint8_t> bytes{selector};
        bytes.insert(bytes.end(), body.begin(), body.end());
        seeds.Add(name, std::move(bytes));
    };
    add("getdata-reply", 0, WebService::BuildSoapResponse(ns, "GetData", "QUJDREVGR0g="));
    add("payorder-reply", 1, WebService::BuildSoapResponse(ns, "ThirdPayOrder", "ORDER-1 <&>"));
    add("reply-with-header", 0,
        WebService::BuildSoapResponse(ns, "GetData", "x",
                                      WebService::MySoapHeader{"0A1B", {{"Id", "1"}, {"actor", "a&b"}}}));
    add("fault", 0, WebService::BuildSoapFault("soap:Server", "failed"));
    add("server-list", 0, R"({"Code":"200","Msg":"10.0.0.1:8000,10.0.0.2,:9","Value":"","Data":""})");
    add("startup-answer", 0, R"({"UniqueSerial":"abc","ServerName":"test","AnySDK":"3"})");
    add("request", 1,
        WebService::BuildSoapRequest(ns, "ChinaMobilePay", {{"pid", "p"}, {"userID", "1"}, {"type", "3"}},
                                     WebService::MySoapHeader{"ABCD", {}}));
}
