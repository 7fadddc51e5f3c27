// The animation state machine model: named bool, int and float parameters and a playback speed.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
public:
    float speed = 1.0f;

    // Setting a parameter the animator does not declare does nothing (and aborts nothing).
    void set_bool(const std::string& name, bool v);
    void set_integer(const std::string& name, int v);
    void set_float(const std::string& name, float v);
    bool get_bool(const std::string& name) const;
    int get_integer(const std::string& name) const;
    float get_float(const std::string& name) const;
    bool has_parameter(const std::string& name) const;

    // Declared parameters by name: "bool", "int" or "float", from the scene.
    std::map<std::string, std::string> parameters;
    static void describe();

private:
    std::map<std::string, float> values_;
};

}  // namespace engine
