#include "game/Framework/SaveDate.h"

#include "game/Net/PayloadCiphers.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{
constexpr size_t kKeyLength = 16;

zrt::String* PreferenceName(const std::string& key)
{
    return zrt::String::New(key);
}

void ReportFailure(const std::string& key, const std::string& what)
{
    ZemraEngine::Debug::LogError("SaveDate: preference \"" + key + "\": " + what);
}

// The whole text as a number.
template <class T> bool ParseWhole(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [last, status] = std::from_chars(text.data(), end, value);
    return !text.empty() && status == std::errc() && last == end;
}

// The stored text of `key`, decrypted.
bool ReadText(const std::string& key, std::string& text)
{
    const std::string stored = zrt::String::ToUTF8(ZemraEngine::PlayerPrefs::GetString(PreferenceName(key)));
    Expected<std::string> decoded = SaveDate::DecodeValue(key, stored);
    if (!decoded)
    {
        ReportFailure(key, decoded.Error());
        return false;
    }
    text = std::move(*decoded);
    return true;
}
} // namespace

Expected<std::string> SaveDate::DecodeValue(const std::string& key, const std::string& stored)
{
    if (stored.empty())
        return std::string();
    std::string cipherKey;
    if (!CalculateKey(key, cipherKey))
        return Failure("the name gives no key");
    Expected<std::string> text = AES::DecryptBase64(stored, cipherKey);
    if (!text)
        return Failure("the stored value does not decrypt (" + text.Error() + ")");
    return text;
}

bool SaveDate::ParseInt(const std::string& text, int32_t& value)
{
    return ParseWhole(text, value);
}

bool SaveDate::ParseFloat(const std::string& text, float& value)
{
    if (text == "NaN" || text == "Infinity" || text == "-Infinity")
    {
        value = text == "NaN" ? NAN : (text[0] == '-' ? -INFINITY : INFINITY);
        return true;
    }
    return ParseWhole(text, value);
}

bool SaveDate::CalculateKey(const std::string& key, std::string& result)
{
    result.clear();
    if (key.find_first_not_of('.') == std::string::npos)
        return false;
    // A name of at least 16 bytes without '.' gives its first 16; a shorter one repeats
    // itself from its beginning. Every name the game has stored values under derives the
    // same key as before; names with '.' or beyond ASCII that gave no usable key now give one.
    for (size_t i = 0; result.size() < kKeyLength; i = (i + 1) % key.size())
    {
        if (key[i] != '.')
            result.push_back(key[i]);
    }
    return true;
}

std::string SaveDate::FloatToText(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::snprintf(text, sizeof(text), "%.7G", double(value));
    return text;
}

bool SaveDate::SetString(const std::string& key, const std::string& value)
{
    std::string cipherKey;
    if (!CalculateKey(key, cipherKey))
    {
        ReportFailure(key, "the name gives no key");
        return false;
    }
    const Expected<std::string> encrypted = AES::EncryptBase64(value, cipherKey);
    if (!encrypted)
    {
        ReportFailure(key, "the value does not encrypt (" + encrypted.Error() + ")");
        return false;
    }
    ZemraEngine::PlayerPrefs::SetString(PreferenceName(key), zrt::String::New(*encrypted));
    return true;
}

bool SaveDate::SetInt(const std::string& key, int32_t value)
{
    return SetString(key, std::to_string(value));
}

bool SaveDate::SetFloat(const std::string& key, float value)
{
    return SetString(key, FloatToText(value));
}

bool SaveDate::GetString(const std::string& key, std::string& value)
{
    return ReadText(key, value);
}

bool SaveDate::GetInt(const std::string& key, int32_t& value)
{
    std::string text;
    if (!ReadText(key, text))
        return false;
    if (!ParseInt(text, value))
    {
        ReportFailure(key, "the value is not an integer");
        return false;
    }
    return true;
}

bool SaveDate::GetFloat(const std::string& key, float& value)
{
    std::string text;
    if (!ReadText(key, text))
        return false;
    if (!ParseFloat(text, value))
    {
        ReportFailure(key, "the value is not a number");
        return false;
    }
    return true;
}

bool SaveDate::HasKey(const std::string& key)
{
    if (!ZemraEngine::PlayerPrefs::HasKey(PreferenceName(key)))
        return false;
    std::string text;
    return ReadText(key, text) && !text.empty();
}

void SaveDate::DeleteKey(const std::string& key)
{
    ZemraEngine::PlayerPrefs::DeleteKey(PreferenceName(key));
}

void SaveDate::DeleteAll()
{
    ZemraEngine::PlayerPrefs::DeleteAll();
}
