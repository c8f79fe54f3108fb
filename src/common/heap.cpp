#include "common/heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define KH_TUNE_HEAP 1
#endif

namespace kh {

void PrepareHeapForLoading()
{
#ifdef KH_TUNE_HEAP
    constexpr int kMiB = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, 64 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 128 * kMiB);
    mallopt(M_TOP_PAD, 64 * kMiB);
    // A large block grows the heap by itself and the pad; once freed it stays in the heap for the
    // loaders. Its pages are only reserved, not touched.
    void* first = std::malloc(32 * kMiB);
    if (!first)
        return;
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} * kMiB;
    const auto start = (reinterpret_cast<std::uintptr_t>(first) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE); // advice only: failure is harmless
    std::free(first);
#endif
}

} // namespace kh
