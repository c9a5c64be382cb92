#include "dropped_files.h"

#include <charconv>
#include <random>

#include "app_origin.h"
#include "utf8_text.h"

namespace quorvel {
namespace {

// 128 random bits as hex: an address of a drop cannot be guessed before it is made.
std::string random_token() {
  std::random_device source;
  std::string token;
  static constexpr std::string_view digits = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) token += digits[source() % 16];
  return token;
}

}  // namespace

std::string dropped_file_path(std::string_view token, std::size_t index) {
  return std::string(dropped_path_prefix) + std::string(token) + "/" + std::to_string(index);
}

std::optional<DroppedFileRef> parse_dropped_file_path(std::string_view request_path) {
  if (request_path.rfind(dropped_path_prefix, 0) != 0) return std::nullopt;
  std::string_view rest = request_path.substr(dropped_path_prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == 0 || slash == std::string_view::npos) return std::nullopt;
  DroppedFileRef ref{std::string(rest.substr(0, slash)), 0};
  const std::string_view digits = rest.substr(slash + 1);
  auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), ref.index);
  if (digits.empty() || status != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return ref;
}

nlohmann::json drop_event_detail(std::string_view token,
                                 const std::vector<std::filesystem::path>& files) {
  nlohmann::json listed = nlohmann::json::array();
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(files[i], ec);
    listed.push_back({{"name", with_invalid_utf8_replaced(files[i].filename().string())},
                      {"url", std::string(app_scheme) + "://" + std::string(app_host) +
                                  dropped_file_path(token, i)},
                      {"size", ec ? 0 : size}});
  }
  return {{"files", listed}};
}

std::optional<std::filesystem::path> DroppedFiles::find(std::string_view request_path) const {
  std::optional<DroppedFileRef> ref = parse_dropped_file_path(request_path);
  if (!ref || token_.empty() || ref->token != token_ || ref->index >= files_.size())
    return std::nullopt;
  return files_[ref->index];
}

nlohmann::json DroppedFiles::replace(std::vector<std::filesystem::path> files) {
  token_ = random_token();
  files_ = std::move(files);
  return drop_event_detail(token_, files_);
}

}  // namespace quorvel
