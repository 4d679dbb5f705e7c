#pragma once
// Small values kept encrypted in the player preferences. Each entry keeps the caller's key as
// its preference name and stores Base64 of the AES encryption of the value's text under a
// 16-byte key derived from that name, so entries written by earlier versions of the game read
// back unchanged. Numbers are stored as their text.
//
// The preference name is only ever data of the one preferences store (an account name may be
// part of it); it never names a file. Failures (an empty name, a stored text that does not
// decrypt, a number that does not parse) log one error and answer false.

#include "base/Utilities/Expected.h"

#include <cstdint>
#include <string>

class SaveDate
{
public:
    [[nodiscard]] static bool SetString(const std::string& key, const std::string& value);
    [[nodiscard]] static bool SetInt(const std::string& key, int32_t value);
    [[nodiscard]] static bool SetFloat(const std::string& key, float value);
    // The decrypted text; the empty text for a missing preference.
    [[nodiscard]] static bool GetString(const std::string& key, std::string& value);
    [[nodiscard]] static bool GetInt(const std::string& key, int32_t& value);
    [[nodiscard]] static bool GetFloat(const std::string& key, float& value);
    // The preference exists and its decrypted text is not empty.
    [[nodiscard]] static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Every preference of the application, the plain ones of other parts of the game too.
    static void DeleteAll();

    // The 16 key bytes of a preference name: the name's UTF-8 bytes other than '.', read from
    // its beginning and again from the start as often as needed to gather 16. False for a
    // name without any byte other than '.'.
    [[nodiscard]] static bool CalculateKey(const std::string& key, std::string& result);
    // The text of a stored value of the preference `key`: the empty text for an empty one;
    // the fault (nothing logged) for a name without a key or a value that is not Base64 or does
    // not decrypt under the name's key.
    static Expected<std::string> DecodeValue(const std::string& key, const std::string& stored);
    // Numbers as stored: a decimal integer, or a float's text (also "NaN", "Infinity" and
    // "-Infinity"); the whole text must be the number.
    [[nodiscard]] static bool ParseInt(const std::string& text, int32_t& value);
    [[nodiscard]] static bool ParseFloat(const std::string& text, float& value);
    // The text a float is stored as: up to seven significant digits, the shortest form
    // ("0.1", "1.5", "1E-05", "1.234568E+08", "Infinity", "NaN").
    static std::string FloatToText(float value);
};
