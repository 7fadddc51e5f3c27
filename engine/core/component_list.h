// A world's list of the components of one kind in play, kept as they enter and leave, so that
// a per-frame pass walks just them instead of testing every component of every object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

// A component's place in a ComponentList: where it sits (removal in constant time) and when it
// entered (ties in creation order). A copy starts in no list.
struct ListPlace {
    static constexpr size_t kNone = SIZE_MAX;
    size_t index = kNone;
    uint64_t entered = 0;
    ListPlace() = default;
    ListPlace(const ListPlace&) {}
    ListPlace& operator=(const ListPlace&) { return *this; }
};

// T has a member `ListPlace list_place_` reachable from here.
template <class T>
class ComponentList {
public:
    void add(T& c) {
        ListPlace& p = c.list_place_;
        if (p.index != ListPlace::kNone) return;
        p.index = items_.size();
        p.entered = ++entries_;
        items_.push_back(&c);
    }
    // Harmless for a component that never entered.
    void remove(T& c) {
        ListPlace& p = c.list_place_;
        if (p.index == ListPlace::kNone || p.index >= items_.size() || items_[p.index] != &c) return;
        T* last = items_.back();
        items_[p.index] = last;
        last->list_place_.index = p.index;
        items_.pop_back();
        p.index = ListPlace::kNone;
    }
    // In no particular order: removals move the last entry into the gap.
    const std::vector<T*>& items() const { return items_; }
    // Creation order: by object, then by when the component entered.
    static bool earlier(const T* a, const T* b) {
        uint64_t ia = a->game_object().id(), ib = b->game_object().id();
        return ia != ib ? ia < ib : a->list_place_.entered < b->list_place_.entered;
    }

private:
    std::vector<T*> items_;
    uint64_t entries_ = 0;
};

}  // namespace engine
