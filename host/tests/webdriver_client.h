#pragma once

// Just enough of the W3C WebDriver protocol to drive the host through WebKitWebDriver.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quorvel::testing {

using nlohmann::json;

// One HTTP exchange with the driver; answers the response's "value" member, or throws with
// the driver's error message.
json webdriver_call(int port, const std::string& method, const std::string& path,
                    const json& body = nullptr);

class WebDriverSession {
 public:
  // Starts `binary` with "--automation" and then `args`.
  WebDriverSession(int driver_port, const std::string& binary,
                   const std::vector<std::string>& args = {});
  WebDriverSession(const WebDriverSession&) = delete;
  WebDriverSession& operator=(const WebDriverSession&) = delete;
  ~WebDriverSession();

  // Runs `body` as an async script: it ends by calling `done(value)`.
  json run_async(const std::string& body);
  json run(const std::string& body);
  json call(const std::string& method, const std::string& path, const json& body = nullptr);

 private:
  int port_;
  std::string id_;
};

}  // namespace quorvel::testing
