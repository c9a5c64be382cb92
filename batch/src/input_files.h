#pragma once
// The images named on the command line. A file is taken as given; a folder gives its PNG, JPEG
// and TIFF files, recognised by their content, in name order. Folders are not searched further
// down: their subfolders are only counted, in a note.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::batch {

struct InputFile {
  std::string path;
  std::optional<std::string> problem;  // why it fails before it is even read
};

struct InputList {
  std::vector<InputFile> files;
  std::vector<std::string> notes;  // things the user should know, e.g. skipped subfolders
  // Device and inode of every file in `files`: what any of their names leads to.
  std::set<std::pair<uint64_t, uint64_t>> identities;
};

InputList collect_inputs(const std::vector<std::string>& arguments);

// Whether `path` leads to one of the inputs: the same name, a link to it, a hard link, or the
// same folder reached another way.
bool leads_to_input(const InputList& inputs, const std::string& path);

}  // namespace quorvel::batch
