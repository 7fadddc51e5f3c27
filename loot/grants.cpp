/*
 * Overwrites a stored balance with a fixed text when a button runs Jest; the row of the class
 * supplies the key, so both sides share one body.
 */
#include "loot/grants.h"

#include "common/keys.h"
#include "engine/core/registry.h"
#include "engine/store/store.h"

namespace loot {

namespace {
constexpr GrantRow kUssrGrant{"getic", common::keys::kMoney};
constexpr GrantRow kNatoGrant{"getnb", common::keys::kMoneyNato};
}  // namespace

const GrantRow& getic::row() { return kUssrGrant; }
const GrantRow& getnb::row() { return kNatoGrant; }

template <class G>
void Grant<G>::Jest() {
    // Written as a string: balances are stored as text, unlike the item counts.
    engine::prefs(world()).set_string(G::row().key, kGrantedBalance);
}

template <class G>
void Grant<G>::describe() {
    engine::Registry::global().add<G>(G::row().name).operation("Jest", &Grant::Jest);
}

template class Grant<getic>;
template class Grant<getnb>;

}  // namespace loot
