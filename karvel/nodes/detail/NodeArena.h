// The storage of a tree's nodes: blocks of node-sized slots from the
// ordinary heap, handed out one by one, so that a read of a million tags
// makes a few dozen allocations instead of a million. A slot given back is
// handed out again first. Internal: included by nodes/*.cpp only, never
// installed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "karvel/nodes/PlainNode.h"
#include "karvel/platform/Memory.h"

namespace karvel::detail {

class NodeArena {
 public:
  NodeArena() = default;
  // Frees the blocks; the nodes in them must be gone (Clear).
  ~NodeArena() { Clear(); }
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // Room for one node: a slot given back, else the next one of the last
  // block. Throws std::bad_alloc when no block can be had.
  void* Take() {
    if (free_) {
      Slot* slot = free_;
      free_ = slot->next;
      return slot;
    }
    if (next_ == limit_) AddBlock();
    void* slot = next_;
    next_ += sizeof(Slot);
    return slot;
  }
  // On an arena without blocks, makes the first one with room for exactly
  // `n` nodes (a reader that knows how many it will make wastes no room);
  // nothing otherwise, nor when so large a block cannot be had (Take then
  // makes blocks as usual).
  void ReserveFirst(std::size_t n) {
    if (blocks_.empty() && n > 0) AddBlock(n);
  }
  // Whether `p` lies in a block of this arena.
  bool Holds(const void* p) const {
    const auto* at = static_cast<const char*>(p);
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                               [](const char* a, const Block& b) { return std::less<const char*>{}(a, b.begin); });
    if (it == blocks_.begin()) return false;
    --it;
    return !std::less<const char*>{}(at, it->begin) && std::less<const char*>{}(at, it->end);
  }
  // Takes back the slot of a node already destroyed, for a later Take.
  void Give(void* p) {
    auto* slot = static_cast<Slot*>(p);
    slot->next = free_;
    free_ = slot;
  }
  // Frees every block; the nodes that were in them must already be destroyed.
  void Clear() {
    for (const Block& b : blocks_) platform::HeapFree(b.begin);
    blocks_.clear();
    next_ = limit_ = nullptr;
    free_ = nullptr;
    capacity_ = 0;
  }

 private:
  union Slot {
    Slot* next;
    alignas(PlainNode) unsigned char node[sizeof(PlainNode)];
  };
  struct Block {
    char* begin;
    char* end;
  };
  // Blocks double the room held so far, from 64 up to 65,536 slots each.
  static constexpr std::size_t kFirstSlots = 64;
  static constexpr std::size_t kMaxSlots = 65536;

  void AddBlock() {
    if (!AddBlock(std::clamp(capacity_, kFirstSlots, kMaxSlots))) throw std::bad_alloc();
  }
  // False, with nothing changed, when the block cannot be had.
  bool AddBlock(std::size_t slots) {
    blocks_.reserve(blocks_.size() + 1);
    if (slots > static_cast<std::size_t>(-1) / sizeof(Slot)) return false;
    auto* begin = static_cast<char*>(platform::HeapAlloc(slots * sizeof(Slot)));
    if (!begin) return false;
    const Block block{begin, begin + slots * sizeof(Slot)};
    blocks_.insert(
        std::upper_bound(blocks_.begin(), blocks_.end(), block,
                         [](const Block& a, const Block& b) { return std::less<char*>{}(a.begin, b.begin); }),
        block);
    next_ = block.begin;
    limit_ = block.end;
    capacity_ += slots;
    return true;
  }

  std::vector<Block> blocks_;  // in address order
  char* next_ = nullptr;
  char* limit_ = nullptr;
  Slot* free_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace karvel::detail
