#pragma once

// Where a download lands: the suggested name made safe for one folder, and the first name
// that is still free there ("name.ext", "name (1).ext", "name (2).ext", ...).

#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace quorvel {

// Path separators and control characters become '_', leading dots and spaces are dropped
// (so neither ".." nor a hidden file can result), and an over-long name is shortened at a
// UTF-8 boundary keeping its extension. An empty result becomes "download".
std::string sanitize_download_name(std::string_view suggested);

// The `attempt`-th candidate for a sanitized name: 0 gives the name itself, n gives
// "stem (n).ext" where the extension starts at the last dot that is not the first character.
std::string numbered_download_name(std::string_view name, unsigned attempt);

// Creates the first free candidate in `folder` exclusively (O_EXCL), so concurrent
// downloads and other programs can never be overwritten, and answers its path. The caller
// owns the empty file and fills or removes it.
result<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                    std::string_view suggested);

}  // namespace quorvel
