// Readable C++ type names for log lines.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

std::string demangle(const char* mangled);

template <class T>
std::string type_name() {
    return demangle(typeid(T).name());
}

}  // namespace engine
