#pragma once
// How the screens talk to the game server: string key-value pairs become one JSON
// object, written compactly in insertion order with every character outside printable
// ASCII as an upper-case \uXXXX escape (so the payload is plain ASCII), and sent as one
// frame over the live connection.
//
// Callers write JsonEvent::getInstance().SendJsonMsg(...) for every message, so each
// message starts from an empty object. The shared object has no lock: build and send
// messages on the main thread.

#include "game/Net/ByteArray.h"
#include "game/Net/MsgID.h"

#include <string>
#include <utility>
#include <vector>

namespace SocketClass
{
class SocketClass;
}

// A JSON object whose members are all strings, kept in the order their keys were first
// set; setting a key again replaces its value in place.
class JsonStringObject
{
public:
    void Set(const std::string& key, const std::string& value);
    void Clear() { m_Members.clear(); }
    size_t Size() const { return m_Members.size(); }
    const std::vector<std::pair<std::string, std::string>>& Members() const { return m_Members; }
    // The compact JSON text (ASCII only).
    std::string ToJson() const;

private:
    std::vector<std::pair<std::string, std::string>> m_Members;
};

// Appends `text` (UTF-8) as a quoted JSON string: '"' and '\' escaped with a backslash,
// 8, 9, 10, 12, 13 as \b \t \n \f \r, every other character outside 32..126 as \u and
// four upper-case hexadecimal digits of each UTF-16 code unit. A byte that is not part
// of well-formed UTF-8 is written as \uFFFD.
void AppendJsonString(std::string& out, const std::string& text);

class JsonEvent
{
public:
    // Empties the shared object and answers the one instance. This, data() and _bytes() only
    // while the game's network runs (they stop the process otherwise, with an error).
    static JsonEvent& getInstance();

    // A header-only frame with MainID msgID.
    [[nodiscard]] static bool SendJsonMsg(int32_t msgID);
    [[nodiscard]] bool SendJsonMsg(const std::string& IDName, const std::string& ID, int32_t msgID);
    [[nodiscard]] bool SendJsonMsg(const std::string& IDName1, const std::string& IDName2,
                                   const std::string& ID1, const std::string& ID2, int32_t msgID);
    [[nodiscard]] bool SendJsonMsg(const std::string& IDName1, const std::string& IDName2,
                                   const std::string& IDName3, const std::string& ID1, const std::string& ID2,
                                   const std::string& ID3, int32_t msgID);
    // The pairs IDName[i]: ID[i] in order; an ID shorter than IDName is an error (logged)
    // after the earlier pairs were set, and nothing is sent.
    [[nodiscard]] bool SendJsonMsg(const std::vector<std::string>& IDName, const std::vector<std::string>& ID,
                                   int32_t msgID);

    // The same, by the message's name; the game's screens send through these.
    [[nodiscard]] static bool SendJsonMsg(MsgID msgID) { return SendJsonMsg(ToInt(msgID)); }
    [[nodiscard]] bool SendJsonMsg(const std::string& IDName, const std::string& ID, MsgID msgID)
    {
        return SendJsonMsg(IDName, ID, ToInt(msgID));
    }
    [[nodiscard]] bool SendJsonMsg(const std::string& IDName1, const std::string& IDName2,
                                   const std::string& ID1, const std::string& ID2, MsgID msgID)
    {
        return SendJsonMsg(IDName1, IDName2, ID1, ID2, ToInt(msgID));
    }
    [[nodiscard]] bool SendJsonMsg(const std::string& IDName1, const std::string& IDName2,
                                   const std::string& IDName3, const std::string& ID1, const std::string& ID2,
                                   const std::string& ID3, MsgID msgID)
    {
        return SendJsonMsg(IDName1, IDName2, IDName3, ID1, ID2, ID3, ToInt(msgID));
    }
    [[nodiscard]] bool SendJsonMsg(const std::vector<std::string>& IDName, const std::vector<std::string>& ID,
                                   MsgID msgID)
    {
        return SendJsonMsg(IDName, ID, ToInt(msgID));
    }

    void clear();
    void init();

    // The message being built and the UTF-8 bytes of the last payload sent.
    static JsonStringObject& data();
    static const ByteArray& _bytes();

    // The live connection, filled by the connection manager. Without one (before the
    // first connect attempt) a send is refused with a logged error.
    using LiveClientQuery = SocketClass::SocketClass* (*)();
    static void SetLiveClientQuery(LiveClientQuery query);
    [[nodiscard]] static bool HasLiveClientQuery();

private:
    // The one instance lives in the network layer's state.
    friend struct GameNetState;
    JsonEvent() = default;
    [[nodiscard]] static bool SendData(int32_t msgID);
};
