#include "bridge_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace quorvel {
namespace {

using nlohmann::json;

// What the page was answered: {"value": …} or {"rejected": "…"}.
json answered(const result<std::string>& outcome) {
  if (outcome) return {{"value", json::parse(outcome.value())}};
  return {{"rejected", outcome.failure().message}};
}

// The service with a platform that records what it is asked and runs "background" work at
// once, on the calling thread.
class BridgeServiceTest : public ::testing::Test {
 protected:
  BridgeServiceTest() {
    app_.settings.product_name = "Quorvel";
    app_.settings.version = "0.2.0";
  }

  json call(std::string_view message, bool from_app_page = true) {
    std::vector<json> answers;
    service_.handle(message, from_app_page, [&](const result<std::string>& outcome) {
      answers.push_back(answered(outcome));
    });
    EXPECT_EQ(answers.size(), 1u) << message << ": answered exactly once";
    return answers.empty() ? json() : answers.front();
  }

  AppContext app_;
  std::vector<std::string> events_;
  noresult end_outcome_ = nothing{};
  BridgeService service_{
      app_,
      std::make_shared<Updater>(UpdaterConfig{}),
      {.run_in_background =
           [this](const BridgeService::Work& work, const BridgeService::Answer& done) {
             events_.emplace_back("background");
             done(work());
           },
       .end_process =
           [this](ProcessEnd how) {
             events_.emplace_back(how == ProcessEnd::exit_requested ? "exit" : "restart");
             return end_outcome_;
           },
       .drops_ready = [this] { events_.emplace_back("drops ready"); }}};
};

TEST_F(BridgeServiceTest, AnswersEachOperation) {
  struct Case {
    std::string message;
    json answer;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {R"({"op":"probe"})",
       {{"value", {{"name", "Quorvel"}, {"version", "0.2.0"}, {"platform", "linux"}}}},
       {}},
      // The updater's work runs in the background; with no endpoint the check fails.
      {R"({"op":"update.check"})",
       {{"rejected", "no update endpoint is configured"}},
       {"background"}},
      {R"({"op":"update.install","version":"0.3.0"})",
       {{"rejected", "no newer release was offered; check for one first"}},
       {"background"}},
      {R"({"op":"process.exit"})", {{"value", nullptr}}, {"exit"}},
      {R"({"op":"process.restart"})", {{"value", nullptr}}, {"restart"}},
      {R"({"op":"drops.ready"})", {{"value", nullptr}}, {"drops ready"}},
      {R"({"op":"format.disk"})", {{"rejected", "unknown op: format.disk"}}, {}},
      {"not json", {{"rejected", "message is not a JSON object"}}, {}},
  };
  for (const Case& c : cases) {
    events_.clear();
    EXPECT_EQ(call(c.message), c.answer) << c.message;
    EXPECT_EQ(events_, c.events) << c.message;
  }
}

TEST_F(BridgeServiceTest, RefusesAnyPageButTheInterfaceAndPassesOnAFailedRestart) {
  for (const char* message : {R"({"op":"probe"})", R"({"op":"process.exit"})"}) {
    EXPECT_EQ(call(message, false),
              json({{"rejected", "the bridge answers only the embedded interface"}}));
  }
  EXPECT_TRUE(events_.empty());

  end_outcome_ = fail(error_code::io, "the installed program cannot be started");
  EXPECT_EQ(call(R"({"op":"process.restart"})"),
            json({{"rejected", "the installed program cannot be started"}}));
}

}  // namespace
}  // namespace quorvel
