#pragma once
// The game-server frame and its codec.
//
// Every message between the client and a game server is one frame: a 12-byte header of
// three little-endian int32 (total length including the header, MainID, AssistantID)
// followed by the payload, UTF-8 text that is AES-encrypted when payload encryption is
// on. The client writes 25355 into AssistantID of every frame it sends.

#include "base/Utilities/Expected.h"
#include "game/Net/ByteArray.h"

#include <cstdint>
#include <string>

namespace SocketClass
{
// The header on the wire, in this order; the codec uses it for its size.
struct ServerPackHead
{
    int32_t h_DataLength;
    int32_t h_MainID;
    int32_t h_AssistantID;
};
static_assert(sizeof(ServerPackHead) == 12, "the frame header is 12 bytes on the wire");

// A decoded incoming frame. Data is null when encryption is on and the payload is empty.
struct MessageStruct
{
    int32_t MainID = 0;
    int32_t AssistantID = 0;
    NullableBytes Data;
};

// The logging switch (`debugLog`) shared by the codec and every connection. Log and LogError
// write "SocketDebug == " and the text, only while the switch is on. The switch is the running
// network layer's (GameNetState): each run starts with it on; outside a run it reads as on and a
// change is not kept. Any thread.
class Socketdebug
{
public:
    static void SetDebugLog(bool on);
    [[nodiscard]] static bool GetDebugLog();
    static void Log(const std::string& str);
    static void LogError(const std::string& str);
};

class SocketCalculate : public Socketdebug
{
public:
    static constexpr int32_t kHeaderLength = static_cast<int32_t>(sizeof(ServerPackHead));
    // Written into h_AssistantID of every client frame, whatever the caller passes.
    static constexpr int32_t kClientAssistantID = 25355;

    // The one payload-encryption switch for both directions (the game's server
    // configuration sets it when it is read); the running network layer's, on at the start of
    // each run. Outside a run it reads as on and a change is not kept. Any thread.
    static void SetPayloadEncryption(bool on);
    [[nodiscard]] static bool GetPayloadEncryption();
    // The payload AES key, the setting "net.payload_key". Never log it.
    static std::string PayloadKey();

    // Builds an outgoing frame with the current switch and key. A null payload gives a
    // 12-byte header-only frame that is never encrypted; an empty payload is encrypted to
    // one block of padding. Answers false (logged) when the payload cannot be encrypted.
    [[nodiscard]] static bool PackageMyMessage(int32_t mainid, int32_t assistantid, const NullableBytes& data,
                                               ByteArray& frame);
    // The same with an explicit switch and key (the fake server speaks both modes); the frame, or
    // why it cannot be built.
    static Expected<ByteArray> PackageMyMessage(int32_t mainid, const NullableBytes& data, bool encrypt,
                                                const std::string& key);

    // Decodes one complete frame with the current switch and key. A frame whose length
    // field disagrees with its size or a payload that does not decrypt is a failure naming
    // the frame ("game-server frame (MainID M, N bytes): why"): the caller logs it and drops
    // the frame. A payload's ill-formed UTF-8 bytes arrive as U+FFFD each.
    static Expected<MessageStruct> UnzipMyMessage(const ByteArray& byteMessage);
    // The same with an explicit switch and key; the message, or why the frame is dropped.
    static Expected<MessageStruct> UnzipMyMessage(const uint8_t* byteMessage, size_t length, bool decrypt,
                                                  const std::string& key);

    // Byte helpers of the codec.
    static ByteArray ConnectBytes(const ByteArray& dataA, const NullableBytes& dataB);
    static ByteArray intToByte(int32_t i);
    // Little-endian value of the first four bytes; answers 0 (logged) for fewer bytes.
    static int32_t byteToInt(const ByteArray& b);
    static ByteArray String2Byte(const std::string& str) { return ByteArray(str.begin(), str.end()); }
    static std::string Byte2String(const ByteArray& b) { return std::string(b.begin(), b.end()); }
    // Copies the first `length` elements; false (logged) when either array is too short.
    [[nodiscard]] static bool Copy(const ByteArray& sourceArray, ByteArray& destinationArray, int32_t length);
    // Copies source[sourceIndex ..) to destination[destinationIndex ..); nothing for a length of 0.
    // A range outside either array (or a negative index or length) copies nothing and is an error
    // (false, logged).
    [[nodiscard]] static bool Copy(const ByteArray& sourceArray, int32_t sourceIndex,
                                   ByteArray& destinationArray, int32_t destinationIndex, int32_t length);
    static void ClearAllArray(ByteArray& array);
    // Copies sou[0 .. length) to des[start ..); nothing when length <= 0; an index outside
    // either array is an error (false, logged).
    [[nodiscard]] static bool MemCpy(ByteArray& des, const ByteArray& sou, int32_t start, int32_t length);
    // Copies sou[start2 .. start2 + length) to des[start1 ..); does nothing when length <= 0
    // or either array is too short.
    static void MemCpy(ByteArray& des, const ByteArray& sou, int32_t start1, int32_t start2, int32_t length);
};

// Little-endian int32 at `bytes` (4 bytes must be readable).
inline int32_t ReadInt32LE(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}

inline void WriteInt32LE(uint8_t* bytes, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(bits);
    bytes[1] = static_cast<uint8_t>(bits >> 8);
    bytes[2] = static_cast<uint8_t>(bits >> 16);
    bytes[3] = static_cast<uint8_t>(bits >> 24);
}
} // namespace SocketClass
