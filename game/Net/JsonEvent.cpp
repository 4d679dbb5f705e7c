#include "game/Net/JsonEvent.h"

#include "game/Net/SocketClass.h"
#include "game/Net/Utf8Text.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include "game/Net/NetState.h"

#include <cstdlib>

namespace
{
// Only code of the running game writes frames.
GameNetState& RunningNet()
{
    GameNetState* state = GetNetState();
    if (state == nullptr)
    {
        ErrorString("JsonEvent: the game's network is not running");
        std::abort();
    }
    return *state;
}

JsonEvent::LiveClientQuery CurrentLiveClientQuery()
{
    const GameNetState* state = GetNetState();
    return state != nullptr ? state->m_LiveClientQuery.load() : nullptr;
}

void AppendUnicodeEscape(std::string& out, uint32_t unit)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\u";
    out.push_back(kDigits[(unit >> 12) & 0xF]);
    out.push_back(kDigits[(unit >> 8) & 0xF]);
    out.push_back(kDigits[(unit >> 4) & 0xF]);
    out.push_back(kDigits[unit & 0xF]);
}
} // namespace

void JsonStringObject::Set(const std::string& key, const std::string& value)
{
    for (auto& member : m_Members)
    {
        if (member.first == key)
        {
            member.second = value;
            return;
        }
    }
    m_Members.emplace_back(key, value);
}

std::string JsonStringObject::ToJson() const
{
    std::string out = "{";
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        if (i > 0)
            out.push_back(',');
        AppendJsonString(out, m_Members[i].first);
        out.push_back(':');
        AppendJsonString(out, m_Members[i].second);
    }
    out.push_back('}');
    return out;
}

void AppendJsonString(std::string& out, const std::string& text)
{
    out.push_back('"');
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c < 0x80)
        {
            ++i;
            switch (c)
            {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case 8:
                out += "\\b";
                continue;
            case 9:
                out += "\\t";
                continue;
            case 10:
                out += "\\n";
                continue;
            case 12:
                out += "\\f";
                continue;
            case 13:
                out += "\\r";
                continue;
            default:
                break;
            }
            if (c >= 32 && c <= 126)
                out.push_back(static_cast<char>(c));
            else
                AppendUnicodeEscape(out, c);
            continue;
        }
        uint32_t codePoint;
        if (!Utf8Text::DecodeNext(reinterpret_cast<const uint8_t*>(text.data()), text.size(), i, codePoint))
            codePoint = 0xFFFD;
        if (codePoint >= 0x10000)
        {
            const uint32_t offset = codePoint - 0x10000;
            AppendUnicodeEscape(out, 0xD800 + (offset >> 10));
            AppendUnicodeEscape(out, 0xDC00 + (offset & 0x3FF));
        }
        else
            AppendUnicodeEscape(out, codePoint);
    }
    out.push_back('"');
}

JsonEvent& JsonEvent::getInstance()
{
    GameNetState& state = RunningNet();
    state.data.Clear();
    return state.jsonevent;
}

bool JsonEvent::SendJsonMsg(int32_t msgID)
{
    LiveClientQuery query = CurrentLiveClientQuery();
    SocketClass::SocketClass* client = query != nullptr ? query() : nullptr;
    if (client == nullptr)
    {
        ErrorString(FormatString("SendJsonMsg %d: no game-server connection was started", msgID));
        return false;
    }
    return client->SendOneceMsg(msgID, std::nullopt, 0);
}

bool JsonEvent::SendJsonMsg(const std::string& IDName, const std::string& ID, int32_t msgID)
{
    data().Set(IDName, ID);
    return SendData(msgID);
}

bool JsonEvent::SendJsonMsg(const std::string& IDName1, const std::string& IDName2, const std::string& ID1,
                            const std::string& ID2, int32_t msgID)
{
    data().Set(IDName1, ID1);
    data().Set(IDName2, ID2);
    return SendData(msgID);
}

bool JsonEvent::SendJsonMsg(const std::string& IDName1, const std::string& IDName2,
                            const std::string& IDName3, const std::string& ID1, const std::string& ID2,
                            const std::string& ID3, int32_t msgID)
{
    data().Set(IDName1, ID1);
    data().Set(IDName2, ID2);
    data().Set(IDName3, ID3);
    return SendData(msgID);
}

bool JsonEvent::SendJsonMsg(const std::vector<std::string>& IDName, const std::vector<std::string>& ID,
                            int32_t msgID)
{
    for (size_t i = 0; i < IDName.size(); ++i)
    {
        if (i >= ID.size())
        {
            ErrorString(FormatString("SendJsonMsg %d: %zu names but only %zu values; nothing sent", msgID,
                                     IDName.size(), ID.size()));
            return false;
        }
        data().Set(IDName[i], ID[i]);
    }
    return SendData(msgID);
}

bool JsonEvent::SendData(int32_t msgID)
{
    GameNetState& state = RunningNet();
    const std::string text = state.data.ToJson();
    state._bytes.assign(text.begin(), text.end());
    LiveClientQuery query = CurrentLiveClientQuery();
    SocketClass::SocketClass* client = query != nullptr ? query() : nullptr;
    if (client == nullptr)
    {
        ErrorString(FormatString("SendJsonMsg %d: no game-server connection was started", msgID));
        return false;
    }
    return client->SendOneceMsg(msgID, state._bytes, 0);
}

void JsonEvent::clear()
{
    RunningNet().data.Clear();
}

void JsonEvent::init()
{
    RunningNet().data = JsonStringObject();
}

JsonStringObject& JsonEvent::data()
{
    return RunningNet().data;
}

const ByteArray& JsonEvent::_bytes()
{
    return RunningNet()._bytes;
}

void JsonEvent::SetLiveClientQuery(LiveClientQuery query)
{
    if (GameNetState* state = GetNetState())
        state->m_LiveClientQuery.store(query);
}

bool JsonEvent::HasLiveClientQuery()
{
    return CurrentLiveClientQuery() != nullptr;
}
