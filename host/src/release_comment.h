#pragma once

// The trusted comment of a release signature. minisign signs it together with the signature
// (the global signature), so it cannot be changed without the release key. Ours names what
// was signed, and may say which channel the release belongs to and what changed:
//
//   quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64
//   quorvel-release version=0.4.0-beta.1 platform=linux-x86_64
//   file=quorvel-0.4.0-beta.1-linux-x86_64 channel=beta notes=<base64>
//
// scripts/sign-release.sh writes it. The updater takes the version, the channel and the notes
// from here, never from the unsigned manifest, and refuses a release whose comment does not
// name the manifest's version, this platform and the file the manifest points to.
//
// `channel` and `notes` are optional, in that order, after the three fields that every
// release carries. Without a channel a release is on the stable channel; without notes it has
// none to show. Hosts up to 0.2.0 refuse a comment with either, so a release that must still
// reach them is signed with the three fields alone. `notes` is the base64 of UTF-8 text;
// minisign keeps a trusted comment under 1024 bytes, which leaves room for about 650 bytes of
// notes.

#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace quorvel {

inline constexpr std::string_view stable_channel = "stable";

struct ReleaseComment {
  std::string version;
  std::string platform;
  std::string file;
  std::string channel{stable_channel};
  std::optional<std::string> notes;  // decoded
};

// "quorvel-<version>-<platform>": the one name a release package is published under.
std::string release_file_name(std::string_view version, std::string_view platform);

// The stable channel is not written, nor are absent or empty notes: a stable release without
// notes gets the comment every host reads.
std::string format_release_comment(std::string_view version, std::string_view platform,
                                   std::string_view channel = stable_channel,
                                   const std::optional<std::string>& notes = std::nullopt);

// Exactly the form above: the fields in that order, single spaces, a well-formed version, the
// file name that belongs to the version and platform, a channel of lower-case letters, digits
// and hyphens, and notes that decode to UTF-8 text.
result<ReleaseComment> parse_release_comment(std::string_view text);

}  // namespace quorvel
