/*
 * Builds each card's row from the catalogue and runs the display and select steps that the card
 * classes share. A row is made once per class; after that, display repaints the card from the
 * store every frame, and select writes the item's id to the list's selection key. The two meet
 * only through the store: a press paints nothing itself, and the next display shows it. As a list
 * has a single selection key, choosing one card unchooses the list's previous one.
 */
#include "armoury/loadout_cards.h"

#include <stdexcept>
#include <string>

#include "armoury/paint.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace armoury {

namespace {

using catalogue::CardKind;

// Pictures are UI images, except on the cards whose picture is drawn as a sprite.
void paint_picture(const CardRow& row, const engine::Ref<engine::GameObject>& o, Rgb c) {
    if (row.picture == Picture::Sprite) paint_sprite(o, c);
    else paint(o, c);
}

// The cards that show the not-owned state.
bool shows_ownership(CardKind kind) {
    // Starter and ButtonOnly cards carry an ownership key too, but only select reads it.
    return kind == CardKind::WithPrerequisite || kind == CardKind::WithoutPrerequisite || kind == CardKind::KeyedArmour;
}

}  // namespace

// The loops bind references, so the row can keep the addresses of the catalogue's own list and
// item. The first item with a matching card name wins.
CardRow card_row(std::string_view name) {
    for (const catalogue::List* list : catalogue::kLists)
        for (const catalogue::Item& item : list->items) {
            if (name != item.card) continue;
            const CardKind kind = catalogue::card_kind(item);
            Picture picture = Picture::None;
            if (kind == CardKind::WithPrerequisite || kind == CardKind::WithoutPrerequisite ||
                kind == CardKind::SpecialWeapon)
                picture = Picture::Image;
            // Runs after the kind's default so that the name has the last word:
            // SET_AS_MAIN_GUN_G36 ends as Sprite whatever its kind gave it.
            for (std::string_view sprite : kSpritePictureCards)
                if (name == sprite) picture = Picture::Sprite;
            // Only the cards that show or test ownership read a key: B5 has one that nothing reads.
            const bool keyed = kind == CardKind::WithPrerequisite || kind == CardKind::WithoutPrerequisite ||
                               kind == CardKind::Starter || kind == CardKind::ButtonOnly ||
                               kind == CardKind::KeyedArmour;
            const char* prerequisite =
                kind == CardKind::WithPrerequisite ? catalogue::prerequisite_key(item) : nullptr;
            // A null ownership key makes select skip its ownership test; a null prerequisite key
            // means display never paints the picture as locked.
            return {item.card, list, &item, kind, picture, keyed ? item.owned_key : nullptr, prerequisite};
        }
    throw std::logic_error("no armoury item has a card named " + std::string(name));
}

// Each step paints one thing, in a fixed order: a missing part ends the frame's display there.
void CardMechanism::display(const CardRow& row, ClassWide shared) {
    // ButtonOnly cards register no scene fields, so there is nothing to paint.
    if (row.kind == CardKind::ButtonOnly) return;
    engine::PreferenceStore& store = engine::prefs(world());
    const bool keyed = shows_ownership(row.kind);
    if (keyed) {
        // Without a prerequisite MOTHER1 stays 0, so the picture's colour below tests the key
        // before the value; otherwise such a card would look locked.
        if (row.prerequisite_key) shared.MOTHER1 = store.get_int(row.prerequisite_key);
        shared.MOTHER = store.get_int(row.owned_key);
        // There is no return here: the selection test still runs, so an item that is chosen but
        // not owned gets its label back below.
        if (shared.MOTHER == 0) {
            paint(BT, palette::kButtonDead);
            show(TXT, false);
            if (row.picture != Picture::None)
                paint_picture(row, SPRT, row.prerequisite_key && shared.MOTHER1 != 1 ? palette::kPictureLocked
                                                                                     : palette::kPictureNotOwned);
        }
    }
    if (row.kind == CardKind::SpecialWeapon) paint_picture(row, SPRT, palette::kPictureOwned);

    std = store.get_int(row.list->selection_key);
    if (std == row.item->id) {
        // The picture keeps the colour it has: the not-owned colour of this frame, or the last.
        paint(BT, palette::kButtonDead);
        show(TXT, true);
        return;
    }
    // An ownership value other than 0 and 1, which nothing stores, leaves the card as it is.
    if (keyed && shared.MOTHER != 1) return;
    // Reached only by a card that is not chosen and either shows no ownership or is owned with
    // exactly 1.
    paint(BT, palette::kButtonLive);
    show(TXT, false);
    if (keyed && row.picture != Picture::None) paint_picture(row, SPRT, palette::kPictureOwned);
}

// Any ownership value of 1 or more passes here, and the selection is not checked first: pressing
// on the chosen card stores the same id again.
void CardMechanism::select(const CardRow& row, ClassWide shared) {
    if (row.owned_key) {
        shared.MOTHER = engine::prefs(world()).get_int(row.owned_key);
        if (shared.MOTHER < 1) return;
    }
    engine::prefs(world()).set_int(row.list->selection_key, row.item->id);
}

namespace {

template <class Card>
void describe_card() {
    const CardRow& row = Card::row();
    auto c = engine::Registry::global().add<Card>(row.name);
    // Field names and their order depend on the kind: std comes first on PlainArmour and last on
    // the others. The starter and armour kinds register no picture, in line with the None that
    // card_row starts them with.
    switch (row.kind) {
        case CardKind::ButtonOnly: break;
        case CardKind::SpecialWeapon:
            c.field("stxt", &Card::TXT).field("sbt", &Card::BT).field("sp", &Card::SPRT).field("std", &Card::std);
            break;
        case CardKind::PlainArmour: c.field("std", &Card::std).field("BT", &Card::BT).field("TXT", &Card::TXT); break;
        case CardKind::Starter:
        case CardKind::KeyedArmour:
        case CardKind::SpecialArmour: c.field("BT", &Card::BT).field("TXT", &Card::TXT).field("std", &Card::std); break;
        case CardKind::WithPrerequisite:
        case CardKind::WithoutPrerequisite:
            c.field("BT", &Card::BT).field("SPRT", &Card::SPRT).field("TXT", &Card::TXT).field("std", &Card::std);
            break;
    }
    c.operation(row.kind == CardKind::SpecialWeapon ? "Set" : "SET_AS_MAIN_WP_GUN", &Card::SET_AS_MAIN_WP_GUN);
}

}  // namespace

void register_loadout_cards() {
// The same list declares the classes in the header, so a card added there is registered here as
// well.
#define ARMOURY_DESCRIBE_CARD(N) describe_card<N>();
    ARMOURY_LOADOUT_CARDS(ARMOURY_DESCRIBE_CARD)
#undef ARMOURY_DESCRIBE_CARD
    engine::Registry::global().add<SETTED_WP_GUn>("SETTED_WP_GUn");
}

}  // namespace armoury
