#pragma once
// Text for the terminal. File names may hold any byte but "/" and NUL: an escape sequence in a
// name, printed as it is, would move the cursor, recolour or retitle the user's terminal, or
// hide the rest of the message. Control characters are shown as "\x1b" instead.
#include <string>

namespace quorvel::batch {

// The text with every control character (C0, DEL and, in UTF-8, C1) written as \xHH; a
// backslash is doubled, so that a name that holds "\x1b" itself is not mistaken for one.
std::string terminal_safe(const std::string& text);

}  // namespace quorvel::batch
