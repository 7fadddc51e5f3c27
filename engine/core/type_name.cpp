/*
 * Turns a mangled type name into a short readable one, or returns the input when demangling fails.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && out) ? out.get() : mangled;
    // Log lines name classes without their namespace.
    auto pos = name.rfind("::");
    // Template names stay whole, since their last "::" may lie inside an argument.
    if (pos != std::string::npos && name.find('<') == std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace engine
