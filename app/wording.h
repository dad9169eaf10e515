// The one place where verdicts become text: each finding in words, in the
// units the user chose, and as the data the tool's JSON and the Python
// package give (code, kind, symbol, values).
#ifndef ZYR_AH_APP_WORDING_H
#define ZYR_AH_APP_WORDING_H

#include <string>

#include "app/json.h"
#include "app/units.h"
#include "app/verdict.h"

namespace zyr::app {

// "value unit" and "sym = value unit" in the units u selects, 8 digits.
std::string value_text(units::Kind kind, double si, const units::Units &u);
std::string describe(const char *sym, units::Kind kind, double si, const units::Units &u);

// Finding number i of v in words: "hr = 50 is outside 0…1: relative humidity
// is a fraction (50 % is 0.5)".
std::string word(const Verdict &v, int i, const units::Units &u);
// Every finding of v in words, "; " between them.
std::string reason(const Verdict &v, const units::Units &u);

// Finding number i of v as a JSON object: its code, kind, whose value it is
// ("of": "given" or "state"), its stream in a mixture, the symbol and value
// it is about and what else the code has (another symbol and value, an
// interval "from" "to", the search, the unit a pressure looks like), in the
// units u selects with that many digits (0: the shortest that read back);
// and "text", its words.
void finding_json(Json &j, const Verdict &v, int i, const units::Units &u, int digits);

}  // namespace zyr::app

#endif
