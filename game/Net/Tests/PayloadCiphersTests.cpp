#include "game/Net/PayloadCiphers.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace
{
const std::string kPayloadKey = "q8#zv2!mk6@x=t3w";

ByteArray CipherBytes(const std::string& text)
{
    return ByteArray(text.begin(), text.end());
}

ByteArray FromHex(const std::string& hex)
{
    ByteArray bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(AESTest, EncryptMatchesTheStandardVectorAndPadsAWholeBlock)
{
    // The first block is the published AES-128 example; a 16-byte input gets a whole
    // block of padding after it.
    const std::string key("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16);
    const Expected<ByteArray> cipherText = AES::Encrypt(FromHex("00112233445566778899aabbccddeeff"), key);
    ASSERT_TRUE(cipherText) << cipherText.Error();
    ASSERT_EQ(cipherText->size(), 32u);
    EXPECT_EQ(ByteArray(cipherText->begin(), cipherText->begin() + 16),
              FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(AESTest, PayloadKeyKnownAnswers)
{
    EXPECT_EQ(AES::Encrypt(CipherBytes("abc"), kPayloadKey).Value(),
              FromHex("8dea9f9a31cb8731640c9a05214fad14"));
    EXPECT_EQ(AES::Encrypt(ByteArray(), kPayloadKey).Value(), FromHex("f4fc80d0820b076b786f54393b1800d5"));

    const Expected<std::string> base64 = AES::EncryptBase64("{\"Page\":\"3\"}", kPayloadKey);
    ASSERT_TRUE(base64);
    EXPECT_EQ(*base64, "HYNvJxSFZF2fG9Tq4NRjJg==");
    EXPECT_EQ(AES::DecryptBase64(*base64, kPayloadKey).Value(), "{\"Page\":\"3\"}");
}

TEST(AESTest, RoundTripAndCipherLengthForEveryPayloadLengthUpTo48)
{
    for (size_t n = 0; n <= 48; ++n)
    {
        ByteArray plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = static_cast<uint8_t>(i * 37 + n);
        const Expected<ByteArray> cipherText = AES::Encrypt(plain, kPayloadKey);
        ASSERT_TRUE(cipherText);
        EXPECT_EQ(cipherText->size(), 16 * (n / 16 + 1)) << n;
        const Expected<NullableBytes> back = AES::Decrypt(*cipherText, kPayloadKey);
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->has_value());
        EXPECT_EQ(**back, plain) << n;
    }
}

TEST(AESTest, DecryptOfEmptyIsNullAndEmptyBase64TextIsEmpty)
{
    const Expected<NullableBytes> result = AES::Decrypt(ByteArray(), kPayloadKey);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());

    // The empty text never reaches the cipher, so even a bad key passes.
    const Expected<std::string> text = AES::DecryptBase64("", "short");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "");
}

TEST(AESTest, FailuresSayWhyAndNeverShowTheKey)
{
    struct Case
    {
        const char* name;
        std::string base64;
        std::string key;
        const char* reason;
    };
    const std::string validCipher = AES::EncryptBase64("hello", kPayloadKey).Value();
    const Case cases[] = {
        {"wrong key length", validCipher, "fifteen-bytes!!", "16, 24 or 32"},
        {"not base64", "@@@@", kPayloadKey, "Base64"},
        {"base64 with a line break", validCipher.substr(0, 12) + "\n" + validCipher.substr(12), kPayloadKey,
         "Base64"},
        {"not whole blocks", "AAAAAAAAAAAAAAAAAAAAAAA=", kPayloadKey, "whole number"},
        {"bad padding (wrong key)", validCipher, "0123456789abcdef", "padding"},
    };
    for (const Case& c : cases)
    {
        const Expected<std::string> text = AES::DecryptBase64(c.base64, c.key);
        EXPECT_FALSE(text) << c.name;
        EXPECT_NE(text.Error().find(c.reason), std::string::npos) << c.name << ": " << text.Error();
        EXPECT_EQ(text.Error().find(kPayloadKey), std::string::npos) << c.name;
    }
    EXPECT_FALSE(AES::Encrypt(CipherBytes("x"), ""));
    EXPECT_TRUE(AES::Encrypt(CipherBytes("x"), std::string(24, 'k')));
    EXPECT_TRUE(AES::Encrypt(CipherBytes("x"), std::string(32, 'k')));
}

TEST(AESTest, EachCallUsesItsOwnKeyWhateverRanBefore)
{
    // Keys alternate (same length and other lengths), and a failed pass comes between
    // good ones: every answer is the one the key alone gives.
    const ByteArray abc = CipherBytes("abc");
    const ByteArray known = FromHex("8dea9f9a31cb8731640c9a05214fad14");
    for (const std::string& other :
         {std::string("0123456789abcdef"), std::string(24, 'k'), std::string(32, 'k')})
    {
        EXPECT_EQ(AES::Encrypt(abc, kPayloadKey).Value(), known);
        const Expected<ByteArray> otherCipher = AES::Encrypt(abc, other);
        ASSERT_TRUE(otherCipher);
        EXPECT_NE(*otherCipher, known) << other.size();
        EXPECT_FALSE(AES::Decrypt(known, other)) << other.size(); // bad padding
        EXPECT_EQ(AES::Decrypt(*otherCipher, other).Value(), abc);
        EXPECT_EQ(AES::Decrypt(known, kPayloadKey).Value(), abc);
    }
}

TEST(AESTest, DecryptedBytesThatAreNotUtf8AreRefused)
{
    const ByteArray cipherText = AES::Encrypt(ByteArray{0xC3, 0x28}, kPayloadKey).Value();
    const std::string base64 = CipherText::Base64Encode(cipherText.data(), cipherText.size());
    const Expected<std::string> text = AES::DecryptBase64(base64, kPayloadKey);
    EXPECT_FALSE(text);
    EXPECT_NE(text.Error().find("UTF-8"), std::string::npos);
}

TEST(Base64Test, StandardAlphabetWithPaddingAndNoLineBreaks)
{
    EXPECT_EQ(CipherText::Base64Encode(nullptr, 0), "");
    const std::string cases[][2] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xfb\xff", "+/8="}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CipherText::Base64Encode(reinterpret_cast<const uint8_t*>(c[0].data()), c[0].size()), c[1]);
        ByteArray decoded;
        ASSERT_TRUE(CipherText::Base64Decode(c[1], decoded));
        EXPECT_EQ(decoded, CipherBytes(c[0]));
    }
    const ByteArray long_(200, 0xAB);
    const std::string encoded = CipherText::Base64Encode(long_.data(), long_.size());
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(encoded.size(), 268u);

    ByteArray decoded;
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm 8", "Zm8=Zm8="})
        EXPECT_FALSE(CipherText::Base64Decode(bad, decoded)) << bad;
}

TEST(MD5Test, DigestFormsOfTheSameInput)
{
    EXPECT_EQ(ToMD5::Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ToMD5::Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(EncryptClass::md5EncryptClass::Md5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(EncryptClass::md5EncryptClass::Md5HashTo16("abc"), "3CD24FB0D6963F7D");
    for (const char* input : {"", "password", "\xe4\xb8\xad\xe6\x96\x87"})
    {
        const std::string upper = EncryptClass::md5EncryptClass::Md5Hash(input);
        std::string lowered = upper;
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(ToMD5::Encrypt(input), lowered);
        const std::string sixteen = EncryptClass::md5EncryptClass::Md5HashTo16(input);
        EXPECT_EQ(sixteen.size(), 16u);
        EXPECT_EQ(sixteen, upper.substr(8, 16));
        EXPECT_EQ(sixteen.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

// Under a crypto policy that allows only approved algorithms (here asked of the library's
// default properties; a FIPS configuration does the same) MD5 is refused: that is said, and the
// digests and the signature are empty, never a digest of nothing, a key read past its text, or a
// throw for a part of a digest that is not there.
TEST(MD5Test, ARefusedDigestIsSaidAndGivesEmptyTexts)
{
    using EncryptClass::DESCEncryptClass;
    using EncryptClass::md5EncryptClass;
    ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
    LogCapture log;
    EXPECT_EQ(ToMD5::Encrypt("password"), "");
    EXPECT_EQ(md5EncryptClass::Md5Hash("password"), "");
    EXPECT_EQ(md5EncryptClass::Md5HashTo16("password"), "");
    EXPECT_EQ(DESCEncryptClass::Encrypt("hello", "abcdefgh"), "");
    const Expected<std::string> decrypted = DESCEncryptClass::Decrypt("484B77B0D26D2D77", "abcdefgh");
    ASSERT_FALSE(decrypted.HasValue());
    EXPECT_NE(decrypted.Error().find("MD5 digest is unavailable"), std::string::npos);
    ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
    EXPECT_TRUE(log.Contains(LogModeError, "The MD5 digest is unavailable: the crypto library refused it"));
    EXPECT_EQ(log.Entries().size(), 5u); // once for each digest asked for
    EXPECT_EQ(md5EncryptClass::Md5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(DESCEncryptClassTest, SignatureKnownAnswersAndRoundTrip)
{
    using EncryptClass::DESCEncryptClass;
    // Key and vector: "E8DC4081", the first 8 digits of the upper-case MD5 of "abcdefgh".
    EXPECT_EQ(DESCEncryptClass::Encrypt("hello", "abcdefgh"), "484B77B0D26D2D77");
    EXPECT_EQ(DESCEncryptClass::Encrypt("", "abcdefgh"), "3A7A1B6A4BE1A905");

    for (const std::string& text :
         {std::string(""), std::string("8 bytes!"), std::string("\xe4\xb8\xad signed")})
    {
        const std::string signature = DESCEncryptClass::Encrypt(text, "key");
        EXPECT_EQ(signature.size() % 16, 0u);
        EXPECT_EQ(DESCEncryptClass::Decrypt(signature, "key").Value(), text);
        // An odd last digit is ignored.
        EXPECT_EQ(DESCEncryptClass::Decrypt(signature + "F", "key").Value(), text);
    }
    const struct
    {
        const char* cipherText;
        const char* key;
        const char* reason;
    } refused[] = {
        {"484B77B0D26D2D", "abcdefgh", "whole number of 8-byte blocks"},
        {"484B77B0D26D2D7G", "abcdefgh", "not hexadecimal"},
        {"484B77B0D26D2D77", "other", "padding is invalid"}, // under a wrong key
        // Blocks made by another DES-CBC encoder without padding under this class's key: the
        // last byte names a padding of 2 whose other byte is not 2.
        {"C5F30E3EFE67D19A", "abcdefgh", "padding is invalid"}, // "abcdefg" 02
        {"8442575D713C6DDA", "abcdefgh", "padding is invalid"}, // "abcdef" 03 02
    };
    for (const auto& c : refused)
    {
        const Expected<std::string> back = DESCEncryptClass::Decrypt(c.cipherText, c.key);
        EXPECT_FALSE(back) << c.cipherText;
        EXPECT_NE(back.Error().find(c.reason), std::string::npos) << back.Error();
    }
}
} // namespace
