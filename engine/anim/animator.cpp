/*
 * Stores typed animation parameters, checking each access against the declared kind. Setters go
 * through slot(), which remembers where a name led and logs refusals; getters go through find(),
 * which neither remembers nor logs. Values live in values_, apart from the declarations, and
 * appear there on the first successful set.
 */
#include "engine/anim/animator.h"

#include "engine/core/world.h"

namespace engine {

namespace {

bool known_kind(const std::string& k) { return k == "bool" || k == "int" || k == "float"; }

}  // namespace

Animator::Slot* Animator::slot(const std::string& name, const char* kind, const char* op) {
    // Remembered entries were checked against older declarations, so a changed revision drops them
    // all before any is used.
    if (found_revision_ != parameters.revision()) {
        found_.clear();
        found_revision_ = parameters.revision();
    }
    for (const Found& f : found_)
        if (f.kind == kind && f.name == name) return f.slot;
    auto it = parameters.find(name);
    const char* problem = nullptr;
    std::string declared;
    if (it == parameters.end()) problem = "no parameter";
    else if (it->second != kind) {
        problem = "wrong type for parameter";
        declared = it->second;
    }
    if (!problem) {
        // Map nodes do not move, so this pointer stays good while other names are inserted.
        Slot* s = &values_[name];
        found_.push_back({name, kind, s});
        return s;
    }
    // Game code sets parameters every frame; the log folds the repeats into one line.
    if (attached()) {
        std::string line = "Animator on " + game_object().name() + ": " + problem + " \"" + name + "\" (" + op;
        if (!declared.empty()) line += ", declared " + declared;
        world().log().write(line + ")");
    }
    return nullptr;
}

const Animator::Slot* Animator::find(const std::string& name, const char* kind) const {
    auto p = parameters.find(name);
    if (p == parameters.end() || p->second != kind) return nullptr;
    auto v = values_.find(name);
    // A parameter declared but not yet set reads from this shared default, since a const lookup
    // cannot insert a slot.
    static const Slot kDefault{};
    return v == values_.end() ? &kDefault : &v->second;
}

void Animator::set_bool(const std::string& name, bool v) {
    if (Slot* s = slot(name, "bool", "set_bool")) s->b = v;
}
void Animator::set_integer(const std::string& name, int v) {
    if (Slot* s = slot(name, "int", "set_integer")) s->i = v;
}
void Animator::set_float(const std::string& name, float v) {
    if (Slot* s = slot(name, "float", "set_float")) s->f = v;
}

bool Animator::get_bool(const std::string& name) const {
    const Slot* s = find(name, "bool");
    return s && s->b;
}
int Animator::get_integer(const std::string& name) const {
    const Slot* s = find(name, "int");
    return s ? s->i : 0;
}
float Animator::get_float(const std::string& name) const {
    const Slot* s = find(name, "float");
    return s ? s->f : 0.0f;
}

bool Animator::has_parameter(const std::string& name) const { return parameters.count(name) != 0; }

void Animator::on_enter_world() {
    // An unknown kind is reported but stays declared; setters then refuse it because no setter's
    // kind matches.
    for (auto& [name, kind] : parameters)
        if (!known_kind(kind))
            world().log().write("Animator on " + game_object().name() + ": parameter \"" + name +
                                "\" has unknown type \"" + kind + "\" (expected bool, int or float)");
}

void Animator::describe() {
    Registry::global()
        .add<Animator>("Animator")
        .field("speed", &Animator::speed)
        .field("parameters", &Animator::parameters);
}

}  // namespace engine
