#include "game/Net/PayloadCiphers.h"

#include <gtest/gtest.h>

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
    ByteArray cipherText;
    ASSERT_TRUE(AES::Encrypt(FromHex("00112233445566778899aabbccddeeff"), key, cipherText));
    ASSERT_EQ(cipherText.size(), 32u);
    EXPECT_EQ(ByteArray(cipherText.begin(), cipherText.begin() + 16),
              FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(AESTest, PayloadKeyKnownAnswers)
{
    ByteArray cipherText;
    ASSERT_TRUE(AES::Encrypt(CipherBytes("abc"), kPayloadKey, cipherText));
    EXPECT_EQ(cipherText, FromHex("8dea9f9a31cb8731640c9a05214fad14"));
    ASSERT_TRUE(AES::Encrypt(ByteArray(), kPayloadKey, cipherText));
    EXPECT_EQ(cipherText, FromHex("f4fc80d0820b076b786f54393b1800d5"));

    std::string base64;
    ASSERT_TRUE(AES::EncryptBase64("{\"Page\":\"3\"}", kPayloadKey, base64));
    EXPECT_EQ(base64, "HYNvJxSFZF2fG9Tq4NRjJg==");
    std::string text;
    ASSERT_TRUE(AES::DecryptBase64(base64, kPayloadKey, text));
    EXPECT_EQ(text, "{\"Page\":\"3\"}");
}

TEST(AESTest, RoundTripAndCipherLengthForEveryPayloadLengthUpTo48)
{
    for (size_t n = 0; n <= 48; ++n)
    {
        ByteArray plain(n);
        for (size_t i = 0; i < n; ++i)
            plain[i] = static_cast<uint8_t>(i * 37 + n);
        ByteArray cipherText;
        ASSERT_TRUE(AES::Encrypt(plain, kPayloadKey, cipherText));
        EXPECT_EQ(cipherText.size(), 16 * (n / 16 + 1)) << n;
        NullableBytes back;
        ASSERT_TRUE(AES::Decrypt(cipherText, kPayloadKey, back));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain) << n;
    }
}

TEST(AESTest, DecryptOfEmptyIsNullAndEmptyBase64TextIsEmpty)
{
    NullableBytes result = ByteArray{1};
    ASSERT_TRUE(AES::Decrypt(ByteArray(), kPayloadKey, result));
    EXPECT_FALSE(result.has_value());

    // The empty text never reaches the cipher, so even a bad key passes.
    std::string text = "x";
    EXPECT_TRUE(AES::DecryptBase64("", "short", text));
    EXPECT_EQ(text, "");
}

TEST(AESTest, FailuresAnswerFalseWithAReasonAndNeverShowTheKey)
{
    struct Case
    {
        const char* name;
        std::string base64;
        std::string key;
        const char* reason;
    };
    std::string validCipher;
    ASSERT_TRUE(AES::EncryptBase64("hello", kPayloadKey, validCipher));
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
        std::string text = "unchanged";
        std::string error;
        EXPECT_FALSE(AES::DecryptBase64(c.base64, c.key, text, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find(kPayloadKey), std::string::npos) << c.name;
    }
    ByteArray out;
    std::string error;
    EXPECT_FALSE(AES::Encrypt(CipherBytes("x"), "", out, &error));
    EXPECT_TRUE(AES::Encrypt(CipherBytes("x"), std::string(24, 'k'), out));
    EXPECT_TRUE(AES::Encrypt(CipherBytes("x"), std::string(32, 'k'), out));
}

TEST(AESTest, EachCallUsesItsOwnKeyWhateverRanBefore)
{
    // Keys alternate (same length and other lengths), and a failed pass comes between
    // good ones: every answer is the one the key alone gives.
    const ByteArray abc = CipherBytes("abc");
    const ByteArray known = FromHex("8dea9f9a31cb8731640c9a05214fad14");
    ByteArray cipherText;
    for (const std::string& other :
         {std::string("0123456789abcdef"), std::string(24, 'k'), std::string(32, 'k')})
    {
        ASSERT_TRUE(AES::Encrypt(abc, kPayloadKey, cipherText));
        EXPECT_EQ(cipherText, known);
        ByteArray otherCipher;
        ASSERT_TRUE(AES::Encrypt(abc, other, otherCipher));
        EXPECT_NE(otherCipher, known) << other.size();
        NullableBytes back;
        EXPECT_FALSE(AES::Decrypt(known, other, back)) << other.size(); // bad padding
        ASSERT_TRUE(AES::Decrypt(otherCipher, other, back));
        EXPECT_EQ(*back, abc);
        ASSERT_TRUE(AES::Decrypt(known, kPayloadKey, back));
        EXPECT_EQ(*back, abc);
    }
}

TEST(AESTest, DecryptedBytesThatAreNotUtf8AreRefused)
{
    ByteArray cipherText;
    ASSERT_TRUE(AES::Encrypt(ByteArray{0xC3, 0x28}, kPayloadKey, cipherText));
    const std::string base64 = CipherText::Base64Encode(cipherText.data(), cipherText.size());
    std::string text;
    std::string error;
    EXPECT_FALSE(AES::DecryptBase64(base64, kPayloadKey, text, &error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos);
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
        std::string back;
        ASSERT_TRUE(DESCEncryptClass::Decrypt(signature, "key", back));
        EXPECT_EQ(back, text);
        // An odd last digit is ignored.
        ASSERT_TRUE(DESCEncryptClass::Decrypt(signature + "F", "key", back));
        EXPECT_EQ(back, text);
    }
    std::string back;
    EXPECT_FALSE(DESCEncryptClass::Decrypt("484B77B0D26D2D", "abcdefgh", back));   // not whole blocks
    EXPECT_FALSE(DESCEncryptClass::Decrypt("484B77B0D26D2D7G", "abcdefgh", back)); // not hexadecimal
    EXPECT_FALSE(DESCEncryptClass::Decrypt("484B77B0D26D2D77", "other", back)); // padding under a wrong key
}
} // namespace
