/*
 * Implements how routines suspend, nest and get their frame memory. A wait only records its terms
 * in the promise; nesting and finishing hand control directly between coroutines and keep the
 * root's leaf on the one to resume. Frames are recycled through free lists by size.
 */
#include "engine/runtime/Routine.h"

#include <array>
#include <new>

#include "engine/runtime/Time.h"

namespace engine {

// The deadline is absolute: 0.5 seconds awaited at game time 10 gives 10.5. A NextFrame wait
// leaves waitUntil untouched.
void Routine::Awaiter::await_suspend(Handle) const noexcept {
  promise->waitKind = kind;
  promise->waitFrame = Time::frameCount();
  if (kind == WaitKind::GameTime) promise->waitUntil = Time::time() + seconds;
  if (kind == WaitKind::RealTime) promise->waitUntil = Time::unscaledTime() + seconds;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle caller) noexcept {
  promise_type& nested = child.promise();
  nested.caller = caller;
  // Passing the root down lets a routine at any depth update the same leaf.
  nested.root = caller.promise().root;
  nested.root->leaf = child;
  return child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) const noexcept {
  promise_type& p = self.promise();
  // An outermost routine stays suspended at its end, and control returns to whoever resumed it.
  if (!p.caller) return std::noop_coroutine();
  p.root->leaf = p.caller;
  return p.caller;
}

namespace {

// Coroutine frames recycled by size class (64-byte steps). Everything runs on the main
// thread, so the free lists need no lock. Blocks are kept for reuse, never returned.
constexpr std::size_t CLASS_BYTES = 64;
constexpr std::size_t CLASS_COUNT = 32;  // frames up to 2 KiB are pooled

// The link is stored inside the unused frame itself.
struct FreeBlock {
  FreeBlock* next;
};

struct FramePool {
  std::array<FreeBlock*, CLASS_COUNT> heads{};
  std::size_t pooled = 0;

  ~FramePool() {
    for (FreeBlock*& head : heads) {
      while (head != nullptr) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

std::size_t ClassOf(std::size_t size) { return (size + CLASS_BYTES - 1) / CLASS_BYTES; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls >= CLASS_COUNT) return ::operator new(size);
  FramePool& pool = Pool();
  if (FreeBlock* block = pool.heads[cls]) {
    pool.heads[cls] = block->next;
    --pool.pooled;
    return block;
  }
  // Allocates the full class size so any frame of that class can reuse the block: 100 bytes is
  // class 2, hence 128.
  return ::operator new(cls* CLASS_BYTES);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  // The size must match the one allocated, or the block would join the wrong list.
  std::size_t cls = ClassOf(size);
  if (cls >= CLASS_COUNT) {
    ::operator delete(frame);
    return;
  }
  FramePool& pool = Pool();
  auto* block = static_cast<FreeBlock*>(frame);
  block->next = pool.heads[cls];
  pool.heads[cls] = block;
  ++pool.pooled;
}

std::size_t RoutineFramesPooled() { return Pool().pooled; }

}  // namespace engine
