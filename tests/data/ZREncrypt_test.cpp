#include "data/ZREncrypt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Zarn::ZREncrypt;
using Bytes = ZREncrypt::Bytes;

Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

Bytes Sequence(std::size_t n, std::uint8_t start = 1) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(start + i * 37);
  return out;
}

// The expected bytes were computed outside this code base with the published
// btea() routine (checked first against the well-known vector: zero key and
// two zero words give 053704ab 575d8c80), fed with words packed by hand:
//   "abcde"        -> 0x64636261 0x00000065 0x00000005, key "0123456789abcdef"
//   01 02 03 04    -> 0x04030201 0x00000004,            key "zarn" + 12 zero bytes
// A mistake made the same way in both directions round-trips fine; these
// catch it.
TEST(ZREncrypt, MatchesKnownAnswerVectors) {
  struct Case {
    Bytes plain;
    std::string key;
    std::string cipherHex;
  };
  const Case cases[] = {
      {Bytes{'a', 'b', 'c', 'd', 'e'}, "0123456789abcdef", "898bb63981aca71890458f78"},
      {Bytes{1, 2, 3, 4}, "zarn", "76cd04989c9f54fe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cipherHex);
    EXPECT_EQ(ZREncrypt::Encrypt(c.plain, c.key), FromHex(c.cipherHex));
    auto plain = ZREncrypt::Decrypt(FromHex(c.cipherHex), c.key);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, c.plain);
  }
}

TEST(ZREncrypt, SizesAreDataWordsPlusOneLengthWord) {
  struct Case {
    std::size_t plain, cipher;
  };
  const Case cases[] = {{1, 8}, {3, 8}, {4, 8}, {5, 12}, {8, 12}, {9, 16}, {4096, 4100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const Bytes data = Sequence(c.plain);
    const Bytes cipher = ZREncrypt::Encrypt(data, "key");
    EXPECT_EQ(cipher.size(), c.cipher);
    EXPECT_NE(Bytes(cipher.begin(), cipher.begin() + static_cast<long>(c.plain)), data);
    auto back = ZREncrypt::Decrypt(cipher, "key");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, data);
  }
}

TEST(ZREncrypt, EmptyDataStaysEmpty) {
  EXPECT_TRUE(ZREncrypt::Encrypt(Bytes{}, "key").empty());
  auto back = ZREncrypt::Decrypt(Bytes{}, "key");
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->empty());
  EXPECT_EQ(ZREncrypt::EncryptToBase64String(std::string_view{}, "key"), "");
  EXPECT_EQ(ZREncrypt::DecryptBase64StringToString("", "key"), std::string{});
}

TEST(ZREncrypt, KeysAreFixedToSixteenBytes) {
  const Bytes data = Sequence(23);
  const Bytes shortKey = {'s', 'h', 'o', 'r', 't'};
  Bytes shortPadded = shortKey;
  shortPadded.resize(16, 0);
  Bytes longKey = Sequence(40, 100);
  const Bytes longCut(longKey.begin(), longKey.begin() + 16);
  Bytes longOther = longKey;
  longOther[20] ^= 0xFF;  // beyond the first 16 bytes: ignored

  EXPECT_EQ(ZREncrypt::Encrypt(data, shortKey), ZREncrypt::Encrypt(data, shortPadded));
  EXPECT_EQ(ZREncrypt::Encrypt(data, longKey), ZREncrypt::Encrypt(data, longCut));
  EXPECT_EQ(ZREncrypt::Encrypt(data, longKey), ZREncrypt::Encrypt(data, longOther));
  EXPECT_NE(ZREncrypt::Encrypt(data, shortKey), ZREncrypt::Encrypt(data, longCut));
  EXPECT_EQ(ZREncrypt::Decrypt(ZREncrypt::Encrypt(data, shortKey), shortPadded), data);
  EXPECT_EQ(ZREncrypt::Decrypt(ZREncrypt::Encrypt(data, longKey), longCut), data);
  // An empty key is sixteen zero bytes.
  EXPECT_EQ(ZREncrypt::Encrypt(data, Bytes{}), ZREncrypt::Encrypt(data, Bytes(16, 0)));
}

TEST(ZREncrypt, TextAndByteOverloadsAgree) {
  const std::string text = "{\"IsFirst\":true}";
  const std::string key = "com.zarn.game";
  const Bytes textBytes(text.begin(), text.end());
  const Bytes keyBytes(key.begin(), key.end());
  const Bytes expected = ZREncrypt::Encrypt(textBytes, keyBytes);
  EXPECT_EQ(ZREncrypt::Encrypt(text, keyBytes), expected);
  EXPECT_EQ(ZREncrypt::Encrypt(textBytes, key), expected);
  EXPECT_EQ(ZREncrypt::Encrypt(text, key), expected);
  EXPECT_EQ(ZREncrypt::EncryptToBase64String(text, key), ZREncrypt::ToBase64(expected));
  EXPECT_EQ(ZREncrypt::EncryptToBase64String(textBytes, keyBytes), ZREncrypt::ToBase64(expected));
  EXPECT_EQ(ZREncrypt::DecryptToString(expected, key), text);
  EXPECT_EQ(ZREncrypt::DecryptToString(expected, keyBytes), text);
  EXPECT_EQ(ZREncrypt::DecryptBase64String(ZREncrypt::ToBase64(expected), keyBytes), textBytes);
}

TEST(ZREncrypt, WrongKeyFailsTheLengthCheck) {
  // One wrong key could pass the check by chance (about 1 in 2^30); a handful
  // of different keys all passing would mean the check is missing.
  const Bytes cipher = ZREncrypt::Encrypt(Sequence(64), "right key");
  int accepted = 0;
  for (const char* key : {"wrong key", "right kez", "", "Right key", "right key!!!!!!!!x"}) {
    if (ZREncrypt::Decrypt(cipher, key).has_value()) ++accepted;
  }
  EXPECT_EQ(accepted, 0);
}

// Three-word blocks 11111111 22222222 <m> enciphered under "key" with the
// reference routine, so that the deciphered length word is the one chosen:
// 12 bytes leave room for 5 to 8 bytes of data before the length word.
TEST(ZREncrypt, InvalidLengthWordGivesAbsent) {
  struct Case {
    std::int32_t claimed;
    const char* cipherHex;
    bool valid;
  };
  const Case cases[] = {
      {4, "5f95105fc382c33f78c53013", false},  {5, "79b93be7466e88fed6f0a9fd", true},
      {8, "8cd25d24c6ce9d84414e7a81", true},   {9, "6abed1806f03409c61387d34", false},
      {-1, "62de2b22a9814065d3fba5a1", false}, {0x7FFFFFFF, "7cb287a3258d00d102c50f60", false},
  };
  const Bytes words = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    auto plain = ZREncrypt::Decrypt(FromHex(c.cipherHex), "key");
    ASSERT_EQ(plain.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*plain, Bytes(words.begin(), words.begin() + c.claimed));
    }
    EXPECT_EQ(ZREncrypt::DecryptToString(FromHex(c.cipherHex), "key").has_value(), c.valid);
  }
  // A single word is not enciphered at all; it can only claim zero bytes.
  EXPECT_EQ(ZREncrypt::Decrypt(Bytes{0, 0, 0, 0}, "key"), Bytes{});
  EXPECT_FALSE(ZREncrypt::Decrypt(Bytes{1, 0, 0, 0}, "key").has_value());
}

TEST(ZREncrypt, TruncatedOrExtendedCipherIsRejected) {
  const Bytes cipher = ZREncrypt::Encrypt(Sequence(40), "key");
  for (std::size_t cut : {1, 3, 4, 8}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ZREncrypt::Decrypt(Bytes(cipher.begin(), cipher.end() - static_cast<long>(cut)), "key"));
  }
  Bytes longer = cipher;
  longer.insert(longer.end(), {9, 9, 9, 9});
  EXPECT_FALSE(ZREncrypt::Decrypt(longer, "key"));
}

TEST(ZREncrypt, Base64RoundTripKeepsNonAsciiText) {
  const std::string texts[] = {
      "a", "ab", "abc", "abcd", "\"解锁关卡 104001\"", "ゲーム 한국어 ñ €", std::string("nul\0inside", 10)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string b64 = ZREncrypt::EncryptToBase64String(text, "钥匙key");
    EXPECT_EQ(b64.size() % 4, 0u);
    EXPECT_EQ(ZREncrypt::DecryptBase64StringToString(b64, "钥匙key"), text);
  }
}

TEST(ZREncrypt, Base64FollowsTheStandardAlphabet) {
  struct Case {
    std::string plain, encoded;
  };
  const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff\xfe", "+//+"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    const Bytes plain(c.plain.begin(), c.plain.end());
    EXPECT_EQ(ZREncrypt::ToBase64(plain), c.encoded);
    EXPECT_EQ(ZREncrypt::FromBase64(c.encoded), plain);
  }
  EXPECT_EQ(ZREncrypt::FromBase64("Zm9v\r\nYg=="), (Bytes{'f', 'o', 'o', 'b'}));
  for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "Zg==Zg==", "=Zg="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ZREncrypt::FromBase64(bad).has_value());
    EXPECT_FALSE(ZREncrypt::DecryptBase64StringToString(bad, "key").has_value());
  }
}

}  // namespace
