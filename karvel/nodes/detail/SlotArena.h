// Storage of many objects of one type: blocks of object-sized slots from
// the ordinary heap, handed out one by one, so that a read of a million tags
// makes a few dozen allocations instead of a million (a large block is
// asked for in large pages, see platform::AdviseFill). A slot given back is
// handed out again first. The objects are made and destroyed by the owner
// (placement new, an explicit destructor call). Internal: included by
// nodes/*.cpp only, never installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "karvel/platform/Memory.h"

namespace karvel::detail {

// `T` is the type of the objects; blocks hold `kMaxSlots` slots at most.
template <class T, std::size_t kMaxSlots>
class SlotArena {
 public:
  SlotArena() = default;
  // Frees the blocks; the objects in them must be gone (Clear).
  ~SlotArena() { Clear(); }
  SlotArena(const SlotArena&) = delete;
  SlotArena& operator=(const SlotArena&) = delete;

  // Room for one object: a slot given back, else the next one of the last
  // block. Throws std::bad_alloc when no block can be had.
  void* Take() {
    if (m_free) {
      Slot* slot = m_free;
      m_free = slot->next;
      return slot;
    }
    if (m_next == m_limit) AddBlock();
    void* slot = m_next;
    m_next += sizeof(Slot);
    return slot;
  }
  // On an arena without blocks, makes the first one with room for exactly
  // `n` objects (a reader that knows how many it will make wastes no room);
  // nothing otherwise, nor when so large a block cannot be had (Take then
  // makes blocks as usual).
  void ReserveFirst(std::size_t n) {
    if (m_blocks.empty() && n > 0) AddBlock(n);
  }
  // Whether `p` lies in a block of this arena.
  bool Holds(const void* p) const {
    const auto* at = static_cast<const char*>(p);
    auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), at,
                               [](const char* a, const Block& b) { return std::less<const char*>{}(a, b.begin); });
    if (it == m_blocks.begin()) return false;
    --it;
    return !std::less<const char*>{}(at, it->begin) && std::less<const char*>{}(at, it->end);
  }
  // Takes back the slot of an object already destroyed, for a later Take.
  void Give(void* p) {
    auto* slot = static_cast<Slot*>(p);
    slot->next = m_free;
    m_free = slot;
  }
  // Frees every block; the objects that were in them must already be destroyed.
  void Clear() {
    for (const Block& b : m_blocks) platform::HeapFree(b.begin);
    m_blocks.clear();
    m_next = m_limit = nullptr;
    m_free = nullptr;
    m_capacity = 0;
  }

 private:
  union Slot {
    Slot* next;
    alignas(T) unsigned char object[sizeof(T)];
  };
  struct Block {
    char* begin;
    char* end;
  };
  // Blocks double the room held so far, from 64 up to kMaxSlots slots each.
  static constexpr std::size_t kFirstSlots = 64;

  void AddBlock() {
    if (!AddBlock(std::clamp(m_capacity, kFirstSlots, kMaxSlots))) throw std::bad_alloc();
  }
  // False, with nothing changed, when the block cannot be had.
  bool AddBlock(std::size_t slots) {
    m_blocks.reserve(m_blocks.size() + 1);
    if (slots > static_cast<std::size_t>(-1) / sizeof(Slot)) return false;
    auto* begin = static_cast<char*>(platform::HeapAlloc(slots * sizeof(Slot)));
    if (!begin) return false;
    platform::AdviseFill(begin, slots * sizeof(Slot));
    const Block block{begin, begin + slots * sizeof(Slot)};
    m_blocks.insert(
        std::upper_bound(m_blocks.begin(), m_blocks.end(), block,
                         [](const Block& a, const Block& b) { return std::less<char*>{}(a.begin, b.begin); }),
        block);
    m_next = block.begin;
    m_limit = block.end;
    m_capacity += slots;
    return true;
  }

  std::vector<Block> m_blocks;  // in address order
  char* m_next = nullptr;
  char* m_limit = nullptr;
  Slot* m_free = nullptr;
  std::size_t m_capacity = 0;
};

}  // namespace karvel::detail
