#include "webdriver_client.h"

#include <curl/curl.h>

#include <stdexcept>

namespace quorvel::testing {
namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

json webdriver_call(int port, const std::string& method, const std::string& path,
                    const json& body) {
  CURL* curl = curl_easy_init();
  std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
  std::string payload = body.is_null() ? "{}" : body.dump();
  std::string response;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK)
    throw std::runtime_error(method + " " + path + ": " + curl_easy_strerror(code));
  json parsed = json::parse(response, nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("value")) {
    throw std::runtime_error(method + " " + path + ": unexpected answer " + response);
  }
  const json& value = parsed["value"];
  if (value.is_object() && value.contains("error")) {
    throw std::runtime_error(method + " " + path + ": " + value.dump());
  }
  return value;
}

WebDriverSession::WebDriverSession(int driver_port, const std::string& binary,
                                   const std::vector<std::string>& args)
    : port_(driver_port) {
  json arguments = json::array({"--automation"});
  for (const std::string& arg : args) arguments.push_back(arg);
  json capabilities = {
      {"capabilities",
       {{"alwaysMatch",
         {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", arguments}}}}}}}};
  json value = webdriver_call(port_, "POST", "/session", capabilities);
  id_ = value.at("sessionId").get<std::string>();
}

WebDriverSession::~WebDriverSession() {
  try {
    webdriver_call(port_, "DELETE", "/session/" + id_);
  } catch (const std::exception&) {
    // The application may already have ended the session by exiting.
  }
}

json WebDriverSession::run_async(const std::string& body) {
  return call("POST", "/execute/async",
              {{"script", "const done = arguments[arguments.length - 1];\n" + body},
               {"args", json::array()}});
}

json WebDriverSession::run(const std::string& body) {
  return call("POST", "/execute/sync", {{"script", body}, {"args", json::array()}});
}

json WebDriverSession::call(const std::string& method, const std::string& path, const json& body) {
  return webdriver_call(port_, method, "/session/" + id_ + path, body);
}

}  // namespace quorvel::testing
