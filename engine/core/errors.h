// Errors that end the current hook or button operation; the scheduler logs them and play goes on.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace engine
