#pragma once
// XXTEA (Corrected Block TEA) over whole byte arrays, with this framework's
// packing: bytes go into 32-bit words little-endian, the plaintext length is
// kept in one trailing word, and any key is brought to 16 bytes. The save
// store and the plug-in configuration loader depend on this exact layout, so
// files written by earlier builds stay readable.
//
// Text arguments and results are UTF-8; a std::string already holds UTF-8
// bytes, so text converts to bytes without re-encoding.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zarn {

class ZREncrypt {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using ByteView = std::span<const std::uint8_t>;

  // The XXTEA key-schedule constant.
  static constexpr std::uint32_t delta = 0x9E3779B9u;

  ZREncrypt() = delete;

  static Bytes Encrypt(ByteView data, ByteView key);
  static Bytes Encrypt(std::string_view data, ByteView key);
  static Bytes Encrypt(ByteView data, std::string_view key);
  static Bytes Encrypt(std::string_view data, std::string_view key);

  static std::string EncryptToBase64String(ByteView data, ByteView key);
  static std::string EncryptToBase64String(std::string_view data, ByteView key);
  static std::string EncryptToBase64String(ByteView data, std::string_view key);
  static std::string EncryptToBase64String(std::string_view data, std::string_view key);

  // Absent when the deciphered length word does not fit the data (wrong key,
  // damaged or truncated input).
  static std::optional<Bytes> Decrypt(ByteView data, ByteView key);
  static std::optional<Bytes> Decrypt(ByteView data, std::string_view key);

  // Absent also when `data` is not valid Base64.
  static std::optional<Bytes> DecryptBase64String(std::string_view data, ByteView key);
  static std::optional<Bytes> DecryptBase64String(std::string_view data, std::string_view key);

  static std::optional<std::string> DecryptToString(ByteView data, ByteView key);
  static std::optional<std::string> DecryptToString(ByteView data, std::string_view key);

  static std::optional<std::string> DecryptBase64StringToString(std::string_view data, ByteView key);
  static std::optional<std::string> DecryptBase64StringToString(std::string_view data, std::string_view key);

  // Standard Base64 (RFC 4648 alphabet, '=' padding). Decoding skips ASCII
  // whitespace and refuses anything else outside the alphabet.
  static std::string ToBase64(ByteView data);
  static std::optional<Bytes> FromBase64(std::string_view text);

 private:
  using Key = std::array<std::uint32_t, 4>;

  // The 16-byte key form as four little-endian words: shorter keys are
  // zero-filled, longer ones cut to their first 16 bytes.
  static Key FixKey(ByteView key);
  // The block cipher, in place over `words` read as little-endian 32-bit
  // words, so that the result buffer is the only allocation.
  static void EncryptWords(std::span<std::uint8_t> words, const Key& k);
  static void DecryptWords(std::span<std::uint8_t> words, const Key& k);
  static std::uint32_t MX(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                          const Key& k);
};

}  // namespace Zarn
