#pragma once

// Replaces a file so that a reader sees either the old or the new contents, never a mix:
// the new bytes go to a temporary file beside the target, are flushed, take over the old
// file's permissions and are renamed over it; the folder is flushed last.

#include <filesystem>
#include <span>

#include "result.h"

namespace quorvel {

noresult replace_file_atomically(const std::filesystem::path& target,
                                 std::span<const unsigned char> contents);

}  // namespace quorvel
