// Whether the tests run under the address sanitizer, which reserves terabytes of address space,
// holds a large shadow of every allocation and runs the program several times slower: a bound of
// memory or time that a test sets for the program must allow for it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool AddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool AddressSanitizer = false;
#endif
