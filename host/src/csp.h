#pragma once

// The content security policy sent with the start document.

#include <span>
#include <string>

#include "result.h"

namespace quorvel {

// Builds the policy, directive by directive. `update_origins` join 'self' in connect-src;
// each must be a bare https origin (scheme, host, optional port), since anything else would
// either widen the policy or break its syntax.
result<std::string> compose_csp(std::span<const std::string> update_origins);

bool is_https_origin(const std::string& origin);

}  // namespace quorvel
