// Shared scene pieces: a piece file (content/pieces/NAME.json) holds objects and templates
// that a scene, or another piece, places as an instance:
//
//   {"id": "player", "piece": "soldier", "transform": {"position": [-4, 1]},
//    "bind": {"camera": "camera"},
//    "overrides": {"gun": {"active": false, "WeaponScript": {"ammo": 30}}}}
//
// The expansion runs over the parsed document before the loader builds anything: each instance
// becomes the piece's objects, with the piece's ids renamed "<instance id>/<id>" (the piece's
// first object, its root, takes the instance's id, so the scene refers to the instance by that
// id; an object the piece leaves unnamed is named "<instance id>_<id>", so each instance's objects
// have names of their own) and every reference and parent inside the piece resolved within that
// instance. A piece
// names the objects it needs from outside in "outside": ["camera", ...]; each instance binds
// every one of them to an id of the scene (or null). A piece declares "settings": {"ammo": 30}
// and writes {"setting": "ammo"} where a value is the instance's to choose; an instance gives
// "settings": {"ammo": 90}. A piece whose root object is an instance of another piece is built on
// that piece: its objects are the instance's own ("<instance id>/<id>"). What the loader then
// refuses is named through the piece: "objects[3]: piece soldier.json: objects[2].components[1].speed".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/value.h"

namespace engine {

// Pieces nest no deeper than this; a piece may not place itself, directly or through others.
inline constexpr int kMaxPieceDepth = 8;
// No expanded scene holds more objects than this (a few nested pieces multiply quickly).
inline constexpr size_t kMaxPieceObjects = 50000;

// Plain names only: letters, digits, '-' and '_' (no folders, no "..", no ".json").
bool is_piece_name(const std::string& name);

// Gives the text of the piece called `name`; false with the reason in `error`.
using PieceReader = std::function<bool(const std::string& name, std::string& text, std::string& error)>;
// Reads NAME.json from `folder`.
PieceReader piece_folder(const std::string& folder);

// Where the loader's places in the expanded document come from.
class PiecePlaces {
public:
    // "objects[7].components[1].speed" -> "objects[3]: piece soldier.json: objects[2].components[1].speed".
    // Places it knows nothing of come back unchanged.
    std::string place_of(const std::string& expanded_place) const;

    struct Entry {
        std::string origin;  // the object's own place, through its pieces
        // Members set by the instance rather than by the piece ("transform", "components[1].ammo"),
        // with the place that set them.
        std::vector<std::pair<std::string, std::string>> set_by;
    };
    std::vector<Entry> objects, templates;
};

// True when the document's objects or templates place any piece.
bool uses_pieces(const Value& doc);

// Replaces every instance in `doc` (a scene: {"objects": [...], "templates": [...]}) by its
// piece's objects. False with "place: what" in `error` on a refusal; `doc` is then unusable.
bool expand_pieces(Value& doc, const PieceReader& read, PiecePlaces& places, std::string& error);

// A piece file on its own, as `game --validate` checks it: the piece placed once, every outside
// name bound to null. Gives the expanded scene document.
bool expand_piece_alone(const std::string& name, const PieceReader& read, Value& doc, PiecePlaces& places,
                        std::string& error);

}  // namespace engine
