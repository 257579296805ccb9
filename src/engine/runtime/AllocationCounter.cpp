#include "engine/runtime/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// A counter per thread, each on a cache line of its own (threads past SLOTS share one):
// one counter for all made every allocation of every thread of a server wait for its line.
constexpr std::size_t SLOTS = 256;
struct alignas(64) Slot {
  std::atomic<std::uint64_t> count{0};
};
Slot slots[SLOTS];
std::atomic<std::size_t> nextSlot{0};
thread_local std::size_t threadSlot = SLOTS;  // SLOTS: none taken yet

void CountOne() {
  if (threadSlot == SLOTS) threadSlot = nextSlot.fetch_add(1, std::memory_order_relaxed) % SLOTS;
  slots[threadSlot].count.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
  CountOne();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  CountOne();
  auto alignment = static_cast<std::size_t>(align);
  std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

std::uint64_t engine::AllocationCount() {
  // Only the slots handed out so far: reading all of them touched 256 cache lines a call.
  const std::size_t taken = std::min(nextSlot.load(std::memory_order_relaxed), SLOTS);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < taken; ++i) total += slots[i].count.load(std::memory_order_relaxed);
  return total;
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// The nothrow forms must come from here too, or their blocks would be freed by a delete
// that did not allocate them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
