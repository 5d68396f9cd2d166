// Counts every allocation of a benchmark program, so peaks of live bytes are
// exact. Include it in exactly one source file of the program (it replaces the
// global operator new and delete).
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

// GCC cannot see that delete frees what our new allocated with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

//----- [SECTION] Counting allocator -----
// Every allocation of the program passes here, so the peak of live bytes
// during one load is exact (the text, the parser's buffers, the records).

namespace {
// Live and peak bytes; benchmarks reset g_peak to g_live before the part they measure.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void note_alloc(std::size_t n) {
    const std::size_t now = g_live.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

void* operator new(std::size_t n) {
    // The size sits in front of the block so that delete can subtract it.
    auto* p = static_cast<std::size_t*>(std::malloc(n + sizeof(std::max_align_t)));
    if (!p) throw std::bad_alloc();
    *p = n;
    note_alloc(n);
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* q) noexcept {
    if (!q) return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(q) - sizeof(std::max_align_t));
    g_live.fetch_sub(*p);
    std::free(p);
}
void operator delete(void* q, std::size_t) noexcept { operator delete(q); }
