#include "game/Net/ComClass.h"

#include "game/Net/NetState.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/Utf8Text.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>

#include <fstream>
#include <set>

ZEMRA_STATE_FIELD(ComClass, ads, GetNetState())

std::string ComClass::ByteToString(const ByteArray& byteArray)
{
    return Utf8Text::Sanitize(byteArray.data(), byteArray.size());
}

std::optional<std::string> ComClass::ConventNumStr(const std::string& originalStr)
{
    std::string joined;
    for (char c : originalStr)
    {
        if (c != ',')
            joined.push_back(c);
    }
    if (joined.empty())
        return std::nullopt;
    return joined;
}

std::string ComClass::ConventCommaStr(const std::string& originalStr)
{
    if (originalStr.size() <= 3)
        return originalStr;
    const size_t firstGroup = originalStr.size() % 3 == 0 ? 3 : originalStr.size() % 3;
    std::string grouped = originalStr.substr(0, firstGroup);
    for (size_t i = firstGroup; i < originalStr.size(); i += 3)
    {
        grouped.push_back(',');
        grouped.append(originalStr, i, 3);
    }
    return grouped;
}

namespace
{
// The kernel's operational state of an interface: "up", "down", "unknown" (the
// loopback device reports "unknown"), ...
std::string OperationalState(const char* name)
{
    std::ifstream file(std::string("/sys/class/net/") + name + "/operstate");
    std::string state;
    std::getline(file, state);
    return state;
}
} // namespace

std::string ComClass::GetMac()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::string();
    std::string result;
    std::set<std::string> seen;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        // One AF_PACKET entry per interface, in the kernel's interface order.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            !seen.insert(entry->ifa_name).second)
            continue;
        if (OperationalState(entry->ifa_name) != "up")
            continue;
        const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < link->sll_halen; ++i)
        {
            if (i > 0)
                result.push_back(':');
            result.push_back(kDigits[link->sll_addr[i] >> 4]);
            result.push_back(kDigits[link->sll_addr[i] & 0xF]);
        }
        break;
    }
    freeifaddrs(list);
    return result;
}

ByteArray ComClass::ConnectBytes(const ByteArray& dataA, const NullableBytes& dataB)
{
    return SocketClass::SocketCalculate::ConnectBytes(dataA, dataB);
}

ByteArray ComClass::intToByte(int32_t i)
{
    return SocketClass::SocketCalculate::intToByte(i);
}

int32_t ComClass::byteToInt(const ByteArray& b)
{
    return SocketClass::SocketCalculate::byteToInt(b);
}

bool ComClass::MemCpy(ByteArray& des, const ByteArray& sou, int32_t start)
{
    if (start < 0 || des.size() < static_cast<size_t>(start) + sou.size())
    {
        ErrorString("MemCpy: index outside the destination array");
        return false;
    }
    std::copy(sou.begin(), sou.end(), des.begin() + start);
    return true;
}

bool ComClass::MemCpy(ByteArray& des, const ByteArray& sou, int32_t start, int32_t length,
                      const std::string& str)
{
    (void)str;
    return SocketClass::SocketCalculate::MemCpy(des, sou, start, length);
}

void ComClass::MemCpy(ByteArray& des, const ByteArray& sou, int32_t start1, int32_t start2, int32_t length)
{
    SocketClass::SocketCalculate::MemCpy(des, sou, start1, start2, length);
}

bool ComClass::Analyse(const ByteArray& byteMessage)
{
    Expected<SocketClass::MessageStruct> decoded = SocketClass::SocketCalculate::UnzipMyMessage(byteMessage);
    if (!decoded)
    {
        ErrorString("Dropped a " + decoded.Error());
        return false;
    }
    AnalyseDataStruct& frame = ads();
    frame.MainID = decoded->MainID;
    frame.AssistantID = decoded->AssistantID;
    frame.Data = std::move(decoded->Data);
    return true;
}
