#include "resource_routes.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <vector>

#include "test_server.h"

namespace quorvel {
namespace {

std::string brotli(const std::string& text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

TEST(ResourceRoutes, AnswersEmbeddedFilesDroppedFilesAndNothingElse) {
  const std::string page = brotli("<!doctype html>");
  const std::string script = brotli("run()");
  const auto* page_bytes = reinterpret_cast<const unsigned char*>(page.data());
  const auto* script_bytes = reinterpret_cast<const unsigned char*>(script.data());
  const std::vector<EmbeddedFile> table = {{"assets/app.js", script_bytes, script.size(), 5},
                                           {"index.html", page_bytes, page.size(), 15}};
  AppContext app;
  app.csp = "default-src 'self'";
  app.files = table;

  testing::TempDir dir;
  testing::write_file(dir.path() / "blot.png", "png");
  DroppedFiles drops;
  const nlohmann::json detail = drops.replace({dir.path() / "blot.png"});
  const std::string url = detail["files"][0]["url"];
  const std::string dropped = url.substr(std::string("quorvel://app").size());

  struct Case {
    std::optional<std::string> path;
    unsigned status;
    std::string type;
    std::string body;
    bool policy;
  };
  const std::vector<Case> cases = {
      {"/", 200, "text/html", "<!doctype html>", true},
      {"/index.html", 200, "text/html", "<!doctype html>", true},
      {"/assets/app.js", 200, "text/javascript", "run()", false},
      {"/assets/missing.js", 404, "text/plain", "Not found", false},
      {"/../index.html", 404, "text/plain", "Not found", false},
      {std::nullopt, 404, "text/plain", "Not found", false},  // another host
      {"/.dropped/made-up/0", 404, "text/plain", "Not found", false},
  };
  for (const Case& c : cases) {
    const ResourceAnswer answer = answer_resource_request(c.path, app, drops);
    EXPECT_EQ(answer.status, c.status) << c.path.value_or("(none)");
    EXPECT_EQ(answer.content_type, c.type) << c.path.value_or("(none)");
    EXPECT_EQ(answer.body, c.body) << c.path.value_or("(none)");
    EXPECT_EQ(answer.content_security_policy.has_value(), c.policy) << c.path.value_or("(none)");
    EXPECT_FALSE(answer.file.has_value()) << c.path.value_or("(none)");
  }

  // The latest drop's file is streamed from disk, never cached.
  const ResourceAnswer file = answer_resource_request(dropped, app, drops);
  EXPECT_EQ(file.status, 200u);
  EXPECT_EQ(file.content_type, "image/png");
  EXPECT_EQ(file.file, dir.path() / "blot.png");
  EXPECT_TRUE(file.no_store);
  // The next drop replaces it.
  drops.replace({dir.path() / "blot.png"});
  EXPECT_EQ(answer_resource_request(dropped, app, drops).status, 404u);
}

}  // namespace
}  // namespace quorvel
