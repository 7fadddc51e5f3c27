// Engine-internal: the JSON library's side of engine/scene/json.h, shared by the scene loader.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace engine::detail {

std::string describe_parse_error(const nlohmann::ordered_json::parse_error& e, std::string_view text);
// Parses a document no deeper than kMaxDepth levels (deeper ones would exhaust the stack of
// the code that walks them). Nullopt with "line L, column C: what" or the depth in `error`.
inline constexpr int kMaxDepth = 64;
// Nor does it hold more values than this: each takes about a hundred bytes as an engine::Value,
// and a file within the file reader's limit could otherwise ask for gigabytes.
inline constexpr size_t kMaxValues = 4'000'000;
std::optional<nlohmann::ordered_json> parse_document(std::string_view text, std::string& error);
// Reads the text straight to a Value, without the library, when it is plain well-formed JSON
// within the limits; false leaves the text to parse_document (which also says what is wrong).
// With `too_many`, says whether it stopped at more than kMaxValues values (the library would
// refuse the text too, with too_many_values()).
bool read_plain(std::string_view text, Value& out, bool* too_many = nullptr);
std::string too_many_values();
// A JSON tree as a Value, every object a Map.
Value plain_value(const nlohmann::ordered_json& j);
nlohmann::ordered_json to_json_tree(const Value& v);

}  // namespace engine::detail
