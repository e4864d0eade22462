// Global operator new and delete for the fuzz targets, keeping large blocks
// for reuse. AddressSanitizer maps every large block afresh and the kernel
// then clears each page on first touch, so a Position (its move stack, game
// history and pawn cache, some 3 MB) cost milliseconds to build, and every
// input builds one. A kept block still comes from malloc, so its bounds stay
// checked; only a use after its free would go unseen.
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t LARGE = 64 * 1024;
constexpr int SLOTS = 64;

struct Block {
    void* address = nullptr;
    size_t size = 0;
};

// Large blocks in use (so that an unsized delete knows their size) and freed
// large blocks waiting for a request of the same size.
Block inUse[SLOTS];
Block kept[SLOTS];
std::mutex guard;

bool take(Block (&table)[SLOTS], void* address, size_t size, Block& found) {
    for (Block& b : table) {
        if (b.address != nullptr && (address == nullptr ? b.size == size : b.address == address)) {
            found = b;
            b = Block{};
            return true;
        }
    }
    return false;
}

bool put(Block (&table)[SLOTS], Block block) {
    for (Block& b : table) {
        if (b.address == nullptr) {
            b = block;
            return true;
        }
    }
    return false;
}

}  // namespace

void* operator new(size_t size) {
    if (size >= LARGE) {
        std::lock_guard<std::mutex> lock(guard);
        Block block;
        if (!take(kept, nullptr, size, block)) block = {std::malloc(size), size};
        if (block.address == nullptr) throw std::bad_alloc();
        put(inUse, block);  // with the table full, the block is freed as usual
        return block.address;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* address) noexcept {
    if (address == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(guard);
        Block block;
        if (take(inUse, address, 0, block)) {
            if (put(kept, block)) return;
        }
    }
    std::free(address);
}

void operator delete(void* address, size_t) noexcept { operator delete(address); }

// The nothrow forms too, so that every scalar block meets the delete above.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* address, const std::nothrow_t&) noexcept { operator delete(address); }
