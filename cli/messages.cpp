/*
 * Formats each message as one prefixed, newline-ended line, and writes gathered lines to standard
 * error in a single fwrite call.
 */
#include "messages.h"

#include <cstdio>

namespace zyr::cli {

void add_message(std::string &to, std::string_view text) { ((to += "zyr-ah: ") += text) += '\n'; }

void write_messages(std::string_view lines) {
    if (!lines.empty()) std::fwrite(lines.data(), 1, lines.size(), stderr);
}

void message(std::string_view text) {
    std::string line;
    add_message(line, text);
    write_messages(line);
}

}  // namespace zyr::cli
