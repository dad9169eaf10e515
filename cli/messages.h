// Messages on standard error.
#ifndef ZYR_AH_CLI_MESSAGES_H
#define ZYR_AH_CLI_MESSAGES_H

#include <string>
#include <string_view>

#include "app/text.h"

namespace zyr::cli {

using app::escape;
using app::quote;

// "zyr-ah: <text>" and a new line on standard error, in one write.
void message(std::string_view text);
// The same line added to to, for messages gathered first and written later.
void add_message(std::string &to, std::string_view text);
// Gathered messages (whole lines) on standard error, in one write.
void write_messages(std::string_view lines);

}  // namespace zyr::cli

#endif
