/*
 * Wraps the C allocation functions: each call is forwarded to glibc and, while counting is on,
 * changes a running total whose maximum is the peak. Start resets both numbers and Stop reads
 * them. Sizes come from malloc_usable_size, not from the request, so freeing a block subtracts
 * what allocating it added.
 */
#include "heap_meter.h"

#include <cerrno>
#include <cstddef>
#include <malloc.h>

// glibc's own allocator, under the names it keeps for programs that wrap it.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

bool counting = false;
// Signed, because freeing a block allocated before Start takes the total below zero; Stop then
// reports 0 as retained.
long long held = 0;
long long peak = 0;

void Added(void* p) {
    if (counting && p != nullptr) {
        held += static_cast<long long>(malloc_usable_size(p));
        if (held > peak) {
            peak = held;
        }
    }
}

// Must run before the block is released, while its size can still be asked.
void Removing(void* p) {
    if (counting && p != nullptr) {
        held -= static_cast<long long>(malloc_usable_size(p));
    }
}

} // namespace

namespace bench::heap_meter {

void Start() {
    held = peak = 0;
    counting = true;
}

std::size_t Stop(std::size_t* retained) {
    counting = false;
    if (retained != nullptr) {
        *retained = held > 0 ? static_cast<std::size_t>(held) : 0;
    }
    return static_cast<std::size_t>(peak);
}

} // namespace bench::heap_meter

extern "C" {

void* malloc(std::size_t size) {
    // Calling malloc here would re-enter this wrapper without end.
    void* p = __libc_malloc(size);
    Added(p);
    return p;
}

void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    Added(p);
    return p;
}

void* realloc(void* old, std::size_t size) {
    // Subtracting first means old and new are not counted together: growing 100 usable bytes to
    // 200 raises the total by 100.
    Removing(old);
    void* p = __libc_realloc(old, size);
    // A failed realloc keeps the old block.
    Added(p != nullptr || size == 0 ? p : old);
    return p;
}

void free(void* p) {
    Removing(p);
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    Added(p);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    // The memalign wrapper does the counting, so adding the block here would count it twice.
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (p == nullptr) {
        // The error is the return value, and *out stays untouched.
        return ENOMEM;
    }
    *out = p;
    return 0;
}

} // extern "C"
