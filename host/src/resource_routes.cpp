#include "resource_routes.h"

#include "embedded_resource.h"

namespace quorvel {
namespace {

ResourceAnswer text_answer(unsigned status, std::string text) {
  ResourceAnswer answer;
  answer.status = status;
  answer.content_type = "text/plain";
  answer.body = std::move(text);
  return answer;
}

}  // namespace

ResourceAnswer answer_resource_request(const std::optional<std::string>& path,
                                       const AppContext& app, const DroppedFiles& drops) {
  if (path && parse_dropped_file_path(*path)) {
    std::optional<std::filesystem::path> file = drops.find(*path);
    if (!file) return text_answer(404, "Not found");
    ResourceAnswer answer;
    answer.content_type = content_type_for(file->filename().string());
    answer.file = std::move(file);
    answer.no_store = true;
    return answer;
  }
  std::optional<std::string> key = path ? table_key_for_path(*path) : std::nullopt;
  const EmbeddedFile* file = key ? find_embedded(app.files, *key) : nullptr;
  if (!file) return text_answer(404, "Not found");
  result<std::string> body = decompress(*file);
  if (!body) return text_answer(500, body.failure().message);
  ResourceAnswer answer;
  answer.content_type = content_type_for(*key);
  answer.body = std::move(body).value();
  if (*key == start_document) answer.content_security_policy = app.csp;
  return answer;
}

}  // namespace quorvel
