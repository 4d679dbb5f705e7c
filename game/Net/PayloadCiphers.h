#pragma once
// The ciphers and digests of the game client: AES for the socket, web-service and
// preference payloads, MD5 digests sent in place of passwords, and the DES signature
// of the web-service header. None of them holds state; every key is given as text by
// the caller (and comes from a setting there, never from a literal at the call site).
//
// Failures (a key of the wrong length, a cipher text that is not a whole number of
// blocks, bad padding, text that is not Base64) answer the fault as the result's reason;
// nothing is logged here, so a key never reaches the log. The caller decides whether to log
// and drop. KeySetting reads a key from its setting and names a wrong-length one (the
// setting's name, never the key) where it is read. The digests are the exception: the
// crypto library may refuse MD5 (a FIPS policy); that is logged, without the text, and the
// digests and the DES cipher text are then empty.

#include "base/Utilities/Expected.h"
#include "game/Net/ByteArray.h"

#include <string>

class AES
{
public:
    // AES in ECB mode with PKCS7 padding; the key is the UTF-8 bytes of `key` and must be
    // 16, 24 or 32 bytes long. An empty input gives one block of padding.
    static Expected<ByteArray> Encrypt(const ByteArray& toEncryptArray, const std::string& key);
    // The inverse of Encrypt. An empty input gives null (not an empty array).
    static Expected<NullableBytes> Decrypt(const ByteArray& toEncryptArray, const std::string& key);
    // The same for `length` bytes at `cipherText` (a frame's payload where it lies).
    static Expected<NullableBytes> Decrypt(const uint8_t* cipherText, size_t length, const std::string& key);
    // Base64 (standard alphabet, '=' padding, no line breaks) of Encrypt(UTF-8 of the text).
    static Expected<std::string> EncryptBase64(const std::string& toEncrypt, const std::string& key);
    // The empty text for an empty input (the cipher is not touched); otherwise the text of
    // Decrypt(Base64-decoded input). Decrypted bytes that are not UTF-8 are an error.
    static Expected<std::string> DecryptBase64(const std::string& toDecrypt, const std::string& key);
    // The AES key in the setting `settingKey` (or `defaultKey`). One of a length the cipher
    // cannot take is said once, naming the setting, and given back as it is: every pass with
    // it then fails with its reason.
    static std::string KeySetting(const char* settingKey, const char* defaultKey);
};

// Kept for symmetry with the other cipher helpers; it has no operations.
class DES
{
};

class ToMD5
{
public:
    // MD5 of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string Encrypt(const std::string& strPwd);
};

namespace EncryptClass
{
class AESEncryptClass
{
public:
    static Expected<std::string> Encrypt(const std::string& toEncrypt, const std::string& key)
    {
        return AES::EncryptBase64(toEncrypt, key);
    }
    static Expected<std::string> Decrypt(const std::string& toDecrypt, const std::string& key)
    {
        return AES::DecryptBase64(toDecrypt, key);
    }
};

class md5EncryptClass
{
public:
    // MD5 of the text's bytes as 32 upper-case hexadecimal digits.
    static std::string Md5Hash(const std::string& input);
    // Characters 8 to 23 (counted from 0) of Md5Hash: 16 upper-case hexadecimal digits.
    static std::string Md5HashTo16(const std::string& input);
};

class DESCEncryptClass : public md5EncryptClass
{
public:
    // DES-CBC with PKCS7 padding; key and initialisation vector are the first 8 characters
    // of Md5Hash(sKey). The result is the cipher text as upper-case hexadecimal digits.
    static std::string Encrypt(const std::string& Text, const std::string& sKey);
    // The inverse: Text is read as pairs of hexadecimal digits (an odd last digit is
    // ignored); the plain text must be UTF-8.
    static Expected<std::string> Decrypt(const std::string& Text, const std::string& sKey);
};
} // namespace EncryptClass

namespace CipherText
{
// Base64 helpers shared with the other payload users. Decoding accepts only the
// standard alphabet with correct '=' padding and no white space.
std::string Base64Encode(const uint8_t* data, size_t length);
[[nodiscard]] bool Base64Decode(const std::string& text, ByteArray& result);
} // namespace CipherText
