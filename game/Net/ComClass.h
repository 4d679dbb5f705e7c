#pragma once
// Byte and text helpers of the game client: UTF-8 conversion of received payloads,
// number-text formatting for the strongbox screens, the network hardware address sent
// with the login message, and small helpers for byte arrays and plain value types.

#include "game/Net/ByteArray.h"

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

// A decoded frame, filled by ComClass::Analyse.
struct AnalyseDataStruct
{
    int32_t MainID = 0;
    int32_t AssistantID = 0;
    NullableBytes Data;
};

class ComClass
{
public:
    // UTF-8 decoding: ill-formed bytes become U+FFFD, so the result is always UTF-8.
    static std::string ByteToString(const ByteArray& byteArray);
    static std::string TransForToUTF8(const ByteArray& data) { return ByteToString(data); }
    static ByteArray StringToByte(const std::string& str) { return ByteArray(str.begin(), str.end()); }

    // The text with every ',' removed; a text of nothing but ',' (the empty text
    // included) gives no text at all.
    static std::optional<std::string> ConventNumStr(const std::string& originalStr);
    // Groups of three characters from the right joined with ','; texts of at most three
    // characters come back unchanged. Every character counts, a sign included.
    static std::string ConventCommaStr(const std::string& originalStr);
    // The hardware address of the first interface whose operational state is up, as
    // upper-case hexadecimal pairs joined with ':'; the empty text when there is none.
    static std::string GetMac();

    static ByteArray ConnectBytes(const ByteArray& dataA, const NullableBytes& dataB);
    static ByteArray intToByte(int32_t i);
    static int32_t byteToInt(const ByteArray& b);

    // Copies all of sou to des[start ..]; false (logged) when it does not fit.
    [[nodiscard]] static bool MemCpy(ByteArray& des, const ByteArray& sou, int32_t start);
    // Copies sou[0 .. length) to des[start ..]; nothing when length <= 0; false (logged)
    // when an index falls outside either array. `str` is not used.
    [[nodiscard]] static bool MemCpy(ByteArray& des, const ByteArray& sou, int32_t start, int32_t length,
                                     const std::string& str);
    // Copies sou[start2 .. start2 + length) to des[start1 ..]; does nothing when length <= 0
    // or either array is too short.
    static void MemCpy(ByteArray& des, const ByteArray& sou, int32_t start1, int32_t start2, int32_t length);

    // Plain value types travel as their bytes (no padding surprises: trivially copyable).
    template <class T> [[nodiscard]] static bool CheckStructIsRight(const ByteArray& by)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return by.size() >= sizeof(T);
    }
    template <class T> static ByteArray StructToBytes(const T& structObj)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        ByteArray bytes(sizeof(T));
        std::memcpy(bytes.data(), &structObj, sizeof(T));
        return bytes;
    }
    // A value read from bytes[start ..]; nothing when fewer than sizeof(T) bytes remain.
    template <class T> static std::optional<T> BytesToStruct(const ByteArray& bytes, int32_t start)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (start < 0 || bytes.size() < static_cast<size_t>(start) + sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, bytes.data() + start, sizeof(T));
        return value;
    }

    // Decodes one frame as the connection does (decrypting when payload encryption is on)
    // into `ads`; a frame that does not decode is logged and leaves `ads` unchanged.
    [[nodiscard]] static bool Analyse(const ByteArray& byteMessage);
    static AnalyseDataStruct& ads();
};
