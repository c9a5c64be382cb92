#pragma once

// Release versions in the semantic-versioning form MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD],
// with an optional leading "v" as release tags often carry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace quorvel {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

result<Version> parse_version(std::string_view text);

// Negative, zero or positive like strcmp, by semantic-versioning precedence (build metadata
// is ignored).
int compare_versions(const Version& a, const Version& b);

}  // namespace quorvel
