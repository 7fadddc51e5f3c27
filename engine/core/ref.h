// Ref<T>: the only way game code keeps hold of an object or component across frames.
// Unset, destroyed and missing all read as missing; using a missing one throws MissingReference.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <string>
#include <type_traits>

#include "engine/core/errors.h"
#include "engine/core/type_name.h"

namespace engine {

// Shared by an object or component and every Ref to it; cleared when it leaves the scene.
struct LifeToken {
    bool alive = true;
    size_t holders = 0;
};

// A counted handle on a LifeToken. The game runs on one thread, and every component lookup
// hands out a Ref, so the count is a plain integer rather than an atomic one.
class LifeTokenPtr {
public:
    LifeTokenPtr() = default;
    static LifeTokenPtr make() { return LifeTokenPtr(new LifeToken); }
    LifeTokenPtr(const LifeTokenPtr& other) noexcept : p_(other.p_) {
        if (p_) ++p_->holders;
    }
    LifeTokenPtr(LifeTokenPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    LifeTokenPtr& operator=(LifeTokenPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~LifeTokenPtr() { release(); }

    LifeToken* operator->() const noexcept { return p_; }
    LifeToken& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept {
        release();
        p_ = nullptr;
    }

private:
    explicit LifeTokenPtr(LifeToken* p) noexcept : p_(p) { ++p_->holders; }
    void release() noexcept {
        if (p_ && --p_->holders == 0) delete p_;
    }
    LifeToken* p_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* ptr, LifeTokenPtr token) : ptr_(ptr), token_(std::move(token)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : ptr_(other.raw()), token_(other.token()) {}

    bool valid() const noexcept { return ptr_ != nullptr && token_ && token_->alive; }
    explicit operator bool() const noexcept { return valid(); }

    T& get() const {
        if (!valid()) throw MissingReference(describe());
        return *ptr_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

    // The live target or nullptr, for code that tests before it uses.
    T* get_if() const noexcept { return valid() ? ptr_ : nullptr; }
    // Engine-internal: the pointer whatever its state.
    T* raw() const noexcept { return ptr_; }
    const LifeTokenPtr& token() const noexcept { return token_; }
    bool is_set() const noexcept { return ptr_ != nullptr; }
    void reset() noexcept {
        ptr_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get_if() == b.get_if(); }

private:
    std::string describe() const {
        return (ptr_ == nullptr ? "unset reference to " : "destroyed ") + type_name<T>();
    }

    T* ptr_ = nullptr;
    LifeTokenPtr token_;
};

}  // namespace engine
