// Encrypted preference values as the preference store hands them back (written by this game,
// an earlier version or anything else): the name's key, Base64, AES and the numbers inside.
// Input: one byte giving the name's length (modulo 48), the name, then the stored text.

#include "fuzz/FuzzTarget.h"
#include "game/Framework/SaveDate.h"
#include "game/Net/PayloadCiphers.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 48, size - 1);
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::string stored(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);
    const Expected<std::string> decoded = SaveDate::DecodeValue(name, stored);
    if (!decoded)
        return 0;
    const std::string& text = *decoded;
    int32_t number = 0;
    float ratio = 0.0f;
    (void)SaveDate::ParseInt(text, number);
    (void)SaveDate::ParseFloat(text, ratio);
    // What decodes writes back to a value that decodes to the same text.
    if (text.empty())
        return 0;
    std::string key;
    if (!SaveDate::CalculateKey(name, key))
        __builtin_trap();
    const Expected<std::string> again = AES::EncryptBase64(text, key);
    if (!again)
        __builtin_trap();
    const Expected<std::string> back = SaveDate::DecodeValue(name, *again);
    if (!back || *back != text)
        __builtin_trap();
    return 0;
}
