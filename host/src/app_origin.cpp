#include "app_origin.h"

#include <glib.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

// The parts of an address that decide where it leads; nothing when it does not parse.
struct Address {
  std::string scheme;
  std::string path;
  bool on_app_host = false;
};

std::optional<Address> parse(std::string_view uri) {
  const std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return std::nullopt;
  Address address;
  address.scheme = g_uri_get_scheme(parsed);
  address.path = g_uri_get_path(parsed);
  const char* host = g_uri_get_host(parsed);
  // A user part or a port would make "app" something else than our host.
  address.on_app_host =
      host && app_host == host && !g_uri_get_userinfo(parsed) && g_uri_get_port(parsed) == -1;
  g_uri_unref(parsed);
  return address;
}

bool is_app_scheme(const std::string& scheme) {
  return g_ascii_strcasecmp(scheme.c_str(), app_scheme) == 0;
}

}  // namespace

bool is_app_address(std::string_view uri) {
  std::optional<Address> address = parse(uri);
  if (!address) return false;
  if (is_app_scheme(address->scheme)) return address->on_app_host;
  // A blob: address carries its creator's origin in front of its identifier.
  if (g_ascii_strcasecmp(address->scheme.c_str(), "blob") == 0) {
    std::optional<Address> inner = parse(address->path);
    return inner && is_app_scheme(inner->scheme) && inner->on_app_host;
  }
  return false;
}

bool is_start_document(std::string_view uri) {
  std::optional<Address> address = parse(uri);
  return address && is_app_scheme(address->scheme) && address->on_app_host &&
         (address->path == "/" || address->path == "/index.html");
}

}  // namespace quorvel
