#pragma once
// After a big release (the offscreen scene picture), the freed pages go back
// to the system: glibc keeps freed memory in the heap for reuse, and the
// resident size with it. Elsewhere this does nothing.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

inline void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
