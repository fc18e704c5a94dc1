#pragma once
// ZARN_ADDRESS_SANITIZER is 1 in a build under the address sanitizer, whichever
// compiler made it (GCC defines __SANITIZE_ADDRESS__; clang answers
// __has_feature).

#if defined(__SANITIZE_ADDRESS__)
#define ZARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZARN_ADDRESS_SANITIZER
#define ZARN_ADDRESS_SANITIZER 0
#endif
