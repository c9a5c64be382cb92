#include "resource_scheme.h"

#include <memory>
#include <string>

#include "resource_routes.h"

namespace quorvel {
namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

// The path of a request for our own host, decoded; nothing for any other host or for an
// escape that would smuggle a '/' into a segment.
std::optional<std::string> request_path(const char* uri) {
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED_PATH, nullptr);
  if (!parsed) return std::nullopt;
  std::optional<std::string> path;
  const char* host = g_uri_get_host(parsed);
  if (host && app_host == host) {
    GCharPtr decoded(g_uri_unescape_string(g_uri_get_path(parsed), "/"));
    if (decoded) path = decoded.get();
  }
  g_uri_unref(parsed);
  return path;
}

void respond(WebKitURISchemeRequest* request, guint status, std::string_view content_type,
             std::string body, const char* csp) {
  const gsize size = body.size();
  // The stream owns the body from here on: moved, not copied.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // Once headers are given WebKit reads the type from them, so it is set in both places.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (csp) soup_message_headers_append(headers, "Content-Security-Policy", csp);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

struct SchemeSources {
  const AppContext& app;
  const DroppedFiles& drops;
};

// A dropped file, streamed from disk as WebKit reads it, so even a large one is never held
// in memory here.
void serve_file(WebKitURISchemeRequest* request, const ResourceAnswer& answer) {
  const std::filesystem::path& file = *answer.file;
  GFile* handle = g_file_new_for_path(file.c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(handle, nullptr, &error);
  g_object_unref(handle);
  if (!stream) {
    std::string message = error ? error->message : "cannot read the file";
    if (error) g_error_free(error);
    respond(request, 404, "text/plain", message, nullptr);
    return;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), ec ? -1 : static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (answer.no_store) soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& sources = *static_cast<const SchemeSources*>(user_data);
  ResourceAnswer answer = answer_resource_request(
      request_path(webkit_uri_scheme_request_get_uri(request)), sources.app, sources.drops);
  if (answer.file) return serve_file(request, answer);
  const std::optional<std::string>& csp = answer.content_security_policy;
  respond(request, answer.status, answer.content_type, std::move(answer.body),
          csp ? csp->c_str() : nullptr);
}

}  // namespace

void register_resource_scheme(WebKitWebContext* context, const AppContext& app,
                              const DroppedFiles& drops) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
  webkit_web_context_register_uri_scheme(
      context, app_scheme, serve, new SchemeSources{app, drops},
      [](gpointer sources) { delete static_cast<SchemeSources*>(sources); });
}

}  // namespace quorvel
