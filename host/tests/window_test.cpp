// The real window of the test build, driven through WebKitWebDriver under Xvfb: size limits,
// the embedded interface under its policy, the bridge, downloads and the updater end to end,
// and the window staying on the interface whatever is dropped on it or happens to its page.

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <map>
#include <set>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "child_process.h"
#include "release_comment.h"
#include "release_manifest.h"
#include "test_server.h"
#include "webdriver_client.h"
#include "webdriver_process.h"
#include "xdnd_drop.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

class HostWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new TempDir();
    driver_ = new WebDriverProcess(home_->path(), "Saved Files");
    ASSERT_TRUE(driver_->ready(10000));
    session_ = new WebDriverSession(driver_->port(), TEST_HOST_PATH);
  }

  static void TearDownTestSuite() {
    if (::testing::UnitTest::GetInstance()->failed_test_count() > 0)
      std::cerr << "---- driver and host output ----\n" << driver_->output();
    delete session_;
    delete driver_;
    delete home_;
  }

  static json post(const json& message) {
    return session_->run_async(
        "window.webkit.messageHandlers.quorvel.postMessage(" + message.dump() +
        ")"
        "  .then((value) => done({ value }), (e) => done({ rejected: String(e.message || e) }));");
  }

  static fs::path downloads() { return home_->path() / "Saved Files"; }

  // Whether the host wrote `text` to its output, waiting for it a while.
  static bool host_said(const std::string& text) {
    return eventually([&] { return driver_->output().find(text) != std::string::npos; }, 10000);
  }

  // The host's reports of the page's downloads, once `count` arrived (the fixture page keeps
  // them in window.__downloads); taking them empties the list.
  static json download_reports(std::size_t count) {
    EXPECT_TRUE(eventually(
        [&] { return session_->run("return window.__downloads.length;") == count; }, 10000));
    return session_->run("const r = window.__downloads; window.__downloads = []; return r;");
  }

  static std::size_t count_in_output(const std::string& text) {
    const std::string output = driver_->output();
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos;
         at = output.find(text, at + text.size()))
      ++count;
    return count;
  }

  // Marks the document in the view, so a test can tell whether it was replaced.
  static void mark_page() { session_->run("window.__marker = 'this page'; return true;"); }
  static bool same_page() {
    try {
      return session_->run("return window.__marker || null;") == "this page";
    } catch (const std::exception&) {
      return false;
    }
  }

  static TempDir* home_;
  static WebDriverProcess* driver_;
  static WebDriverSession* session_;
};

TempDir* HostWindow::home_ = nullptr;
WebDriverProcess* HostWindow::driver_ = nullptr;
WebDriverSession* HostWindow::session_ = nullptr;

TEST_F(HostWindow, OpensAtItsSizeAndKeepsItsMinimum) {
  json inner = session_->run("return [window.innerWidth, window.innerHeight];");
  EXPECT_EQ(inner, json({1440, 960}));
  EXPECT_EQ(session_->run("return document.title;"), "Quorvel");

  session_->call("POST", "/window/rect", {{"width", 400}, {"height", 300}});
  EXPECT_TRUE(eventually([] { return session_->run("return window.innerWidth;") == 960; }, 3000));
  EXPECT_EQ(session_->run("return [window.innerWidth, window.innerHeight];"), json({960, 700}));

  session_->call("POST", "/window/rect", {{"width", 1440}, {"height", 960}});
  EXPECT_TRUE(eventually([] { return session_->run("return window.innerWidth;") == 1440; }, 3000));
}

TEST_F(HostWindow, ServesTheEmbeddedInterfaceUnderItsPolicy) {
  json checks = session_->run_async("window.__checks.then(done);");
  // The engine module is fetched uncached from our own origin and compiled, both from bytes
  // and streamed (which needs the exact content type).
  EXPECT_EQ(checks["engine"],
            json({{"status", 200}, {"type", "application/wasm"}, {"sum", 5}, {"streamedSum", 42}}));
  EXPECT_EQ(checks["image"], json({{"loaded", true}, {"width", 2}, {"height", 3}}));
  EXPECT_EQ(checks["background"], "rgb(1, 2, 3)");
  EXPECT_EQ(checks["missing"], 404);
  EXPECT_EQ(checks["storage"], "dark");

  // What the policy forbids: other origins, eval and inline scripts.
  EXPECT_EQ(checks["outside"], "refused");
  EXPECT_EQ(checks["eval"], "refused");
  EXPECT_EQ(checks["inlineScript"], "blocked");
  const json& violations = checks["violations"];
  EXPECT_NE(std::find(violations.begin(), violations.end(),
                      json({{"directive", "connect-src"},
                            {"blocked", "https://outside.invalid/data.json"}})),
            violations.end())
      << violations;
}

TEST_F(HostWindow, BridgeAnswersProbeAndRefusesMalformedMessages) {
  EXPECT_EQ(post({{"op", "probe"}}),
            json({{"value", {{"name", "Quorvel"}, {"version", "0.2.0"}, {"platform", "linux"}}}}));
  // A JSON string is read as the message text too.
  EXPECT_EQ(post(R"({"op":"probe"})")["value"]["version"], "0.2.0");

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"'not json'", "message is not a JSON object"},
      {"42", "message is not a JSON object"},
      {"[1, 2]", "message is not a JSON object"},
      {"undefined", "message is not JSON"},
      {"{}", "message has no \"op\""},
      {"{ op: 5 }", "message has no \"op\""},
      {"{ op: 'format.disk' }", "unknown op: format.disk"},
      {"{ op: 'probe', pad: 'x'.repeat(70000) }", "message too large"},
  };
  for (const auto& [message, expected] : refused) {
    json answer = session_->run_async(
        "window.webkit.messageHandlers.quorvel.postMessage(" + message +
        ")"
        "  .then((value) => done({ value }), (e) => done({ rejected: String(e.message || e) }));");
    EXPECT_EQ(answer, json({{"rejected", expected}})) << message;
  }
  // Still alive and answering.
  EXPECT_EQ(post({{"op", "probe"}})["value"]["name"], "Quorvel");
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> found;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename());
  }
  return found;
}

TEST_F(HostWindow, SavesDownloadsUnderFreeNamesInsideTheDownloadsFolder) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "ROI,Mean\n1,12.5";
  for (int i = 0; i < 3; ++i) {
    session_->run("window.__download('quorvel-analysis.csv', '\\uFEFFROI,Mean\\n1,12.5');");
  }
  session_->run("window.__download('../escape.csv', 'outside?');");

  // Each download is reported to the page once it is saved, under the name it got.
  const json reports = download_reports(4);
  std::multiset<std::string> reported;
  for (const json& report : reports) {
    EXPECT_EQ(report["saved"], true) << report;
    EXPECT_EQ(report["message"], nullptr) << report;
    EXPECT_EQ(report["url"].get<std::string>().rfind("blob:quorvel://app/", 0), 0u) << report;
    reported.insert(report["file"].get<std::string>());
  }
  EXPECT_EQ(reported,
            (std::multiset<std::string>{"quorvel-analysis.csv", "quorvel-analysis (1).csv",
                                        "quorvel-analysis (2).csv", "escape.csv"}));

  // The folder holds exactly those files, complete, and no temporary file.
  EXPECT_EQ(names_in(downloads()),
            (std::set<std::string>{"quorvel-analysis.csv", "quorvel-analysis (1).csv",
                                   "quorvel-analysis (2).csv", "escape.csv"}));
  for (const char* name :
       {"quorvel-analysis.csv", "quorvel-analysis (1).csv", "quorvel-analysis (2).csv"}) {
    EXPECT_EQ(read_file(downloads() / name), csv) << name;
  }
  // WebKit suggests the last segment of the name; the host would neutralise any separator left.
  EXPECT_EQ(read_file(downloads() / "escape.csv"), "outside?");
  EXPECT_FALSE(fs::exists(home_->path() / "escape.csv"));
}

// A file system mounted over a folder for the length of a scope (tests run as root only).
class MountedOver {
 public:
  MountedOver(const fs::path& folder, const std::string& options) : folder_(folder) {
    fs::create_directories(folder);
    mounted_ =
        run_command({"mount", "-t", "tmpfs", "-o", options, "quorvel-test", folder.string()}) == 0;
  }
  ~MountedOver() {
    if (mounted_) run_command({"umount", folder_.string()});
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// A download the folder cannot take is reported to the page as failed, with the reason, and
// leaves no file, empty, partial or temporary, under any name.
TEST_F(HostWindow, ADownloadThatCannotBeSavedIsReportedAndLeavesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only or tiny folder needs root";
  auto download = [](const std::string& name, std::size_t bytes) {
    session_->run("window.__download('" + name + "', 'x'.repeat(" + std::to_string(bytes) +
                  ")); return true;");
  };
  {
    MountedOver read_only(downloads(), "ro");
    if (!read_only.mounted()) GTEST_SKIP() << "mount is not permitted here";
    download("blocked.csv", 10);
    const json reports = download_reports(1);
    EXPECT_EQ(reports[0]["saved"], false) << reports;
    EXPECT_EQ(reports[0]["file"], nullptr) << reports;
    EXPECT_NE(reports[0]["message"].get<std::string>().find("Read-only file system"),
              std::string::npos)
        << reports;
    EXPECT_TRUE(names_in(downloads()).empty());
  }
  {
    // 16 KiB of room: a small file fits, a large one runs out of space part-way.
    MountedOver tiny(downloads(), "size=16k");
    ASSERT_TRUE(tiny.mounted());
    download("small.csv", 1000);
    json reports = download_reports(1);
    EXPECT_EQ(reports[0]["saved"], true) << reports;
    EXPECT_EQ(reports[0]["file"], "small.csv") << reports;

    download("large.csv", 256 * 1024);
    reports = download_reports(1);
    EXPECT_EQ(reports[0]["saved"], false) << reports;
    EXPECT_EQ(reports[0]["file"], nullptr) << reports;
    EXPECT_EQ(reports[0]["message"].get<std::string>().rfind("not enough space in ", 0), 0u)
        << reports;
    EXPECT_EQ(names_in(downloads()), std::set<std::string>{"small.csv"});
    EXPECT_EQ(fs::file_size(downloads() / "small.csv"), 1000u);
  }
}

TEST_F(HostWindow, UpdateCheckReachesTheCompiledInEndpoint) {
  // A release as the release process publishes it; only its manifest and signature are read.
  auto publish = [&](ReleaseServer& server, const std::string& version,
                     const std::string& channel = "stable") {
    const std::string file = release_file_name(version, this_platform());
    const fs::path staged = home_->path() / "staging" / file;
    write_file(staged, "package " + version);
    const std::string path = "download/v" + version + "/" + file;
    server.put(path, read_file(staged));
    server.put(manifest_path,
               manifest_json({.version = version,
                              .url = server.url(path),
                              .signature_file = minisign_sign_with_comment(
                                  staged, "release",
                                  format_release_comment(version, this_platform(), channel,
                                                         "Signed: faster detection."))}));
  };
  {
    ReleaseServer server(TEST_PORT);
    ASSERT_TRUE(server.ready());
    publish(server, "0.3.0");
    // The notes shown are the signed ones, not the manifest's.
    EXPECT_EQ(post({{"op", "update.check"}}), json({{"value",
                                                     {{"version", "0.3.0"},
                                                      {"currentVersion", "0.2.0"},
                                                      {"channel", "stable"},
                                                      {"date", "2025-05-01T12:00:00Z"},
                                                      {"body", "Signed: faster detection."}}}}));
    // Only the offered release is installed (not tried for real: it would replace this
    // test's own host).
    EXPECT_EQ(post({{"op", "update.install"}, {"version", "0.4.0"}}),
              json({{"rejected", "the offered release is 0.3.0, not 0.4.0"}}));

    // A pre-release only for a user who asked for them.
    publish(server, "0.4.0-beta.1", "beta");
    EXPECT_EQ(post({{"op", "update.check"}}), json({{"value", nullptr}}));
    EXPECT_EQ(post({{"op", "update.check"}, {"prereleases", true}})["value"]["version"],
              "0.4.0-beta.1");

    publish(server, "0.2.0");
    EXPECT_EQ(post({{"op", "update.check"}}), json({{"value", nullptr}}));
    EXPECT_EQ(post({{"op", "update.install"}}),
              json({{"rejected", "no newer release was offered; check for one first"}}));
  }
  // With no server the check fails and the host keeps running.
  json offline = post({{"op", "update.check"}});
  EXPECT_TRUE(offline.contains("rejected")) << offline;
  EXPECT_EQ(post({{"op", "probe"}})["value"]["name"], "Quorvel");
}

// Wherever the page or the driver tries to take the window, it stays on the start document
// and the bridge keeps answering it.
TEST_F(HostWindow, StaysOnTheInterfaceWhereverANavigationLeads) {
  mark_page();
  struct Case {
    std::string script;
    std::string refusal;  // what the host reports
  };
  const std::vector<Case> cases = {
      // WebKit itself refuses the page a file: address before the host is asked.
      {"location.href = 'file:///tmp/blot.png';", "file:///tmp/blot.png"},
      {"location.href = 'https://example.org/';", "refused a navigation to https://example.org/"},
      {"location.href = 'data:text/html,elsewhere';",
       "refused a navigation to data:text/html,elsewhere"},
      {"location.href = 'about:blank';", "refused a navigation to about:blank"},
      {"location.href = 'quorvel://app.example/';",
       "refused a navigation to quorvel://app.example/"},
      // Our own origin, but not the interface: a script would replace it as plain text.
      {"location.href = '/assets/app-test.js';",
       "refused a document to quorvel://app/assets/app-test.js"},
      {"const a = document.createElement('a'); a.href = 'https://example.org/link';"
       " document.body.append(a); a.click(); a.remove();",
       "refused a navigation to https://example.org/link"},
      {"const f = document.createElement('form'); f.action = 'https://example.org/form';"
       " document.body.append(f); f.submit();",
       "refused a navigation to https://example.org/form?"},
  };
  for (const Case& c : cases) {
    session_->run(c.script + " return true;");
    EXPECT_TRUE(host_said(c.refusal)) << c.script;
    EXPECT_TRUE(same_page()) << c.script;
  }
  // Without a click WebKit blocks a new window itself; a click on a link that opens one in a
  // new window reaches the host, which refuses it.
  EXPECT_EQ(session_->run("return window.open('https://example.org/popup');"), nullptr);
  EXPECT_EQ(session_->run("return window.open('/');"), nullptr);
  session_->run(
      "const a = document.createElement('a'); a.id = 'elsewhere'; a.target = '_blank';"
      " a.href = 'https://example.org/new'; a.textContent = 'elsewhere'; document.body.append(a);"
      " return true;");
  const std::string link =
      session_->call("POST", "/element", {{"using", "css selector"}, {"value", "#elsewhere"}})
          .begin()
          .value()
          .get<std::string>();
  session_->call("POST", "/element/" + link + "/click");
  EXPECT_TRUE(host_said("refused a new window to https://example.org/new"));
  EXPECT_TRUE(same_page());
  EXPECT_EQ(session_->call("GET", "/window/handles").size(), 1u);

  // The driver's own navigation, as typing an address would be, is refused the same way.
  session_->call("POST", "/timeouts", {{"pageLoad", 3000}});
  try {
    session_->call("POST", "/url", {{"url", "https://example.org/typed"}});
  } catch (const std::exception&) {
    // The refused load never finishes, so the driver may report a time-out.
  }
  EXPECT_TRUE(host_said("refused a navigation to https://example.org/typed"));
  EXPECT_TRUE(same_page());
  EXPECT_EQ(post({{"op", "probe"}})["value"]["name"], "Quorvel");
}

// A file dragged from another application onto the window: left to the web view it would
// open in place of the interface, which the host refuses; the host serves it to the page
// instead, whether or not the page claimed the drop in the document.
TEST_F(HostWindow, AFileDroppedFromAnotherClientReachesThePageAndNeverReplacesIt) {
  const fs::path image = home_->path() / "second blot.png";
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  write_file(image, png);
  const std::string uri = "file://" + (home_->path() / "second%20blot.png").string();
  const json arrived = json::array({{{"name", "second blot.png"},
                                     {"size", png.size()},
                                     {"fetched", png.size()},
                                     {"head", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}}}});

  for (bool page_claims_drop : {false, true}) {
    SCOPED_TRACE(page_claims_drop ? "the page claims the drop" : "the drop is left to the view");
    session_->run(std::string("window.__dropped = []; window.__takeDrops = ") +
                  (page_claims_drop ? "true" : "false") + "; return true;");
    mark_page();
    const std::size_t reports = count_in_output("1 file(s) dropped on the window");
    DropOutcome outcome = drop_uris_on_window("Quorvel", {uri});
    ASSERT_TRUE(outcome.found_window);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(eventually(
        [&] { return count_in_output("1 file(s) dropped on the window") == reports + 1; }, 10000));
    EXPECT_TRUE(
        eventually([] { return session_->run("return window.__dropped.length;") == 1; }, 10000));
    EXPECT_EQ(session_->run("return window.__dropped;"), arrived);
    EXPECT_TRUE(same_page());
  }
  session_->run("window.__takeDrops = false; return true;");

  // Only the latest drop is served: the first drop's address and a made-up one answer 404.
  const json urls = session_->run("return window.__dropUrls;");
  ASSERT_EQ(urls.size(), 2u);
  auto status_of = [](const std::string& url) {
    return session_->run_async("fetch('" + url + "').then((r) => done(r.status), () => done(0));");
  };
  EXPECT_EQ(status_of(urls[1]), 200);
  EXPECT_EQ(status_of(urls[0]), 404);
  EXPECT_EQ(status_of("/.dropped/made-up/0"), 404);
}

// A name that is not UTF-8 (an old archive, a USB stick): the page gets it readable, with
// U+FFFD for the bad byte, and the file itself; the host keeps running.
TEST_F(HostWindow, AFileWhoseNameIsNotUtf8IsDroppedUnderAReadableName) {
  const fs::path image = home_->path() / "Bl\xF6t.png";
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  write_file(image, png);
  gchar* uri = g_filename_to_uri(image.c_str(), nullptr, nullptr);
  ASSERT_NE(uri, nullptr);
  session_->run("window.__dropped = []; return true;");
  DropOutcome outcome = drop_uris_on_window("Quorvel", {uri});
  g_free(uri);
  ASSERT_TRUE(outcome.found_window);
  EXPECT_TRUE(outcome.finished);
  ASSERT_TRUE(
      eventually([] { return session_->run("return window.__dropped.length;") == 1; }, 10000));
  const json dropped = session_->run("return window.__dropped[0];");
  EXPECT_EQ(dropped["name"], "Bl\uFFFDt.png") << dropped;
  EXPECT_EQ(dropped["fetched"], png.size()) << dropped;
  EXPECT_EQ(post({{"op", "probe"}})["value"]["name"], "Quorvel");
}

// The processes below `root` whose command name is `name`, read from /proc.
std::vector<pid_t> descendants_named(pid_t root, const std::string& name) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> command;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid_text = entry.path().filename();
    if (pid_text.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(pid_text);
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": the name may hold spaces, the last ')' ends it.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    command[pid] = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parent[pid] = ppid;
  }
  std::vector<pid_t> found;
  for (const auto& [pid, cmd] : command) {
    if (cmd != name) continue;
    for (pid_t p = parent[pid]; p > 1; p = parent[p]) {
      if (p == root) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

// Last, since it ends the application.
TEST_F(HostWindow, ExitEndsTheProcess) {
  // The answer may or may not reach the page before the process is gone.
  try {
    EXPECT_EQ(post({{"op", "process.exit"}}), json({{"value", nullptr}}));
  } catch (const std::exception&) {
  }
  EXPECT_TRUE(eventually(
      [] {
        try {
          session_->run("return 1;");
          return false;
        } catch (const std::exception&) {
          return true;
        }
      },
      5000));
}

// The web process behind the view ends (here: killed, as a crash would). The driver's session
// ends with it, so this test has a window of its own and watches the host's output: the host
// says what happened and the interface is loaded and painted again.
TEST(HostWindowRecovery, AnEndedWebProcessIsReportedAndTheInterfaceReloaded) {
  TempDir home;
  WebDriverProcess driver(home.path(), "Downloads");
  ASSERT_TRUE(driver.ready(10000));
  WebDriverSession session(driver.port(), TEST_HOST_PATH);
  auto painted = [&] {
    const std::string output = driver.output();
    std::size_t count = 0;
    for (std::size_t at = output.find("quorvel:first-paint"); at != std::string::npos;
         at = output.find("quorvel:first-paint", at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(eventually([&] { return painted() == 1; }, 10000));

  // The kernel keeps 15 characters of a command name.
  const std::vector<pid_t> hosts = descendants_named(driver.pid(), "quorvel-test-ho");
  const std::vector<pid_t> web = descendants_named(driver.pid(), "WebKitWebProces");
  ASSERT_EQ(hosts.size(), 1u);
  ASSERT_EQ(web.size(), 1u);
  ASSERT_EQ(::kill(web[0], SIGKILL), 0);

  EXPECT_TRUE(eventually(
      [&] {
        return driver.output().find("the web process crashed; reloading the interface") !=
               std::string::npos;
      },
      10000));
  EXPECT_TRUE(eventually([&] { return painted() == 2; }, 20000)) << driver.output();
  EXPECT_EQ(descendants_named(driver.pid(), "quorvel-test-ho"), hosts) << "the host kept running";
  EXPECT_EQ(descendants_named(driver.pid(), "WebKitWebProces").size(), 1u);
}

TEST(HostStart, StopsWithStatus101WhenTheApplicationCannotBeBuilt) {
  std::string command =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + TEST_HOST_PATH + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  int status = ::pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(output, "error while running Quorvel: cannot open a display\n");
}

// Without a display, so only what happens before the window can happen: the command line is
// answered, or the file named on it is checked.
TEST(HostStart, AnswersItsCommandLine) {
  TempDir dir;
  write_file(dir.path() / "blot.png", "png");
  // Quoted for the shell; appended, as GCC 12 misreads "'" + std::string at -O3.
  auto quoted = [](const fs::path& path) {
    std::string text = "'";
    text.append(path.string()).append("'");
    return text;
  };
  const std::string usage = "Usage: quorvel [FILE]\n";
  const std::string no_display = "error while running Quorvel: cannot open a display\n";
  struct Case {
    std::string args;
    int status;
    std::string output;  // standard output and error together, or its beginning
  };
  const std::vector<Case> cases = {
      {"--help", 0, usage},
      {"--version", 0, "Quorvel 0.2.0\n"},
      {"--verbose", 2, "quorvel: unknown option: --verbose\n" + usage},
      {"a.png b.png", 2, "quorvel: only one file can be opened at a time\n" + usage},
      {"'file://elsewhere/blot.png'", 2,
       "quorvel: not the address of a local file: file://elsewhere/blot.png\n" + usage},
      // A file that can be opened goes on to the window; one that cannot is said so first.
      {quoted(dir.path() / "blot.png"), 101, no_display},
      {quoted(dir.path() / "missing.png"), 101,
       "quorvel: cannot open " + (dir.path() / "missing.png").string() + ": no such file\n" +
           no_display},
  };
  for (const Case& c : cases) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") +
                                TEST_HOST_PATH + "' " + c.args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    EXPECT_EQ(output.substr(0, c.output.size()), c.output) << c.args;
  }
}

}  // namespace
}  // namespace quorvel::testing
