// The in-level coin counters of both sides (MONEYN, NT_MONEYN), the level tally (boost_now)
// and the labels that mirror the stored counts (aidin, bintsin, CHER1). Nothing here is
// stored: the coins reach a balance only when a level exit or the player's death banks `D`.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/ui.h"

namespace loot {

// What tells the two sides' coin counters apart: their label suffix and which of their own
// fields the two labelled texts are.
template <class C>
struct CoinSide {
    const char* suffix;  // after the number on the labelled texts
    const char* label_name;
    engine::Ref<engine::Text> C::*label;
    const char* copy_name;
    engine::Ref<engine::Text> C::*copy;  // shows the same text as `label`
};

// The counter mechanism shared by both sides. C is the side's class and provides
// `static const CoinSide<C>& side()`.
template <class C>
class CoinCounter : public engine::Behaviour {
public:
    int32_t MNN1 = 0;                   // coins picked up in this level
    engine::Ref<engine::Text> MONEYtext;  // the bare number
    // The number as text at the last refresh: what banking parses. Until the first refresh it
    // is the scene's text (empty unless set), which does not parse.
    std::string D;

    // Every load of the level starts the count again, whatever the scene says.
    void on_create() override { MNN1 = 0; }
    void on_frame() override;

    static void describe(const char* scene_name);
};

// The USSR side's coins, on the object tagged "GG".
class MONEYN final : public CoinCounter<MONEYN> {
public:
    engine::Ref<engine::Text> T;
    engine::Ref<engine::Text> TD;
    static const CoinSide<MONEYN>& side();
};

// The NATO side's coins, on the object tagged "GG1".
class NT_MONEYN final : public CoinCounter<NT_MONEYN> {
public:
    engine::Ref<engine::Text> NT;
    engine::Ref<engine::Text> NTD;
    static const CoinSide<NT_MONEYN>& side();
};

extern template class CoinCounter<MONEYN>;
extern template class CoinCounter<NT_MONEYN>;

// The aid kits and bandages (ch_now) and blueprints (bpr_now) picked up in this level, on the
// object tagged "GG_BOOST". It starts from the scene's values at every load.
class boost_now final : public engine::Behaviour {
public:
    int32_t ch_now = 0;
    int32_t bpr_now = 0;
    std::string bpr_string;
    std::string ch_string;
    engine::Ref<engine::Text> text_bst;
    engine::Ref<engine::Text> text_bpr;

    void on_frame() override;
    static void describe();
};

// Which stored count a label shows, and how.
struct CountLabelRow {
    const char* key;
    const char* prefix;  // before the number
};

// A label of the aid kit or bandage count, refreshed each physics step. L is the member's
// class and provides `static const CountLabelRow& row()`.
template <class L>
class ConsumableLabel : public engine::Behaviour {
public:
    int32_t CH = 0;   // the count at the last refresh
    std::string CH1;  // the text shown at the last refresh
    engine::Ref<engine::Text> text1;

    void on_physics_step() override;
    static void describe(const char* scene_name);
};

class aidin final : public ConsumableLabel<aidin> {
public:
    static const CountLabelRow& row();
};
class bintsin final : public ConsumableLabel<bintsin> {
public:
    static const CountLabelRow& row();
};

extern template class ConsumableLabel<aidin>;
extern template class ConsumableLabel<bintsin>;

// A label of the blueprint count, refreshed each frame.
class CHER1 final : public engine::Behaviour {
public:
    int32_t ch = 0;  // the count at the last refresh
    // The text shown at the last refresh of any blueprint label: one for the whole class.
    static inline std::string D;
    engine::Ref<engine::Text> MONEYtext;

    void on_frame() override;
    static void describe();
};

// Registers the counters, the tally and the labels (part of loot::register_classes).
void register_counter_classes();

}  // namespace loot
