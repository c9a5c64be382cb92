// The release executable with the real interface embedded, driven through WebKitWebDriver under
// Xvfb the way a user goes: the workbench after the host's answer, the language button, a
// sample measured by the engine, the APA sentence on the display's clipboard, the CSV that
// the host saves in the Downloads folder, the next blot dropped on the window, and an analysis
// saved in Chromium that reopens here to the same CSV bytes.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_server.h"
#include "webdriver_client.h"
#include "webdriver_process.h"
#include "xdnd_drop.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* element_key = "element-6066-11e4-a52e-4f735466cecf";
// Bright dots on a dark camera frame, 3 × 4; automatic detection finds all twelve.
constexpr const char* sample_name = "synthetic-chemilum-light-on-dark-3x4-8bit-export.png";
// The next blot, dropped on the window from another application.
constexpr const char* second_sample_name = "synthetic-dotblot-dark-8x12-dilution-rot3-gradient.png";

// The element the XPath names, once it exists.
std::string find(WebDriverSession& session, const std::string& xpath) {
  std::string id;
  bool found = eventually(
      [&] {
        try {
          id =
              session.call("POST", "/element", {{"using", "xpath"}, {"value", xpath}})[element_key];
          return true;
        } catch (const std::exception&) {
          return false;
        }
      },
      20000);
  if (!found) throw std::runtime_error("no element " + xpath);
  return id;
}

void click(WebDriverSession& session, const std::string& xpath) {
  session.call("POST", "/element/" + find(session, xpath) + "/click");
}

std::string button(const std::string& text) { return "//button[normalize-space()='" + text + "']"; }

bool page_says(WebDriverSession& session, const std::string& script) {
  try {
    return session.run(script) == true;
  } catch (const std::exception&) {
    return false;
  }
}

// The text on the CLIPBOARD selection of the display, read as another application would.
std::string clipboard_text() {
  if (!gtk_init_check(nullptr, nullptr)) return "(no display)";
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string result = text ? text : "(empty)";
  g_free(text);
  return result;
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

TEST(RealInterface, ShowsTheWorkbenchMeasuresASampleCopiesAndSavesTheTable) {
  TempDir home;
  fs::create_directories(home.path() / "cache");
  WebDriverProcess driver(home.path(), "Downloads");
  ASSERT_TRUE(driver.ready(10000));
  WebDriverSession session(driver.port(), RELEASE_HOST_PATH);

  // The frame probes the host through the bridge and, answered, shows the workbench.
  ASSERT_TRUE(eventually(
      [&] { return page_says(session, "return !!document.querySelector('.workbench');"); }, 20000));
  EXPECT_EQ(session.run("return document.querySelector('.frame-center') === null;"), true)
      << "the runtime-unavailable screen shows";
  EXPECT_EQ(session.run("return document.documentElement.dataset.theme;"), "light");

  // Chinese at start; the language button switches every text to English.
  EXPECT_EQ(session.run("return document.querySelector('.workbench__footer').textContent;"),
            "影像與量化結果皆保留在這台電腦上。");
  click(session, button("English"));
  find(session, button("繁體中文"));
  EXPECT_EQ(session.run("return document.querySelector('.workbench__footer').textContent;"),
            "Images and quantitative results stay on this computer.");

  // The engine measures a sample chosen through the file input.
  std::string input = find(session, "//input[@data-testid='upload-input']");
  session.call("POST", "/element/" + input + "/value",
               {{"text", (fs::path(SAMPLES_DIR) / sample_name).string()}});
  find(session, "//canvas[@aria-label='Dot blot image and ROI editing canvas']");
  click(session, button("🔍 Auto Detect"));
  ASSERT_TRUE(eventually(
      [&] {
        return page_says(session,
                         "const line = document.querySelector('.workspace-roi-count');"
                         "return line !== null && line.textContent === '12 ROIs';");
      },
      30000));
  click(session, "//button[starts-with(normalize-space(), '⚙️ Advanced Settings')]");
  click(session, button("Rolling Ball"));
  click(session, button("Optical Density (OD)"));
  find(session, "//th[.//span[@class='header-label' and text()='OD']]");
  // Rows are measured off the page's thread: read them once none is pending.
  ASSERT_TRUE(eventually(
      [&] {
        return page_says(
            session,
            "return document.querySelector('.results-area[aria-busy=\"true\"]') === null;");
      },
      30000));
  json table = session.run(
      "return [...document.querySelectorAll('.results-table tbody tr')]"
      "  .map((row) => [...row.cells].map((cell) => cell.textContent));");
  ASSERT_EQ(table.size(), 12u);

  // The sentence reaches the display's clipboard, where other applications paste from.
  click(session, button("Copy APA"));
  find(session, button("Copied"));
  const std::string opening = "Dot blot analysis: n = 12, Mean signal = ";
  std::string copied = clipboard_text();
  ASSERT_TRUE(copied.starts_with(opening)) << copied;
  double sum = 0;
  for (const json& cells : table) sum += std::stod(cells[1].get<std::string>());
  // The table shows the signals rounded to two decimals.
  EXPECT_NEAR(std::stod(copied.substr(opening.size())), sum / 12, 0.01) << copied;

  // The host saves the download under its suggested name: the numbers of the table. It tells
  // the page so, naming the file.
  session.run(
      "window.__downloads = [];"
      "window.addEventListener('quorvel-download', (e) => window.__downloads.push(e.detail));"
      "return true;");
  click(session, button("Download CSV"));
  fs::path saved = home.path() / "Downloads" / "quorvel-analysis.csv";
  ASSERT_TRUE(eventually([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 10000));
  std::string bytes = read_file(saved);
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.back(), '\n');
  auto rows = csv_rows(bytes.substr(3));
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"ROI", "Type", "Mean", "Signal", "IntDen",
                                               "Background", "Corrected", "Relative%", "OD",
                                               "RawIntDen", "CTCF", "Saturated%"}));
  for (std::size_t i = 0; i < 12; ++i) {
    const auto& row = rows[i + 1];
    const json& cells = table[i];
    // Table: #, Signal, Relative %, ⚠️, RawIntDen, OD.
    EXPECT_EQ(row[0], cells[0]) << i;
    EXPECT_EQ(row[3], cells[1]) << i;
    EXPECT_EQ(row[7] + "%", cells[2]) << i;
    EXPECT_EQ(row[9], cells[4]) << i;
    EXPECT_EQ(row[8].empty() ? "—" : row[8], cells[5]) << i;
  }
  ASSERT_TRUE(
      eventually([&] { return session.run("return window.__downloads.length;") == 1; }, 10000));
  json report = session.run("return window.__downloads[0];");
  EXPECT_EQ(report["saved"], true) << report;
  EXPECT_EQ(report["file"], "quorvel-analysis.csv") << report;

  // A second image dragged from another application onto the loaded workspace: the window
  // keeps the application (never the bare image in its place) and the host hands the file to
  // the page, whole.
  const fs::path second = fs::path(SAMPLES_DIR) / second_sample_name;
  session.run(
      "window.__marker = 'the workspace';"
      "window.__drops = [];"
      "window.addEventListener('quorvel-drop', async (e) => {"
      "  for (const f of e.detail.files) {"
      "    const bytes = (await (await fetch(f.url)).arrayBuffer()).byteLength;"
      "    window.__drops.push({ name: f.name, size: f.size, fetched: bytes });"
      "  }"
      "});"
      "return true;");
  gchar* uri = g_filename_to_uri(second.c_str(), nullptr, nullptr);
  DropOutcome dropped = drop_uris_on_window("Quorvel", {uri});
  g_free(uri);
  ASSERT_TRUE(dropped.found_window);
  EXPECT_TRUE(dropped.finished);
  ASSERT_TRUE(
      eventually([&] { return page_says(session, "return window.__drops.length === 1;"); }, 10000));
  const auto size = fs::file_size(second);
  EXPECT_EQ(session.run("return window.__drops[0];"),
            json({{"name", second_sample_name}, {"size", size}, {"fetched", size}}));
  EXPECT_EQ(session.run("return window.__marker;"), "the workspace");
  EXPECT_EQ(session.run("return document.querySelector('.workspace-roi-count') !== null;"), true);
}

// An analysis saved in Chromium, opened in this window: the rows measured again equal the stored
// rows, and the CSV the host saves has the bytes Chromium saved for the same analysis.
TEST(RealInterface, OpensAnAnalysisFromChromiumToTheSameCsvBytes) {
  TempDir home;
  fs::create_directories(home.path() / "cache");
  WebDriverProcess driver(home.path(), "Downloads");
  ASSERT_TRUE(driver.ready(10000));
  WebDriverSession session(driver.port(), RELEASE_HOST_PATH);
  const fs::path fixtures = ANALYSIS_FIXTURES_DIR;

  click(session, button("English"));
  find(session, button("繁體中文"));
  const std::string input = find(session, "//input[@data-testid='upload-input']");
  session.call("POST", "/element/" + input + "/value",
               {{"text", (fixtures / "chemilum-3x4.quorvel").string()}});
  find(session, "//*[@data-notice='rowsEqual']");
  ASSERT_TRUE(eventually(
      [&] {
        return page_says(session,
                         "return document.querySelector('.results-area[aria-busy=\"true\"]')"
                         " === null && document.querySelectorAll('.result-row').length === 12;");
      },
      30000));

  click(session, button("Download CSV"));
  const fs::path saved = home.path() / "Downloads" / "quorvel-analysis.csv";
  const std::string expected = read_file(fixtures / "chemilum-3x4-analysis.csv");
  ASSERT_TRUE(eventually(
      [&] { return fs::exists(saved) && fs::file_size(saved) == expected.size(); }, 10000));
  EXPECT_EQ(read_file(saved), expected);
}

// `quorvel FILE`, as a file manager or xdg-open starts it: the file opens once the interface is
// ready, as if dropped on the window. A saved analysis shows its rows; an image, given as the
// file:// address a desktop launcher passes, shows on the canvas.
TEST(RealInterface, OpensTheFileNamedOnTheCommandLine) {
  const fs::path analysis = fs::path(ANALYSIS_FIXTURES_DIR) / "chemilum-3x4.quorvel";
  gchar* image_uri =
      g_filename_to_uri((fs::path(SAMPLES_DIR) / sample_name).c_str(), nullptr, nullptr);
  const std::string image = image_uri;
  g_free(image_uri);
  struct Case {
    std::string argument;
    std::string shown;  // a script that answers true once the file is shown
  };
  const std::vector<Case> cases = {
      {analysis.string(),
       "return document.querySelector('[data-notice=\"rowsEqual\"]') !== null"
       " && document.querySelectorAll('.result-row').length === 12;"},
      {image,
       "return document.querySelector("
       "  'canvas[aria-label=\"Dot blot image and ROI editing canvas\"],"
       "   canvas[aria-label=\"Dot blot 影像與 ROI 編輯畫布\"]') !== null;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir home;
    fs::create_directories(home.path() / "cache");
    WebDriverProcess driver(home.path(), "Downloads");
    ASSERT_TRUE(driver.ready(10000));
    WebDriverSession session(driver.port(), RELEASE_HOST_PATH, {c.argument});
    EXPECT_TRUE(eventually([&] { return page_says(session, c.shown); }, 30000)) << driver.output();
  }
}

}  // namespace
}  // namespace quorvel::testing
