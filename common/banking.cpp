/*
 * Banks coins through references to the caller's own fields, so steps finished before a failed
 * parse stay visible there.
 */
#include "common/banking.h"

#include "common/numeric.h"
#include "engine/store/store.h"

namespace common {

void bank_coins(engine::PreferenceStore& store, const char* balance_key, std::string_view counter_text,
                BankingFields out) {
    out.counter_text = std::string(counter_text);
    out.balance_text = store.get_string(balance_key);
    out.balance = parse_balance_or_fail(out.balance_text, balance_key);
    out.coins = parse_balance_or_fail(out.counter_text, "coin count");
    // At the top of the range the sum sticks: 2147483647 plus 5 stays 2147483647.
    out.balance = saturating_add(out.balance, out.coins);
    out.balance_text = format_balance(out.balance);
    store.set_string(balance_key, out.balance_text);
}

}  // namespace common
