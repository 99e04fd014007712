// The class library's maps from handles to the objects that wrap them.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace plat::mfc {

// Permanent entries name objects that their owners made and bound (the map
// does not own them); temporary entries are objects the map made for
// handles that no object wraps, and owns until DeleteTemporary.
template <class Handle, class Object>
class HandleMap {
 public:
  // The dispatch of one message looks the same window up many times over,
  // so the last answer is kept until the permanent entries change.
  Object* FindPermanent(Handle h) const {
    if (last_.valid && last_.handle == h) return last_.object;
    const auto it = permanent_.find(h);
    last_ = {true, h, it == permanent_.end() ? nullptr : it->second};
    return last_.object;
  }
  Object* FindTemporary(Handle h) const {
    const auto it = temporary_.find(h);
    return it == temporary_.end() ? nullptr : it->second.get();
  }
  // False when the handle already has a permanent object.
  bool AddPermanent(Handle h, Object* object) {
    last_.valid = false;
    if (spareNodes_.empty()) return permanent_.emplace(h, object).second;
    Node node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = h;
    node.mapped() = object;
    auto added = permanent_.insert(std::move(node));
    if (!added.inserted) spareNodes_.push_back(std::move(added.node));
    return added.inserted;
  }
  // Objects bound for a moment (a brush, a paint DC) come and go on every
  // draw: their map nodes are kept for the next ones.
  void RemovePermanent(Handle h, const Object* object) {
    if (FindPermanent(h) != object) return;
    Node node = permanent_.extract(h);
    if (spareNodes_.size() < kSpareNodes) spareNodes_.push_back(std::move(node));
    last_.valid = false;
  }
  Object* AddTemporary(Handle h, std::unique_ptr<Object> object) {
    Object* raw = object.get();
    temporary_[h] = std::move(object);
    return raw;
  }
  // Frees the temporary objects; `release` first unbinds each from its
  // handle, so that no destructor frees a handle it never owned.
  template <class Release>
  void DeleteTemporary(Release release) {
    if (temporary_.empty()) return;
    auto objects = std::move(temporary_);
    temporary_.clear();
    for (auto& [h, object] : objects) release(*object);
    objects.clear();
    // The emptied map keeps its buckets for the next round of temporaries,
    // unless a release made new ones meanwhile.
    if (temporary_.empty()) temporary_.swap(objects);
  }

  std::size_t PermanentCount() const { return permanent_.size(); }
  std::size_t TemporaryCount() const { return temporary_.size(); }

 private:
  struct LastFound {
    bool valid = false;
    Handle handle{};
    Object* object = nullptr;
  };
  using Node = typename std::unordered_map<Handle, Object*>::node_type;
  static constexpr std::size_t kSpareNodes = 16;

  mutable LastFound last_;
  std::unordered_map<Handle, Object*> permanent_;
  std::vector<Node> spareNodes_;
  std::unordered_map<Handle, std::unique_ptr<Object>> temporary_;
};

}  // namespace plat::mfc
