// Coin banking: a side's in-level coins added to its stored balance. The level exits bank both
// sides, the player's death the USSR side only; each keeps its own working fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace common {

// Where one banking leaves its steps: the counter's text, the stored text and then the new
// text, the parsed balance and then the new balance, the parsed coins.
struct BankingFields {
    std::string& counter_text;
    std::string& balance_text;
    int32_t& balance;
    int32_t& coins;
};

// Takes `counter_text`, reads the balance under `balance_key`, parses the balance and then
// the coins, and writes back their sum (clamped to the 32-bit range) as plain decimal text.
// A text that does not parse ends the operation at that parse (engine::OperationError) with
// nothing written.
void bank_coins(engine::PreferenceStore& store, const char* balance_key, std::string_view counter_text,
                BankingFields out);

}  // namespace common
