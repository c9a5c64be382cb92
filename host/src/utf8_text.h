#pragma once

// Text that reaches the page as JSON must be UTF-8: nlohmann-json throws when it serialises
// anything else. File names on Linux are bytes and may be in any encoding (or none), so names
// are made valid before they are sent, as a file manager shows them: every byte that does not
// belong to a well-formed UTF-8 sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace quorvel {

std::string with_invalid_utf8_replaced(std::string_view bytes);

}  // namespace quorvel
