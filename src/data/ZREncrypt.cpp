#include "data/ZREncrypt.h"

#include <algorithm>
#include <cstring>

namespace Zarn {

namespace {

using Bytes = ZREncrypt::Bytes;
using ByteView = ZREncrypt::ByteView;

// Words are little-endian whatever the host's byte order, so that a save
// written on one device deciphers on another.
std::uint32_t LoadWord(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreWord(std::uint8_t* p, std::uint32_t w) {
  p[0] = static_cast<std::uint8_t>(w);
  p[1] = static_cast<std::uint8_t>(w >> 8);
  p[2] = static_cast<std::uint8_t>(w >> 16);
  p[3] = static_cast<std::uint8_t>(w >> 24);
}

ByteView AsBytes(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

std::string AsString(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ZREncrypt::Key ZREncrypt::FixKey(ByteView key) {
  std::uint8_t fixed[16] = {};
  if (!key.empty()) std::memcpy(fixed, key.data(), std::min<std::size_t>(key.size(), 16));
  return {LoadWord(fixed), LoadWord(fixed + 4), LoadWord(fixed + 8), LoadWord(fixed + 12)};
}

std::uint32_t ZREncrypt::MX(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                            const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// The neighbour of the last word is the first: the rounds' inner loops run to
// the word before the last and the wrap is done once after them, so no word
// pays for a division.
void ZREncrypt::EncryptWords(std::span<std::uint8_t> words, const Key& k) {
  const std::size_t n = words.size() / 4;
  if (n < 2) return;
  std::uint8_t* v = words.data();
  std::uint32_t z = LoadWord(v + 4 * (n - 1));
  std::uint32_t sum = 0;
  for (std::size_t q = 6 + 52 / n; q > 0; --q) {
    sum += delta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p + 1 < n; ++p) {
      const std::uint32_t y = LoadWord(v + 4 * (p + 1));
      z = LoadWord(v + 4 * p) + MX(sum, y, z, p, e, k);
      StoreWord(v + 4 * p, z);
    }
    z = LoadWord(v + 4 * p) + MX(sum, LoadWord(v), z, p, e, k);
    StoreWord(v + 4 * p, z);
  }
}

void ZREncrypt::DecryptWords(std::span<std::uint8_t> words, const Key& k) {
  const std::size_t n = words.size() / 4;
  if (n < 2) return;
  std::uint8_t* v = words.data();
  std::uint32_t y = LoadWord(v);
  std::uint32_t sum = static_cast<std::uint32_t>(6 + 52 / n) * delta;
  while (sum != 0) {
    const std::uint32_t e = (sum >> 2) & 3;
    for (std::size_t p = n - 1; p > 0; --p) {
      const std::uint32_t z = LoadWord(v + 4 * (p - 1));
      y = LoadWord(v + 4 * p) - MX(sum, y, z, p, e, k);
      StoreWord(v + 4 * p, y);
    }
    y = LoadWord(v) - MX(sum, y, LoadWord(v + 4 * (n - 1)), 0, e, k);
    StoreWord(v, y);
    sum -= delta;
  }
}

ZREncrypt::Bytes ZREncrypt::Encrypt(ByteView data, ByteView key) {
  if (data.empty()) return {};
  // (len + 3) / 4 data words, zero-filled at the end, then the length word.
  const std::size_t dataWords = (data.size() + 3) / 4;
  Bytes out(4 * (dataWords + 1), 0);
  std::memcpy(out.data(), data.data(), data.size());
  StoreWord(out.data() + 4 * dataWords, static_cast<std::uint32_t>(data.size()));
  EncryptWords(out, FixKey(key));
  return out;
}

std::optional<ZREncrypt::Bytes> ZREncrypt::Decrypt(ByteView data, ByteView key) {
  if (data.empty()) return Bytes{};
  const std::size_t wordCount = (data.size() + 3) / 4;
  Bytes out(4 * wordCount, 0);
  std::memcpy(out.data(), data.data(), data.size());
  DecryptWords(out, FixKey(key));
  // The length word may be followed by nothing but up to three filler bytes
  // of the last data word; anything else means a wrong key or damaged data.
  const auto m = static_cast<std::int64_t>(static_cast<std::int32_t>(LoadWord(out.data() + 4 * (wordCount - 1))));
  const auto n = static_cast<std::int64_t>(4 * wordCount);
  if (m < 0 || m < n - 7 || m > n - 4) return std::nullopt;
  out.resize(static_cast<std::size_t>(m));
  return out;
}

ZREncrypt::Bytes ZREncrypt::Encrypt(std::string_view data, ByteView key) { return Encrypt(AsBytes(data), key); }
ZREncrypt::Bytes ZREncrypt::Encrypt(ByteView data, std::string_view key) { return Encrypt(data, AsBytes(key)); }
ZREncrypt::Bytes ZREncrypt::Encrypt(std::string_view data, std::string_view key) {
  return Encrypt(AsBytes(data), AsBytes(key));
}

std::string ZREncrypt::EncryptToBase64String(ByteView data, ByteView key) { return ToBase64(Encrypt(data, key)); }
std::string ZREncrypt::EncryptToBase64String(std::string_view data, ByteView key) {
  return ToBase64(Encrypt(data, key));
}
std::string ZREncrypt::EncryptToBase64String(ByteView data, std::string_view key) {
  return ToBase64(Encrypt(data, key));
}
std::string ZREncrypt::EncryptToBase64String(std::string_view data, std::string_view key) {
  return ToBase64(Encrypt(data, key));
}

std::optional<ZREncrypt::Bytes> ZREncrypt::Decrypt(ByteView data, std::string_view key) {
  return Decrypt(data, AsBytes(key));
}

std::optional<ZREncrypt::Bytes> ZREncrypt::DecryptBase64String(std::string_view data, ByteView key) {
  auto raw = FromBase64(data);
  if (!raw) return std::nullopt;
  return Decrypt(*raw, key);
}
std::optional<ZREncrypt::Bytes> ZREncrypt::DecryptBase64String(std::string_view data, std::string_view key) {
  return DecryptBase64String(data, AsBytes(key));
}

std::optional<std::string> ZREncrypt::DecryptToString(ByteView data, ByteView key) {
  auto plain = Decrypt(data, key);
  if (!plain) return std::nullopt;
  return AsString(*plain);
}
std::optional<std::string> ZREncrypt::DecryptToString(ByteView data, std::string_view key) {
  return DecryptToString(data, AsBytes(key));
}

std::optional<std::string> ZREncrypt::DecryptBase64StringToString(std::string_view data, ByteView key) {
  auto plain = DecryptBase64String(data, key);
  if (!plain) return std::nullopt;
  return AsString(*plain);
}
std::optional<std::string> ZREncrypt::DecryptBase64StringToString(std::string_view data, std::string_view key) {
  return DecryptBase64StringToString(data, AsBytes(key));
}

std::string ZREncrypt::ToBase64(ByteView data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t t = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kBase64Alphabet[(t >> 18) & 63];
    out += kBase64Alphabet[(t >> 12) & 63];
    out += kBase64Alphabet[(t >> 6) & 63];
    out += kBase64Alphabet[t & 63];
  }
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t t = std::uint32_t{data[i]} << 16;
    if (rest == 2) t |= std::uint32_t{data[i + 1]} << 8;
    out += kBase64Alphabet[(t >> 18) & 63];
    out += kBase64Alphabet[(t >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(t >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<ZREncrypt::Bytes> ZREncrypt::FromBase64(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsBase64Space(c)) compact += c;
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!compact.empty() && compact.back() == '=') ++padding;
  if (compact.size() >= 2 && compact[compact.size() - 2] == '=') ++padding;
  Bytes out;
  out.reserve(compact.size() / 4 * 3);
  for (std::size_t i = 0; i < compact.size(); i += 4) {
    const bool last = i + 4 == compact.size();
    std::uint32_t t = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = compact[i + j];
      int value = Base64Value(c);
      if (value < 0) {
        // '=' only as the final padding of the last group.
        if (c != '=' || !last || j < 4 - padding) return std::nullopt;
        value = 0;
      }
      t = (t << 6) | static_cast<std::uint32_t>(value);
    }
    out.push_back(static_cast<std::uint8_t>(t >> 16));
    if (!last || padding < 2) out.push_back(static_cast<std::uint8_t>(t >> 8));
    if (!last || padding < 1) out.push_back(static_cast<std::uint8_t>(t));
  }
  return out;
}

}  // namespace Zarn
