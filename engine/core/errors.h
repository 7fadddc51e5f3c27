// Errors that end the current hook or button operation; the scheduler logs them and play goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Base of everything that aborts one hook call without ending play.
class HookAbort : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An unset reference, a destroyed object or a component that is not there was used.
class MissingReference : public HookAbort {
public:
    using HookAbort::HookAbort;
};

// A failed stored-value parse, a list index past the end, a float that is no int32, ...
class OperationError : public HookAbort {
public:
    using HookAbort::HookAbort;
};

// The entry of `list` at `index`, where the index comes from a stored or scene value: an
// index outside the list ends the operation, naming the list and the index.
template <class List>
auto& checked_at(List& list, int64_t index, std::string_view what) {
    if (index < 0 || static_cast<uint64_t>(index) >= static_cast<uint64_t>(list.size()))
        throw OperationError(std::string(what) + " has " + std::to_string(list.size()) + " entries; index " +
                             std::to_string(index) + " is outside it");
    return list[static_cast<size_t>(index)];
}

}  // namespace engine
