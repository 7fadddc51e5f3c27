// Engine-internal: the JSON library's side of engine/scene/json.h, shared by the scene loader.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace engine::detail {

std::string describe_parse_error(const nlohmann::ordered_json::parse_error& e, std::string_view text);
// A JSON tree as a Value, every object a Map.
Value plain_value(const nlohmann::ordered_json& j);
nlohmann::ordered_json to_json_tree(const Value& v);

}  // namespace engine::detail
