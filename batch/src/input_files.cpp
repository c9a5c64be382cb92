#include "input_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_reading.h"
#include "image_file_structure.h"

namespace quorvel::batch {
namespace {

namespace fs = std::filesystem;

bool has_image_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "tif" ||
         extension == "tiff";
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

void add_folder(const std::string& folder, InputList& list) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  if (error) {
    list.files.push_back({folder, "cannot list the folder: " + error.message()});
    return;
  }
  std::sort(names.begin(), names.end());

  size_t images = 0, subfolders = 0;
  for (const std::string& name : names) {
    if (name.starts_with('.')) continue;  // hidden files, as a file chooser hides them
    const std::string path = joined(folder, name);
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;  // a dangling link
    if (S_ISDIR(info.st_mode)) {
      ++subfolders;
      continue;
    }
    if (!S_ISREG(info.st_mode)) continue;
    const std::vector<uint8_t> head = read_file_head(path, 8);
    // A file named as an image but holding something else is kept too: the user meant it, so
    // it is reported with its reason rather than skipped.
    if (sniff_image_kind(head) || has_image_extension(name)) {
      list.files.push_back({path, std::nullopt});
      ++images;
    }
  }
  if (images == 0) list.files.push_back({folder, "the folder holds no PNG, JPEG or TIFF files"});
  if (subfolders != 0) {
    list.notes.push_back(folder + ": " + std::to_string(subfolders) +
                         (subfolders == 1 ? " subfolder" : " subfolders") +
                         " not searched (name them, or their files, on the command line)");
  }
}

using Identity = std::pair<uint64_t, uint64_t>;

Identity identity_of(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

InputList collect_inputs(const std::vector<std::string>& arguments) {
  InputList list;
  for (const std::string& argument : arguments) {
    struct stat info;
    if (stat(argument.c_str(), &info) != 0) {
      list.files.push_back({argument, std::string(std::strerror(errno))});
    } else if (S_ISDIR(info.st_mode)) {
      add_folder(argument, list);
    } else if (!S_ISREG(info.st_mode)) {
      list.files.push_back({argument, "is not a regular file"});
    } else {
      list.files.push_back({argument, std::nullopt});
    }
  }
  for (const InputFile& file : list.files) {
    struct stat info;
    if (!file.problem && stat(file.path.c_str(), &info) == 0)
      list.identities.insert(identity_of(info));
  }
  return list;
}

bool leads_to_input(const InputList& inputs, const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && inputs.identities.count(identity_of(info)) != 0;
}

}  // namespace quorvel::batch
