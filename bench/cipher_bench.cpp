// The save file's cipher against a plain reference loop over the same words
// (the textbook block cipher on a word array, in place), 4 KB and 64 KB, each
// way. Both make one allocation for their result; the figures to compare are
// the times of a pair in one run, and allocs_per_call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/ZREncrypt.h"

std::size_t BenchAllocationCount();

namespace {

using Zarn::ZREncrypt;

constexpr std::uint32_t kDelta = 0x9e3779b9;
constexpr std::uint32_t kKey[4] = {0x33323130, 0x37363534, 0x62613938, 0x66656463};
constexpr char kKeyText[] = "0123456789abcdef";

#define REF_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (kKey[(p & 3) ^ e] ^ z)))

void RefEncrypt(std::uint32_t* v, std::uint32_t n) {
  std::uint32_t y, z = v[n - 1], sum = 0, p, e;
  for (std::uint32_t rounds = 6 + 52 / n; rounds-- > 0;) {
    sum += kDelta;
    e = (sum >> 2) & 3;
    for (p = 0; p < n - 1; p++) {
      y = v[p + 1];
      z = v[p] += REF_MX;
    }
    y = v[0];
    z = v[n - 1] += REF_MX;
  }
}

void RefDecrypt(std::uint32_t* v, std::uint32_t n) {
  std::uint32_t y = v[0], z, sum = (6 + 52 / n) * kDelta, p, e;
  while (sum != 0) {
    e = (sum >> 2) & 3;
    for (p = n - 1; p > 0; p--) {
      z = v[p - 1];
      y = v[p] -= REF_MX;
    }
    z = v[n - 1];
    y = v[0] -= REF_MX;
    sum -= kDelta;
  }
}

std::vector<std::uint8_t> Plain(std::int64_t bytes) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return out;
}

// The same shape of work as the cipher's: copy into a fresh buffer with the
// length word, run the rounds, hand the buffer back.
std::vector<std::uint32_t> RefEncryptCopy(const std::vector<std::uint8_t>& plain) {
  const std::size_t words = (plain.size() + 3) / 4;
  std::vector<std::uint32_t> v(words + 1, 0);
  std::memcpy(v.data(), plain.data(), plain.size());
  v[words] = static_cast<std::uint32_t>(plain.size());
  RefEncrypt(v.data(), static_cast<std::uint32_t>(v.size()));
  return v;
}

void Report(benchmark::State& state, std::size_t allocations) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_CipherEncrypt(benchmark::State& state) {
  const auto plain = Plain(state.range(0));
  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto out = ZREncrypt::Encrypt(plain, std::string_view(kKeyText));
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, BenchAllocationCount() - before);
}

void BM_CipherEncryptReference(benchmark::State& state) {
  const auto plain = Plain(state.range(0));
  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto out = RefEncryptCopy(plain);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, BenchAllocationCount() - before);
}

void BM_CipherDecrypt(benchmark::State& state) {
  const auto cipher = ZREncrypt::Encrypt(Plain(state.range(0)), std::string_view(kKeyText));
  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto out = ZREncrypt::Decrypt(cipher, std::string_view(kKeyText));
    benchmark::DoNotOptimize(out->data());
  }
  Report(state, BenchAllocationCount() - before);
}

void BM_CipherDecryptReference(benchmark::State& state) {
  const auto cipher = RefEncryptCopy(Plain(state.range(0)));
  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    std::vector<std::uint32_t> v(cipher);
    RefDecrypt(v.data(), static_cast<std::uint32_t>(v.size()));
    benchmark::DoNotOptimize(v.data());
  }
  Report(state, BenchAllocationCount() - before);
}

BENCHMARK(BM_CipherEncrypt)->Arg(4 << 10)->Arg(64 << 10);
BENCHMARK(BM_CipherEncryptReference)->Arg(4 << 10)->Arg(64 << 10);
BENCHMARK(BM_CipherDecrypt)->Arg(4 << 10)->Arg(64 << 10);
BENCHMARK(BM_CipherDecryptReference)->Arg(4 << 10)->Arg(64 << 10);

}  // namespace
