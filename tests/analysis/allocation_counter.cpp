#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> blocks{0};
std::atomic<long long> bytes{0};

void* Allocate(std::size_t size) {
  blocks.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

// The plain forms; new[], the nothrow forms (std::stable_sort's buffer) and the deletes are defined
// too, so that every block of these forms goes through malloc and free (the aligned forms are left
// to the library).
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace testing_support {

AllocationCounter::AllocationCounter()
    : start_{blocks.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed)} {}

AllocationCount AllocationCounter::Count() const {
  return {blocks.load(std::memory_order_relaxed) - start_.blocks, bytes.load(std::memory_order_relaxed) - start_.bytes};
}

}  // namespace testing_support
