#include "layout_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace quorvel::batch {
namespace {

using nlohmann::json;

json analysis() {
  return json::parse(R"({
    "format": "quorvel-analysis", "formatVersion": "1.0", "quorvelVersion": "0.2.0", "engineVersion": 1,
    "image": { "width": 30, "height": 20 },
    "rois": [
      { "id": 1, "cx": 10.5, "cy": 5, "radius": 3, "type": "sample", "label": "A1", "group": "WT" },
      { "id": 4, "cx": 20, "cy": 5.25, "radius": 4.5, "type": "standard" }
    ],
    "groups": ["WT"],
    "settings": { "polarity": "light-on-dark", "quantMode": "od", "backgroundMethod": "rolling-ball",
                  "rollingBallRadius": 50, "rollingBallAuto": false, "saturationWarnPercent": 5,
                  "detection": { "defaultRadius": 20 } }
  })");
}

TEST(LayoutFile, ReadsRoisSettingsAndPolarity) {
  const LayoutFile file = parse_layout(analysis().dump());
  ASSERT_EQ(file.layout.rois.size(), 2u);
  const Roi& first = file.layout.rois[0];
  EXPECT_EQ(first.id, 1u);
  EXPECT_EQ(first.cx, 10.5);
  EXPECT_EQ(first.label, "A1");
  EXPECT_EQ(first.group, "WT");
  EXPECT_EQ(file.layout.rois[1].type, RoiType::kStandard);
  EXPECT_EQ(file.layout.rois[1].label, "");
  EXPECT_TRUE(file.layout.settings.od_mode);
  EXPECT_TRUE(file.layout.settings.rolling_ball);
  EXPECT_EQ(file.layout.settings.rolling_ball_radius, 50);
  EXPECT_EQ(file.layout.polarity, Polarity::kLightOnDark);
  EXPECT_EQ(file.image_width, 30u);
  EXPECT_EQ(file.image_height, 20u);
  EXPECT_EQ(file.preparation, "");
}

TEST(LayoutFile, SaysHowTheImageWasPrepared) {
  json file = analysis();
  file["preparation"] = {{"rotationAngle", 12.5},
                         {"crop", {{"x", 1}, {"y", 2}, {"width", 30}, {"height", 20}}}};
  EXPECT_EQ(parse_layout(file.dump()).preparation, "rotated by 12.5° and cropped");
  file["preparation"] = {{"rotationAngle", 0}, {"crop", nullptr}};
  EXPECT_EQ(parse_layout(file.dump()).preparation, "");
}

TEST(LayoutFile, AutomaticRollingBallRadiusFollowsTheRois) {
  json file = analysis();
  file["settings"]["rollingBallAuto"] = true;
  EXPECT_EQ(parse_layout(file.dump()).layout.settings.rolling_ball_radius,
            14);  // 3 × 4.5 = 13.5 → 14
  file["rois"] = json::array();
  EXPECT_EQ(parse_layout(file.dump()).layout.settings.rolling_ball_radius,
            60);  // 3 × defaultRadius
}

TEST(LayoutFile, RefusesWhatIsNotAUsableAnalysis) {
  struct Case {
    std::function<void(json&)> change;
    const char* message;
  };
  const Case cases[] = {
      {[](json& f) { f["format"] = "something-else"; }, "not an analysis file"},
      {[](json& f) { f["formatVersion"] = "2.0"; }, "newer than this program reads"},
      {[](json& f) { f.erase("settings"); }, "has no \"settings\""},
      {[](json& f) { f["rois"][1]["id"] = 1; }, "id 1 is used twice"},
      {[](json& f) { f["rois"][0]["radius"] = 0; }, "radius is not above 0"},
      {[](json& f) { f["rois"][0]["cx"] = "left"; }, "cx is not a number"},
      {[](json& f) { f["rois"][0]["type"] = "blank"; }, "type is neither"},
      {[](json& f) { f["settings"]["polarity"] = "dark"; }, "settings.polarity is neither"},
      {[](json& f) { f["settings"]["quantMode"] = "density"; }, "settings.quantMode is neither"},
      {[](json& f) { f["rois"][0]["group"] = ""; }, "group name is empty"},
      {[](json& f) { f["rois"][0]["cx"] = 2e9; }, "cx is outside"},
      {[](json& f) { f["settings"]["rollingBallRadius"] = 4; },
       "settings.rollingBallRadius is outside 5 to 200"},
      {[](json& f) { f["settings"]["rollingBallRadius"] = 12.5; }, "not a whole number"},
      {[](json& f) { f["settings"]["saturationWarnPercent"] = 101; },
       "saturationWarnPercent is outside"},
  };
  for (const Case& c : cases) {
    json file = analysis();
    c.change(file);
    try {
      parse_layout(file.dump());
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const LayoutError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(parse_layout("{ not json"), LayoutError);
  // A byte-order mark is tolerated.
  EXPECT_EQ(parse_layout("\xEF\xBB\xBF" + analysis().dump()).layout.rois.size(), 2u);
  // A newer minor version is read.
  json newer = analysis();
  newer["formatVersion"] = "1.7";
  EXPECT_EQ(parse_layout(newer.dump()).layout.rois.size(), 2u);
}

// Text patched into a valid file: each must be refused as a layout error, quickly and without
// building a large document.
TEST(LayoutFile, RefusesHostileTextWithoutExhaustion) {
  const std::string valid = analysis().dump();
  auto with = [&](const std::string& member, const std::string& value) {
    return "{" + member + ":" + value + "," + valid.substr(1);
  };
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  std::string many_numbers = "[0";
  for (int i = 0; i < 2'000'000; ++i) many_numbers += ",0";
  many_numbers += "]";
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // empty: read
  };
  const Case cases[] = {
      {"a number beyond a double", with("\"image\"", "{\"width\": 1e400}"), "not valid JSON"},
      {"a negative one", with("\"image\"", "{\"width\": -1e400}"), "not valid JSON"},
      {"nesting 100 deep in a member read", with("\"rois\"", deep), "nested more than 64"},
      {"nesting 100 deep in a member skipped", with("\"results\"", deep), "nested more than 64"},
      {"two million numbers in a member read", with("\"settings\"", many_numbers),
       "more than 2000000 values"},
      {"two million numbers in a member skipped", with("\"results\"", many_numbers), ""},
  };
  for (const Case& c : cases) {
    try {
      const LayoutFile file = parse_layout(c.text);
      EXPECT_STREQ(c.message, "") << c.what;
      EXPECT_EQ(file.layout.rois.size(), 2u) << c.what;
    } catch (const LayoutError& error) {
      EXPECT_NE(c.message[0], '\0') << c.what << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

TEST(LayoutFile, NamesTheFileThatCannotBeRead) {
  try {
    read_layout_file("/nonexistent/plate.quorvel");
    FAIL();
  } catch (const LayoutError& error) {
    EXPECT_STREQ(
        error.what(),
        "cannot read the layout file /nonexistent/plate.quorvel: No such file or directory");
  }
}

}  // namespace
}  // namespace quorvel::batch
