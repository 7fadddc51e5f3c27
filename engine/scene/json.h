// JSON text to and from engine::Value, so that code outside the engine (the runner, tools)
// reads and writes JSON without a JSON library of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace engine {

// JSON objects become Maps (members in file order), arrays Lists. On a syntax error gives
// nullopt and sets `error` to "line L, column C: what"; a text nested deeper than 64 levels or
// of more than 4,000,000 values is refused too.
std::optional<Value> parse_json(std::string_view text, std::string& error);

// Object references are written as {"ref": "<object name>"} (null when unset), with
// "index": N when they name the N-th (from 0) of several components of one type. Numbers that
// are exact floats are written in their shortest float form (0.1, not 0.10000000149011612);
// whole numbers without a fraction. `indent` < 0 writes one line.
std::string to_json(const Value& v, int indent = 2);

}  // namespace engine
