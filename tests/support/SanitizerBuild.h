#pragma once

// Which sanitizer this file is compiled under. GCC defines __SANITIZE_ADDRESS__
// and __SANITIZE_THREAD__; clang answers through __has_feature instead.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANI_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANI_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define KORVANI_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVANI_TEST_THREAD_SANITIZER 1
#endif
#endif
