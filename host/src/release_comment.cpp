#include "release_comment.h"

#include <vector>

#include "minisign.h"
#include "utf8_text.h"
#include "version.h"

namespace quorvel {
namespace {

constexpr std::string_view tag = "quorvel-release";
constexpr std::size_t max_channel_length = 32;

error bad(std::string message) { return fail(error_code::bad_signature, std::move(message)); }

std::vector<std::string_view> split_on_spaces(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t end = text.find(' '); end != std::string_view::npos; end = text.find(' ')) {
    parts.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  parts.push_back(text);
  return parts;
}

// The value of `field` when it is `key`=<something>.
std::optional<std::string> value_of(std::string_view field, std::string_view key) {
  if (field.size() <= key.size() + 1 || field.substr(0, key.size()) != key ||
      field[key.size()] != '=') {
    return std::nullopt;
  }
  return std::string(field.substr(key.size() + 1));
}

bool is_channel_name(std::string_view name) {
  if (name.empty() || name.size() > max_channel_length) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

}  // namespace

std::string release_file_name(std::string_view version, std::string_view platform) {
  return "quorvel-" + std::string(version) + "-" + std::string(platform);
}

std::string format_release_comment(std::string_view version, std::string_view platform,
                                   std::string_view channel,
                                   const std::optional<std::string>& notes) {
  std::string comment = std::string(tag) + " version=" + std::string(version) +
                        " platform=" + std::string(platform) +
                        " file=" + release_file_name(version, platform);
  if (channel != stable_channel) comment += " channel=" + std::string(channel);
  if (notes && !notes->empty()) comment += " notes=" + encode_base64(*notes);
  return comment;
}

result<ReleaseComment> parse_release_comment(std::string_view text) {
  const std::vector<std::string_view> fields = split_on_spaces(text);
  if (fields.front() != tag || fields.size() < 2) {
    return bad("the release signature's trusted comment does not describe a release");
  }
  const error malformed = bad("the release signature's trusted comment is malformed");
  if (fields.size() < 4) return malformed;
  std::optional<std::string> version = value_of(fields[1], "version");
  std::optional<std::string> platform = value_of(fields[2], "platform");
  std::optional<std::string> file = value_of(fields[3], "file");
  if (!version || !platform || !file) return malformed;
  ReleaseComment comment{*version, *platform, *file, std::string(stable_channel), std::nullopt};

  // The optional fields, each at most once and in their order.
  std::size_t next = 4;
  if (next < fields.size()) {
    if (std::optional<std::string> channel = value_of(fields[next], "channel")) {
      if (!is_channel_name(*channel)) return bad("the release signature names a malformed channel");
      comment.channel = *channel;
      ++next;
    }
  }
  if (next < fields.size()) {
    if (std::optional<std::string> notes = value_of(fields[next], "notes")) {
      result<std::string> decoded = decode_base64(*notes);
      if (!decoded || with_invalid_utf8_replaced(decoded.value()) != decoded.value()) {
        return bad("the release signature's notes are not base64 of UTF-8 text");
      }
      comment.notes = std::move(decoded).value();
      ++next;
    }
  }
  if (next != fields.size()) return malformed;

  if (!parse_version(comment.version)) {
    return bad("the release signature names a malformed version: " + comment.version);
  }
  if (comment.file != release_file_name(comment.version, comment.platform)) {
    return bad("the release signature names a file of another release: " + comment.file);
  }
  return comment;
}

}  // namespace quorvel
