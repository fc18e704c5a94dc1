#pragma once
// The answer to a request to show an advertisement.

#include <cstdint>

namespace Zarn {

enum class ZRAdsCode : std::int32_t { None = 0, Null = 1, NoPermission = 2, NoReady = 3, OK = 4, Error = 5 };

}  // namespace Zarn
