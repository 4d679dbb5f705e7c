// The single-DES signature uses OpenSSL's low-level DES functions: OpenSSL 3 moved
// single DES out of the default provider for EVP, while the low-level calls still work.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "game/Net/PayloadCiphers.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Net/Utf8Text.h"

#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace
{
constexpr size_t kAesBlockSize = 16;
constexpr size_t kDesBlockSize = 8;

const EVP_CIPHER* AesCipherForKey(size_t keyLength)
{
    switch (keyLength)
    {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// A context set up for one cipher and key, kept per thread and direction: setting up a
// context (allocating it and expanding the key) costs more than encrypting a game frame's
// few blocks, and the key rarely changes. Only the expanded key carries over from one pass
// to the next; each pass starts from a reset context.
struct PreparedAes
{
    CipherContext context;
    const EVP_CIPHER* cipher = nullptr;
    std::string key;
};
thread_local PreparedAes tPreparedAes[2];

// The thread's context for the direction, reset for a new pass with `cipher` and `key`;
// the reason when it cannot be made.
Expected<EVP_CIPHER_CTX*> PreparedContext(bool encrypt, const EVP_CIPHER* cipher, const std::string& key)
{
    PreparedAes& prepared = tPreparedAes[encrypt ? 1 : 0];
    const int direction = encrypt ? 1 : 0;
    if (prepared.context && prepared.cipher == cipher && prepared.key == key &&
        EVP_CipherInit_ex(prepared.context.get(), nullptr, nullptr, nullptr, nullptr, direction) == 1)
        return prepared.context.get();
    // The old key's bytes do not stay behind in memory the string gives up.
    OPENSSL_cleanse(prepared.key.data(), prepared.key.size());
    prepared.key.clear();
    prepared.cipher = nullptr;
    if (!prepared.context)
        prepared.context.reset(EVP_CIPHER_CTX_new());
    if (!prepared.context)
    {
        return Failure("AES context could not be created");
    }
    const uint8_t* keyBytes = reinterpret_cast<const uint8_t*>(key.data());
    if (EVP_CipherInit_ex(prepared.context.get(), cipher, nullptr, keyBytes, nullptr, direction) != 1)
    {
        return Failure("AES cipher could not be initialised");
    }
    prepared.cipher = cipher;
    prepared.key = key;
    return prepared.context.get();
}

// Runs one whole AES-ECB-PKCS7 pass. `encrypt` selects the direction.
Expected<ByteArray> RunAes(bool encrypt, const uint8_t* input, size_t inputLength, const std::string& key)
{
    const EVP_CIPHER* cipher = AesCipherForKey(key.size());
    if (cipher == nullptr)
    {
        return Failure("AES key must be 16, 24 or 32 bytes long");
    }
    if (!encrypt && inputLength % kAesBlockSize != 0)
    {
        return Failure("AES cipher text is not a whole number of 16-byte blocks");
    }
    if (inputLength > static_cast<size_t>(INT32_MAX) - kAesBlockSize)
    {
        return Failure("AES input too long");
    }
    Expected<EVP_CIPHER_CTX*> prepared = PreparedContext(encrypt, cipher, key);
    if (!prepared)
        return Failure(prepared.Error());
    EVP_CIPHER_CTX* context = *prepared;
    ByteArray output(inputLength + kAesBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(context, output.data(), &written, input, static_cast<int>(inputLength)) != 1)
        return Failure("AES cipher failed");
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context, output.data() + written, &finalWritten) != 1)
        return Failure(encrypt ? "AES cipher failed" : "AES padding is invalid");
    output.resize(static_cast<size_t>(written + finalWritten));
    return output;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Md5Hex(const std::string& input, bool upperCase)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // The crypto library refuses MD5 under a policy that allows only approved algorithms (a
    // FIPS configuration): said, and the empty text given, never a digest of nothing.
    if (EVP_Digest(input.data(), input.size(), digest, &digestLength, EVP_md5(), nullptr) != 1 ||
        digestLength != 16)
    {
        ErrorString("The MD5 digest is unavailable: the crypto library refused it");
        return std::string();
    }
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(digestLength * 2);
    for (unsigned int i = 0; i < digestLength; ++i)
    {
        text.push_back(digits[digest[i] >> 4]);
        text.push_back(digits[digest[i] & 0xF]);
    }
    return text;
}

// The DES key schedule of the signature: key and vector are the first 8 characters of
// the upper-case MD5 of the key text. False when the digest is unavailable.
[[nodiscard]] bool DesKeyFor(const std::string& sKey, DES_key_schedule& schedule, DES_cblock& iv)
{
    const std::string digest = EncryptClass::md5EncryptClass::Md5Hash(sKey);
    if (digest.size() < kDesBlockSize)
        return false;
    DES_cblock key;
    std::memcpy(key, digest.data(), kDesBlockSize);
    std::memcpy(iv, digest.data(), kDesBlockSize);
    DES_set_key_unchecked(&key, &schedule);
    return true;
}
} // namespace

Expected<ByteArray> AES::Encrypt(const ByteArray& toEncryptArray, const std::string& key)
{
    return RunAes(true, toEncryptArray.data(), toEncryptArray.size(), key);
}

Expected<NullableBytes> AES::Decrypt(const ByteArray& toEncryptArray, const std::string& key)
{
    return Decrypt(toEncryptArray.data(), toEncryptArray.size(), key);
}

Expected<NullableBytes> AES::Decrypt(const uint8_t* cipherText, size_t length, const std::string& key)
{
    if (length == 0)
        return NullableBytes();
    Expected<ByteArray> plain = RunAes(false, cipherText, length, key);
    if (!plain)
        return Failure(plain.Error());
    return NullableBytes(std::move(*plain));
}

Expected<std::string> AES::EncryptBase64(const std::string& toEncrypt, const std::string& key)
{
    Expected<ByteArray> cipherText =
        RunAes(true, reinterpret_cast<const uint8_t*>(toEncrypt.data()), toEncrypt.size(), key);
    if (!cipherText)
        return Failure(cipherText.Error());
    return CipherText::Base64Encode(cipherText->data(), cipherText->size());
}

Expected<std::string> AES::DecryptBase64(const std::string& toDecrypt, const std::string& key)
{
    if (toDecrypt.empty())
        return std::string();
    ByteArray cipherText;
    if (!CipherText::Base64Decode(toDecrypt, cipherText))
        return Failure("text is not Base64");
    Expected<NullableBytes> plain = Decrypt(cipherText, key);
    if (!plain)
        return Failure(plain.Error());
    if (!*plain || !Utf8Text::IsValid((*plain)->data(), (*plain)->size()))
        return Failure("decrypted text is not UTF-8");
    return std::string((*plain)->begin(), (*plain)->end());
}

std::string AES::KeySetting(const char* settingKey, const char* defaultKey)
{
    std::string key = Settings::GetString(settingKey, defaultKey);
    if (AesCipherForKey(key.size()) == nullptr)
        Settings::SayRefused(settingKey, "is not 16, 24 or 32 bytes long, as an AES key must be: "
                                         "nothing is encrypted or decrypted with it");
    return key;
}

std::string ToMD5::Encrypt(const std::string& strPwd)
{
    return Md5Hex(strPwd, false);
}

namespace EncryptClass
{
std::string md5EncryptClass::Md5Hash(const std::string& input)
{
    return Md5Hex(input, true);
}

std::string md5EncryptClass::Md5HashTo16(const std::string& input)
{
    const std::string digest = Md5Hash(input);
    return digest.empty() ? digest : digest.substr(8, 16);
}

std::string DESCEncryptClass::Encrypt(const std::string& Text, const std::string& sKey)
{
    DES_key_schedule schedule;
    DES_cblock iv;
    if (!DesKeyFor(sKey, schedule, iv))
        return std::string();

    // PKCS7: always 1 to 8 bytes of padding, each holding the padding length.
    const size_t padding = kDesBlockSize - Text.size() % kDesBlockSize;
    ByteArray plain(Text.begin(), Text.end());
    plain.insert(plain.end(), padding, static_cast<uint8_t>(padding));
    ByteArray cipherText(plain.size());
    DES_ncbc_encrypt(plain.data(), cipherText.data(), static_cast<long>(plain.size()), &schedule, &iv,
                     DES_ENCRYPT);

    static const char kDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(cipherText.size() * 2);
    for (uint8_t byte : cipherText)
    {
        result.push_back(kDigits[byte >> 4]);
        result.push_back(kDigits[byte & 0xF]);
    }
    return result;
}

Expected<std::string> DESCEncryptClass::Decrypt(const std::string& Text, const std::string& sKey)
{
    ByteArray cipherText;
    cipherText.reserve(Text.size() / 2);
    for (size_t i = 0; i + 1 < Text.size(); i += 2)
    {
        const int high = HexValue(Text[i]);
        const int low = HexValue(Text[i + 1]);
        if (high < 0 || low < 0)
        {
            return Failure("DES cipher text is not hexadecimal");
        }
        cipherText.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    if (cipherText.empty() || cipherText.size() % kDesBlockSize != 0)
    {
        return Failure("DES cipher text is not a whole number of 8-byte blocks");
    }
    DES_key_schedule schedule;
    DES_cblock iv;
    if (!DesKeyFor(sKey, schedule, iv))
        return Failure("the DES key's MD5 digest is unavailable");
    ByteArray plain(cipherText.size());
    DES_ncbc_encrypt(cipherText.data(), plain.data(), static_cast<long>(cipherText.size()), &schedule, &iv,
                     DES_DECRYPT);
    const uint8_t padding = plain.back();
    if (padding < 1 || padding > kDesBlockSize)
    {
        return Failure("DES padding is invalid");
    }
    for (size_t i = plain.size() - padding; i < plain.size(); ++i)
    {
        if (plain[i] != padding)
        {
            return Failure("DES padding is invalid");
        }
    }
    plain.resize(plain.size() - padding);
    if (!Utf8Text::IsValid(plain.data(), plain.size()))
    {
        return Failure("DES plain text is not UTF-8");
    }
    return std::string(plain.begin(), plain.end());
}
} // namespace EncryptClass

namespace CipherText
{
std::string Base64Encode(const uint8_t* data, size_t length)
{
    if (length == 0)
        return std::string();
    // EVP_EncodeBlock writes no line breaks, and a terminating zero after the text.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(length));
    text.resize(static_cast<size_t>(written));
    return text;
}

bool Base64Decode(const std::string& text, ByteArray& result)
{
    result.clear();
    if (text.size() % 4 != 0)
        return false;
    if (text.empty())
        return true;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '=')
        {
            // '=' only in the last two places, and nothing but '=' after the first one.
            if (i < text.size() - 2)
                return false;
            ++padding;
            continue;
        }
        if (padding > 0)
            return false;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/')
            return false;
    }
    result.resize(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(result.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<size_t>(written) != result.size())
    {
        result.clear();
        return false;
    }
    result.resize(result.size() - padding);
    return true;
}

} // namespace CipherText
