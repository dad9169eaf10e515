#include "messages.h"

#include <cstdio>

namespace zyr::cli {

void message(std::string_view text) {
    std::string line = "zyr-ah: ";
    (line += text) += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace zyr::cli
