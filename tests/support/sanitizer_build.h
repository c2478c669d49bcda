// Whether this program is built with the address sanitizer: KESTRIVAL_TEST_ASAN is defined then. Its shadow memory
// takes terabytes of address space, so a test of what happens under an address-space limit cannot run in it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KESTRIVAL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRIVAL_TEST_ASAN 1
#endif
#endif
