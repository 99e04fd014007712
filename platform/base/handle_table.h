// Opaque handle values for objects that a layer of the platform owns.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace plat {

// Owns objects and hands out handle values for them. A value packs the slot
// index, the table's tag and the slot's generation, so a value that was freed,
// whose slot was reused, that belongs to another table or that was made up is
// refused by Find and Remove; a value is never dereferenced.
template <class Object>
class HandleTable {
 public:
  explicit HandleTable(std::uint8_t tag) : tag_(tag) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Returns 0 when the object is null or the table is full.
  std::uintptr_t Insert(std::unique_ptr<Object> object) {
    if (!object) return 0;
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.front();
      free_.pop_front();
    } else {
      if (slots_.size() >= kMaxSlots) return 0;
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::move(object);
    ++live_;
    return Encode(index, slot.generation);
  }

  Object* Find(std::uintptr_t value) const {
    const Slot* slot = Lookup(value);
    return slot ? slot->object.get() : nullptr;
  }

  // Takes the object out of the table; the value is stale from then on.
  std::unique_ptr<Object> Remove(std::uintptr_t value) {
    Slot* slot = const_cast<Slot*>(Lookup(value));
    if (!slot) return nullptr;
    std::unique_ptr<Object> object = std::move(slot->object);
    ++slot->generation;
    free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
    --live_;
    return object;
  }

  std::size_t Size() const { return live_; }

  // Calls f(value, object) for every live object, in slot order.
  template <class F>
  void ForEach(F&& f) const {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].object) f(Encode(i, slots_[i].generation), *slots_[i].object);
    }
  }

 private:
  static constexpr std::uint32_t kMaxSlots = 1u << 24;

  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<Object> object;
  };

  std::uintptr_t Encode(std::uint32_t index, std::uint32_t generation) const {
    return (static_cast<std::uintptr_t>(generation) << 32) | (static_cast<std::uintptr_t>(tag_) << 24) |
           (index + 1);
  }

  const Slot* Lookup(std::uintptr_t value) const {
    const std::uint32_t index = static_cast<std::uint32_t>(value & 0xFFFFFF);
    if (index == 0 || index > slots_.size()) return nullptr;
    if (((value >> 24) & 0xFF) != tag_) return nullptr;
    const Slot& slot = slots_[index - 1];
    if (!slot.object || (value >> 32) != slot.generation) return nullptr;
    return &slot;
  }

  std::uint8_t tag_;
  std::vector<Slot> slots_;
  // Freed slots are reused oldest first, so a stale value stays stale for as
  // long as possible even before its generation moves on.
  std::deque<std::uint32_t> free_;
  std::size_t live_ = 0;
};

// Handle values are carried in the platform's pointer-typed handles.
template <class Handle>
Handle ToHandle(std::uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

template <class Handle>
std::uintptr_t FromHandle(Handle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace plat
