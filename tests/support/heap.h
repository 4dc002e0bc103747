// Live heap bytes, for tests that check memory stays flat. Under AddressSanitizer malloc's
// own figures mean nothing (its allocator is not malloc's); LeakSanitizer checks leaks instead.
#pragma once

#include <malloc.h>

#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
constexpr bool kHeapMeasurable = false;
#else
constexpr bool kHeapMeasurable = true;
#endif

// Bytes handed out by malloc and not yet freed: small blocks from the arenas plus large ones
// mapped on their own, which the arena figure leaves out.
inline std::size_t liveHeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
