/*
 * Turns counts into label text by polling: a label is not told of a change but rebuilds its text
 * on its own step. The coin counters and the tally show fields that pickups raise on them, while
 * the aid kit, bandage and blueprint labels read the store through refresh_label. Those labels
 * overwrite their count fields at each refresh, so a value set there from outside does not last.
 */
#include "loot/counters.h"

#include "common/keys.h"
#include "engine/store/store.h"

namespace loot {

namespace {

// With 75 coins the bare text is "75" and the labelled ones "75 ICOINS"; the member pointers let
// one on_frame reach fields that differ in name by side.
constexpr CoinSide<MONEYN> kUssrCoins{" ICOINS", "T", &MONEYN::T, "TD", &MONEYN::TD};
constexpr CoinSide<NT_MONEYN> kNatoCoins{" NTBUCKS", "NT", &NT_MONEYN::NT, "NTD", &NT_MONEYN::NTD};

constexpr CountLabelRow kAidLabel{common::keys::kAidKits, ": "};
constexpr CountLabelRow kBandageLabel{common::keys::kBandages, ": "};
constexpr CountLabelRow kBlueprintLabel{common::keys::kBlueprints, ""};

// Reads the stored count into `count`, builds its text into `text` and shows it on `label`.
void refresh_label(engine::World& world, const CountLabelRow& row, int32_t& count, std::string& text,
                   const engine::Ref<engine::Text>& label) {
    // Count and text are set before the label is reached, so both are current even when the label
    // is missing.
    count = engine::prefs(world).get_int(row.key);
    text = row.prefix + std::to_string(count);
    label->text = text;
}

}  // namespace

const CoinSide<MONEYN>& MONEYN::side() { return kUssrCoins; }
const CoinSide<NT_MONEYN>& NT_MONEYN::side() { return kNatoCoins; }
const CountLabelRow& aidin::row() { return kAidLabel; }
const CountLabelRow& bintsin::row() { return kBandageLabel; }

// ---- coin counters ----

template <class C>
void CoinCounter<C>::on_frame() {
    const CoinSide<C>& side = C::side();
    // The member pointers in the row belong to C, hence the cast down; it holds because C derives
    // from CoinCounter<C>.
    C& self = static_cast<C&>(*this);
    // `D` first, so a bank sees this frame's coins even when a text is missing.
    D = std::to_string(MNN1);
    MONEYtext->text = D;
    const std::string labelled = D + side.suffix;
    (self.*side.label)->text = labelled;
    (self.*side.copy)->text = labelled;
}

template <class C>
void CoinCounter<C>::describe(const char* scene_name) {
    const CoinSide<C>& side = C::side();
    engine::Registry::global()
        .add<C>(scene_name)
        .field("MNN1", &C::MNN1)
        .field("MONEYtext", &C::MONEYtext)
        .field(side.label_name, side.label)
        .field(side.copy_name, side.copy)
        .field("D", &C::D);
}

template class CoinCounter<MONEYN>;
template class CoinCounter<NT_MONEYN>;

// ---- level tally ----

void boost_now::on_frame() {
    bpr_string = std::to_string(bpr_now);
    ch_string = std::to_string(ch_now);
    text_bst->text = ch_string + " BOOSTS";
    text_bpr->text = bpr_string + " BLUEPRINTS";
}

void boost_now::describe() {
    engine::Registry::global()
        .add<boost_now>("boost_now")
        .field("ch_now", &boost_now::ch_now)
        .field("bpr_now", &boost_now::bpr_now)
        .field("bpr_string", &boost_now::bpr_string)
        .field("ch_string", &boost_now::ch_string)
        .field("text_bst", &boost_now::text_bst)
        .field("text_bpr", &boost_now::text_bpr);
}

// ---- count labels ----

template <class L>
void ConsumableLabel<L>::on_physics_step() {
    refresh_label(world(), L::row(), CH, CH1, text1);
}

template <class L>
void ConsumableLabel<L>::describe(const char* scene_name) {
    engine::Registry::global()
        .add<L>(scene_name)
        .field("CH", &L::CH)
        .field("CH1", &L::CH1)
        .field("text1", &L::text1);
}

template class ConsumableLabel<aidin>;
template class ConsumableLabel<bintsin>;

// D is shared by the class, yet the label gets the right text because refresh_label rebuilds D
// just before showing it.
void CHER1::on_frame() { refresh_label(world(), kBlueprintLabel, ch, D, MONEYtext); }

void CHER1::describe() {
    // D is static and so has no place among an object's fields.
    engine::Registry::global().add<CHER1>("CHER1").field("ch", &CHER1::ch).field("MONEYtext", &CHER1::MONEYtext);
}

void register_counter_classes() {
    MONEYN::describe("MONEYN");
    NT_MONEYN::describe("NT_MONEYN");
    boost_now::describe();
    aidin::describe("aidin");
    bintsin::describe("bintsin");
    CHER1::describe();
}

}  // namespace loot
