#pragma once

// Bump allocation for the nodes and texts of one document. Everything in it is trivially
// destructible, so releasing the document releases the chunks and nothing else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace json {

class Arena {
public:
    // `expectedBytes` sizes the first chunk; later chunks grow by half the total, up to a cap that
    // keeps the unused tail of the last chunk small against a large tree.
    explicit Arena(std::size_t expectedBytes = 0)
        : nextChunk_(std::clamp<std::size_t>(expectedBytes, kMinChunk, kMaxChunk)) {}

    void* Allocate(std::size_t bytes, std::size_t align) {
        auto at = (reinterpret_cast<std::uintptr_t>(cur_) + (align - 1)) & ~std::uintptr_t(align - 1);
        auto* p = reinterpret_cast<std::byte*>(at);
        // Aligning may already step past the end of the chunk.
        if (cur_ == nullptr || at > reinterpret_cast<std::uintptr_t>(end_) ||
            bytes > reinterpret_cast<std::uintptr_t>(end_) - at) {
            p = Grow(bytes, align);
        }
        cur_ = p + bytes;
        return p;
    }

    template <class T> T* AllocateArray(std::size_t count) {
        return static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
    }

    // Gives back the end of the most recent allocation, which began at `start`, so that only
    // `usedBytes` of it stay taken: texts are allocated at their longest and then trimmed.
    void Trim(void* start, std::size_t usedBytes) { cur_ = static_cast<std::byte*>(start) + usedBytes; }

    std::size_t AllocatedBytes() const { return total_; }

private:
    static constexpr std::size_t kMinChunk = 512;
    static constexpr std::size_t kMaxChunk = 256 * 1024;

    std::byte* Grow(std::size_t bytes, std::size_t align) {
        std::size_t size = std::max(nextChunk_, bytes + align);
        chunks_.emplace_back(new std::byte[size]);
        total_ += size;
        nextChunk_ = std::clamp<std::size_t>(total_ / 2, kMinChunk, kMaxChunk);
        std::byte* base = chunks_.back().get();
        end_ = base + size;
        auto at = (reinterpret_cast<std::uintptr_t>(base) + (align - 1)) & ~std::uintptr_t(align - 1);
        return reinterpret_cast<std::byte*>(at);
    }

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* cur_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t total_ = 0;
    std::size_t nextChunk_;
};

} // namespace json
