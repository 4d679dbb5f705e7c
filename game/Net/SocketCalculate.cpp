#include "game/Net/SocketCalculate.h"

#include "game/Net/NetState.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/Utf8Text.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace SocketClass
{
namespace
{
// The socket threads read the switches too: the layer's clean-up joins every connection's
// threads before the state goes. Outside a run a switch reads as on and a change is not kept.
using NetSwitch = std::atomic<bool> GameNetState::*;

void SetSwitch(NetSwitch member, bool on)
{
    if (GameNetState* state = GetNetState())
        (state->*member).store(on, std::memory_order_relaxed);
}

bool ReadSwitch(NetSwitch member)
{
    const GameNetState* state = GetNetState();
    return state == nullptr || (state->*member).load(std::memory_order_relaxed);
}
} // namespace

void Socketdebug::SetDebugLog(bool on)
{
    SetSwitch(&GameNetState::m_DebugLog, on);
}

bool Socketdebug::GetDebugLog()
{
    return ReadSwitch(&GameNetState::m_DebugLog);
}

void SocketCalculate::SetPayloadEncryption(bool on)
{
    SetSwitch(&GameNetState::m_PayloadEncryption, on);
}

bool SocketCalculate::GetPayloadEncryption()
{
    return ReadSwitch(&GameNetState::m_PayloadEncryption);
}

void Socketdebug::Log(const std::string& str)
{
    if (GetDebugLog())
        LogString("SocketDebug == " + str);
}

void Socketdebug::LogError(const std::string& str)
{
    if (GetDebugLog())
        ErrorString("SocketDebug == " + str);
}

std::string SocketCalculate::PayloadKey()
{
    return AES::KeySetting("net.payload_key", "q8#zv2!mk6@x=t3w");
}

bool SocketCalculate::PackageMyMessage(int32_t mainid, int32_t assistantid, const NullableBytes& data,
                                       ByteArray& frame)
{
    (void)assistantid; // the client always sends kClientAssistantID
    const bool encrypt = GetPayloadEncryption();
    if (data && encrypt && GetDebugLog())
        LogString(FormatString("加密数据 %d", mainid));
    Expected<ByteArray> built =
        PackageMyMessage(mainid, data, encrypt, encrypt ? PayloadKey() : std::string());
    if (!built)
    {
        ErrorString(
            FormatString("Game-server frame with MainID %d not built: %s", mainid, built.Error().c_str()));
        return false;
    }
    frame = std::move(*built);
    return true;
}

Expected<ByteArray> SocketCalculate::PackageMyMessage(int32_t mainid, const NullableBytes& data, bool encrypt,
                                                      const std::string& key)
{
    const ByteArray* payload = data ? &*data : nullptr;
    ByteArray encrypted;
    if (payload != nullptr && encrypt)
    {
        Expected<ByteArray> sealed = AES::Encrypt(*payload, key);
        if (!sealed)
            return Failure(sealed.Error());
        encrypted = std::move(*sealed);
        payload = &encrypted;
    }
    const size_t payloadLength = payload != nullptr ? payload->size() : 0;
    if (payloadLength > static_cast<size_t>(INT32_MAX - kHeaderLength))
        return Failure("payload too long for a frame");
    ByteArray frame(kHeaderLength + payloadLength);
    WriteInt32LE(frame.data(), static_cast<int32_t>(frame.size()));
    WriteInt32LE(frame.data() + 4, mainid);
    WriteInt32LE(frame.data() + 8, kClientAssistantID);
    if (payloadLength > 0)
        std::memcpy(frame.data() + kHeaderLength, payload->data(), payloadLength);
    return frame;
}

Expected<MessageStruct> SocketCalculate::UnzipMyMessage(const ByteArray& byteMessage)
{
    const bool decrypt = GetPayloadEncryption();
    Expected<MessageStruct> decoded = UnzipMyMessage(byteMessage.data(), byteMessage.size(), decrypt,
                                                     decrypt ? PayloadKey() : std::string());
    if (decoded)
        return decoded;
    const int32_t mainId = byteMessage.size() >= 8 ? ReadInt32LE(byteMessage.data() + 4) : 0;
    return Failure(FormatString("game-server frame (MainID %d, %zu bytes): %s", mainId, byteMessage.size(),
                                decoded.Error().c_str()));
}

Expected<MessageStruct> SocketCalculate::UnzipMyMessage(const uint8_t* byteMessage, size_t length,
                                                        bool decrypt, const std::string& key)
{
    if (length < static_cast<size_t>(kHeaderLength))
        return Failure("frame shorter than its 12-byte header");
    const int32_t len = ReadInt32LE(byteMessage);
    if (len < kHeaderLength || static_cast<size_t>(len) != length)
        return Failure("frame length field does not match the frame");

    MessageStruct decoded;
    decoded.MainID = ReadInt32LE(byteMessage + 4);
    decoded.AssistantID = ReadInt32LE(byteMessage + 8);
    if (decrypt)
    {
        Expected<NullableBytes> plain =
            AES::Decrypt(byteMessage + kHeaderLength, length - kHeaderLength, key);
        if (!plain)
            return Failure(plain.Error());
        decoded.Data = std::move(*plain);
    }
    else
        decoded.Data = ByteArray(byteMessage + kHeaderLength, byteMessage + length);
    // A payload with ill-formed UTF-8 (a nickname cut inside a character, a stray byte) is kept,
    // each ill-formed byte read as U+FFFD, so the rest of the message still arrives.
    if (decoded.Data && !Utf8Text::IsValid(decoded.Data->data(), decoded.Data->size()))
    {
        const std::string text = Utf8Text::Sanitize(decoded.Data->data(), decoded.Data->size());
        decoded.Data = ByteArray(text.begin(), text.end());
    }
    return decoded;
}

ByteArray SocketCalculate::ConnectBytes(const ByteArray& dataA, const NullableBytes& dataB)
{
    ByteArray joined(dataA);
    if (dataB)
        joined.insert(joined.end(), dataB->begin(), dataB->end());
    return joined;
}

ByteArray SocketCalculate::intToByte(int32_t i)
{
    ByteArray bytes(4);
    WriteInt32LE(bytes.data(), i);
    return bytes;
}

int32_t SocketCalculate::byteToInt(const ByteArray& b)
{
    if (b.size() < 4)
    {
        ErrorString("byteToInt needs four bytes");
        return 0;
    }
    return ReadInt32LE(b.data());
}

bool SocketCalculate::Copy(const ByteArray& sourceArray, ByteArray& destinationArray, int32_t length)
{
    if (length < 0 || static_cast<size_t>(length) > sourceArray.size() ||
        static_cast<size_t>(length) > destinationArray.size())
    {
        ErrorString("Copy: length outside the arrays");
        return false;
    }
    std::copy_n(sourceArray.begin(), length, destinationArray.begin());
    return true;
}

bool SocketCalculate::Copy(const ByteArray& sourceArray, int32_t sourceIndex, ByteArray& destinationArray,
                           int32_t destinationIndex, int32_t length)
{
    if (length == 0)
        return true;
    if (length < 0 || destinationIndex < 0 ||
        destinationArray.size() < static_cast<size_t>(destinationIndex) + static_cast<size_t>(length))
    {
        ErrorString("Copy: destination range outside the destination array");
        return false;
    }
    if (sourceIndex < 0 ||
        sourceArray.size() < static_cast<size_t>(sourceIndex) + static_cast<size_t>(length))
    {
        ErrorString("Copy: source range outside the source array");
        return false;
    }
    std::copy_n(sourceArray.begin() + sourceIndex, length, destinationArray.begin() + destinationIndex);
    return true;
}

void SocketCalculate::ClearAllArray(ByteArray& array)
{
    std::fill(array.begin(), array.end(), uint8_t{0});
}

bool SocketCalculate::MemCpy(ByteArray& des, const ByteArray& sou, int32_t start, int32_t length)
{
    if (length <= 0)
        return true;
    if (start < 0 || static_cast<size_t>(length) > sou.size() ||
        des.size() < static_cast<size_t>(start) + static_cast<size_t>(length))
    {
        ErrorString("MemCpy: index outside the arrays");
        return false;
    }
    std::copy_n(sou.begin(), length, des.begin() + start);
    return true;
}

void SocketCalculate::MemCpy(ByteArray& des, const ByteArray& sou, int32_t start1, int32_t start2,
                             int32_t length)
{
    if (length <= 0 || start1 < 0 || start2 < 0 ||
        des.size() < static_cast<size_t>(start1) + static_cast<size_t>(length) ||
        sou.size() < static_cast<size_t>(start2) + static_cast<size_t>(length))
        return;
    std::copy_n(sou.begin() + start2, length, des.begin() + start1);
}
} // namespace SocketClass
