// Messages on standard error.
#ifndef ZYR_AH_CLI_MESSAGES_H
#define ZYR_AH_CLI_MESSAGES_H

#include <string_view>

#include "app/text.h"

namespace zyr::cli {

using app::escape;
using app::quote;

// "zyr-ah: <text>" and a new line on standard error, in one write.
void message(std::string_view text);

}  // namespace zyr::cli

#endif
