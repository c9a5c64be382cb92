#pragma once

// The pure half of serving the interface: which table entry a request path names, what
// content type it carries, and its decompressed bytes. No GLib in here, so it is unit-tested
// directly; resource_scheme.cpp wires it into the web view.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "embedded_files.h"
#include "result.h"

namespace quorvel {

inline constexpr std::string_view start_document = "index.html";

// Maps the path of a request URI ("/", "/assets/app-1a2b.js") to a table key. Answers nothing
// for paths that cannot name an embedded file (dot segments, empty segments, NUL, '\\').
std::optional<std::string> table_key_for_path(std::string_view uri_path);

const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> table, std::string_view key);

// The bare MIME type implied by the file extension; unknown extensions are served as bytes.
// No charset parameter: WebKit compares the whole string, and "text/css; charset=utf-8"
// makes it refuse a style sheet in strict mode. Our text files are UTF-8 anyway.
std::string_view content_type_for(std::string_view key);

result<std::string> decompress(const EmbeddedFile& file);

}  // namespace quorvel
