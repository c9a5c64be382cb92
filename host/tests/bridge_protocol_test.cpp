#include "bridge_protocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

using nlohmann::json;

TEST(BridgeProtocol, ParsesTheOperations) {
  // Valid input with expected output
  const std::vector<std::pair<std::string, BridgeOp>> valid = {
      {R"({"op":"probe"})", BridgeOp::probe},
      {R"({"op":"update.check"})", BridgeOp::update_check},
      {R"({"op":"update.install","extra":[1,2]})", BridgeOp::update_install},
      {R"( { "op" : "process.exit" } )", BridgeOp::process_exit},
      {R"({"op":"process.restart"})", BridgeOp::process_restart},
      {R"({"op":"drops.ready"})", BridgeOp::drops_ready},
  };
  for (const auto& [text, op] : valid) {
    result<BridgeMessage> parsed = parse_bridge_message(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ(parsed.value().op, op) << text;
    EXPECT_EQ(parsed.value().version, std::nullopt) << text;
  }
}

TEST(BridgeProtocol, InstallCarriesTheOfferedVersionWhenGiven) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"({"op":"update.install","version":"0.3.0"})", "0.3.0"},
      {R"({"op":"update.install","version":""})", ""},
      {R"({"op":"update.install"})", std::nullopt},
      // Only the install reads it.
      {R"({"op":"update.check","version":"0.3.0"})", std::nullopt},
      {R"({"op":"probe","version":7})", std::nullopt},
  };
  for (const auto& [text, version] : cases) {
    result<BridgeMessage> parsed = parse_bridge_message(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ(parsed.value().version, version) << text;
  }
  for (const char* text :
       {R"({"op":"update.install","version":3})", R"({"op":"update.install","version":null})",
        R"({"op":"update.install","version":["0.3.0"]})"}) {
    result<BridgeMessage> parsed = parse_bridge_message(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.failure().message, "\"version\" is not a string") << text;
  }
}

TEST(BridgeProtocol, CheckOffersPreReleasesOnlyWhenAsked) {
  const std::vector<std::pair<std::string, Prereleases>> cases = {
      {R"({"op":"update.check"})", Prereleases::refused},
      {R"({"op":"update.check","prereleases":false})", Prereleases::refused},
      {R"({"op":"update.check","prereleases":true})", Prereleases::offered},
      // Only the check reads it.
      {R"({"op":"update.install","prereleases":true})", Prereleases::refused},
      {R"({"op":"probe","prereleases":"yes"})", Prereleases::refused},
  };
  for (const auto& [text, prereleases] : cases) {
    result<BridgeMessage> parsed = parse_bridge_message(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ(parsed.value().prereleases, prereleases) << text;
  }
  // A truthy value that is not true could be a slip in the page: refused, not guessed.
  for (const char* text :
       {R"({"op":"update.check","prereleases":"true"})", R"({"op":"update.check","prereleases":1})",
        R"({"op":"update.check","prereleases":null})"}) {
    result<BridgeMessage> parsed = parse_bridge_message(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.failure().message, "\"prereleases\" is not a boolean") << text;
  }
}

TEST(BridgeProtocol, RefusesEverythingElseWithAReason) {
  // Invalid input - must fail
  const std::vector<std::pair<std::string, std::string>> invalid = {
      {"", "message is not a JSON object"},
      {"probe", "message is not a JSON object"},
      {R"({"op":"probe")", "message is not a JSON object"},
      {R"(["probe"])", "message is not a JSON object"},
      {"null", "message is not a JSON object"},
      {R"("{\"op\":\"probe\"}")", "message is not a JSON object"},
      {"{}", "message has no \"op\""},
      {R"({"op":null})", "message has no \"op\""},
      {R"({"op":["probe"]})", "message has no \"op\""},
      {R"({"op":"Probe"})", "unknown op: Probe"},
      {R"({"op":"update.check "})", "unknown op: update.check "},
      {R"({"op":"probe\u0000"})", std::string("unknown op: probe") + '\0'},
      {"{\"op\":\"" + std::string(100, 'z') + "\"}", "unknown op: " + std::string(64, 'z')},
      {std::string(200000, '['), "message too large"},
  };
  for (const auto& [text, reason] : invalid) {
    result<BridgeMessage> parsed = parse_bridge_message(text);
    ASSERT_FALSE(parsed.ok()) << text.substr(0, 40);
    EXPECT_EQ(parsed.failure().message, reason) << text.substr(0, 40);
  }
  // Deep nesting within the size limit parses without exhausting the stack.
  std::string deep =
      "{\"op\":\"probe\",\"x\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
  EXPECT_TRUE(parse_bridge_message(deep).ok());
}

TEST(BridgeProtocol, RepliesCarryTheDocumentedFields) {
  EXPECT_EQ(json::parse(probe_reply("Quorvel", "0.2.0")),
            json({{"name", "Quorvel"}, {"version", "0.2.0"}, {"platform", "linux"}}));
  EXPECT_EQ(update_check_reply(std::nullopt), "null");
  EXPECT_EQ(json::parse(update_check_reply(
                UpdateInfo{"0.3.0", "0.2.0", "stable", "2025-05-01", "Notes \"quoted\""})),
            json({{"version", "0.3.0"},
                  {"currentVersion", "0.2.0"},
                  {"channel", "stable"},
                  {"date", "2025-05-01"},
                  {"body", "Notes \"quoted\""}}));
  EXPECT_EQ(json::parse(update_check_reply(
                UpdateInfo{"1.0.0-beta.1", "0.2.0", "beta", std::nullopt, std::nullopt})),
            json({{"version", "1.0.0-beta.1"},
                  {"currentVersion", "0.2.0"},
                  {"channel", "beta"},
                  {"date", nullptr},
                  {"body", nullptr}}));
}

}  // namespace
}  // namespace quorvel
