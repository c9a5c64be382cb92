#include "layout_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "file_reading.h"

namespace quorvel::batch {
namespace {

using nlohmann::json;

constexpr const char* kFormatName = "quorvel-analysis";
constexpr int kReadableMajorVersion = 1;
constexpr size_t kMaxFileBytes = 64u << 20;
// A layout is a few levels deep and, in the parts read here, a few values per ROI. These bound
// what a hostile file can make the parser build: a file nested millions of levels deep, or a
// list of millions of numbers, is refused before it costs gigabytes.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxKeptValues = 2'000'000;
// The members read here; the others (the image, results, statistics) are parsed but not kept.
constexpr std::array<std::string_view, 6> kReadMembers = {"format",   "formatVersion", "rois",
                                                          "settings", "preparation",   "image"};
constexpr size_t kMaxRois = 65536;
// Names are at most 1000 code points, so at most 4000 bytes of UTF-8.
constexpr size_t kMaxGroupNameLength = 4000;

[[noreturn]] void fail(const std::string& reason) { throw LayoutError(reason); }

const json& member(const json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) fail(where + " has no \"" + key + "\"");
  return *found;
}

double finite_number(const json& value, const std::string& what) {
  if (!value.is_number()) fail(what + " is not a number");
  const double number = value.get<double>();
  if (!std::isfinite(number)) fail(what + " is not a finite number");
  return number;
}

// A number within [low, high]; the limits are those of the file format.
double number_within(const json& value, const std::string& what, double low, double high) {
  const double number = finite_number(value, what);
  if (number < low || number > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%.17g to %.17g", low, high);
    fail(what + " is outside " + range);
  }
  return number;
}

constexpr double kCoordinateLimit = 1e9;

std::string text(const json& value, const std::string& what) {
  if (!value.is_string()) fail(what + " is not a text");
  return value.get<std::string>();
}

// "major.minor"; a newer major version is a format this program does not know.
void check_format(const json& root) {
  if (!root.is_object() || root.value("format", json()) != kFormatName) {
    fail("not an analysis file");
  }
  const std::string version = text(member(root, "formatVersion", "the file"), "formatVersion");
  int major = 0;
  if (std::sscanf(version.c_str(), "%d", &major) != 1)
    fail("formatVersion \"" + version + "\" is not valid");
  if (major > kReadableMajorVersion) {
    fail("the file's format version " + version + " is newer than this program reads (" +
         std::to_string(kReadableMajorVersion) + ".x); use a newer quorvel-batch");
  }
}

Roi read_roi(const json& entry, size_t index, std::set<uint32_t>& ids) {
  const std::string where = "ROI " + std::to_string(index + 1);
  if (!entry.is_object()) fail(where + " is not an object");
  Roi roi;
  const double id = finite_number(member(entry, "id", where), where + ": id");
  if (id != std::floor(id) || id < 1 || id > 4294967295.0)
    fail(where + ": id is not a whole number from 1 to 4294967295");
  roi.id = static_cast<uint32_t>(id);
  if (!ids.insert(roi.id).second) fail(where + ": id " + std::to_string(roi.id) + " is used twice");
  roi.cx = number_within(member(entry, "cx", where), where + ": cx", -kCoordinateLimit,
                         kCoordinateLimit);
  roi.cy = number_within(member(entry, "cy", where), where + ": cy", -kCoordinateLimit,
                         kCoordinateLimit);
  roi.radius =
      number_within(member(entry, "radius", where), where + ": radius", 0, kCoordinateLimit);
  if (!(roi.radius > 0)) fail(where + ": radius is not above 0");
  const std::string type = text(member(entry, "type", where), where + ": type");
  if (type != "sample" && type != "standard")
    fail(where + ": type is neither \"sample\" nor \"standard\"");
  roi.type = type == "standard" ? RoiType::kStandard : RoiType::kSample;
  if (entry.contains("label")) roi.label = text(entry["label"], where + ": label");
  if (entry.contains("group")) {
    roi.group = text(entry["group"], where + ": group");
    if (roi.group.empty() || roi.group.size() > kMaxGroupNameLength) {
      fail(where + ": group name is empty or too long");
    }
  }
  return roi;
}

QuantSettings read_settings(const json& settings, std::optional<Polarity>& polarity) {
  const std::string where = "settings";
  if (!settings.is_object()) fail("settings is not an object");
  QuantSettings result;
  const std::string quant_mode = text(member(settings, "quantMode", where), "settings.quantMode");
  if (quant_mode != "grayscale" && quant_mode != "od")
    fail("settings.quantMode is neither \"grayscale\" nor \"od\"");
  result.od_mode = quant_mode == "od";
  const std::string method =
      text(member(settings, "backgroundMethod", where), "settings.backgroundMethod");
  if (method != "annular" && method != "rolling-ball") {
    fail("settings.backgroundMethod is neither \"annular\" nor \"rolling-ball\"");
  }
  result.rolling_ball = method == "rolling-ball";
  result.rolling_ball_radius = number_within(member(settings, "rollingBallRadius", where),
                                             "settings.rollingBallRadius", 5, 200);
  if (result.rolling_ball_radius != std::floor(result.rolling_ball_radius)) {
    fail("settings.rollingBallRadius is not a whole number");
  }
  result.rolling_ball_auto =
      settings.contains("rollingBallAuto") && settings["rollingBallAuto"] == true;
  result.saturation_warn_percent = number_within(member(settings, "saturationWarnPercent", where),
                                                 "settings.saturationWarnPercent", 0, 100);
  const std::string polarity_name = text(member(settings, "polarity", where), "settings.polarity");
  if (polarity_name == "dark-on-light") {
    polarity = Polarity::kDarkOnLight;
  } else if (polarity_name == "light-on-dark") {
    polarity = Polarity::kLightOnDark;
  } else {
    fail("settings.polarity is neither \"dark-on-light\" nor \"light-on-dark\"");
  }
  return result;
}

// Parses with bounded depth and size, keeping only the members read here.
json parse_bounded(std::string_view text) {
  size_t kept_values = 0;
  bool in_read_member = true;
  auto bound = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth > kMaxDepth)
      fail("not a layout: nested more than " + std::to_string(kMaxDepth) + " levels deep");
    if (event == json::parse_event_t::key && depth == 1) {
      const auto& name = parsed.get_ref<const std::string&>();
      in_read_member =
          std::find(kReadMembers.begin(), kReadMembers.end(), name) != kReadMembers.end();
      return in_read_member;
    }
    if (in_read_member && ++kept_values > kMaxKeptValues)
      fail("not a layout: more than " + std::to_string(kMaxKeptValues) + " values");
    return true;
  };
  return json::parse(text.begin(), text.end(), bound);
}

LayoutFile read_layout(const std::string& content) {
  // Files carry no byte-order mark, but a reader tolerates one.
  const bool marked = content.starts_with("\xEF\xBB\xBF");
  json root;
  try {
    root = parse_bounded(std::string_view(content).substr(marked ? 3 : 0));
  } catch (const json::exception& error) {
    // Syntax errors, and numbers beyond a double's range (1e400).
    fail(std::string("not valid JSON (") + error.what() + ")");
  }
  check_format(root);
  LayoutFile file;
  const json& rois = member(root, "rois", "the file");
  if (!rois.is_array()) fail("rois is not a list");
  if (rois.size() > kMaxRois) fail("more than 65536 ROIs");
  std::set<uint32_t> ids;
  for (size_t i = 0; i < rois.size(); ++i) file.layout.rois.push_back(read_roi(rois[i], i, ids));
  file.layout.settings = read_settings(member(root, "settings", "the file"), file.layout.polarity);
  if (file.layout.settings.rolling_ball_auto) {
    double default_radius = 20;
    const json& settings = root["settings"];
    if (settings.contains("detection") && settings["detection"].is_object() &&
        settings["detection"].contains("defaultRadius")) {
      default_radius = number_within(settings["detection"]["defaultRadius"],
                                     "settings.detection.defaultRadius", 0, kCoordinateLimit);
    }
    file.layout.settings.rolling_ball_radius =
        automatic_rolling_ball_radius(file.layout.rois, default_radius);
  }
  if (root.contains("preparation") && root["preparation"].is_object()) {
    const json& preparation = root["preparation"];
    std::string steps;
    if (preparation.contains("rotationAngle") && preparation["rotationAngle"].is_number() &&
        preparation["rotationAngle"].get<double>() != 0) {
      char angle[48];
      std::snprintf(angle, sizeof angle, "rotated by %g°",
                    preparation["rotationAngle"].get<double>());
      steps = angle;
    }
    if (preparation.contains("crop") && preparation["crop"].is_object()) {
      steps += steps.empty() ? "cropped" : " and cropped";
    }
    file.preparation = steps;
  }
  if (root.contains("image") && root["image"].is_object()) {
    const json& image = root["image"];
    if (image.contains("width") && image.contains("height") &&
        image["width"].is_number_unsigned() && image["height"].is_number_unsigned()) {
      file.image_width = image["width"].get<uint32_t>();
      file.image_height = image["height"].get<uint32_t>();
    }
  }
  return file;
}

}  // namespace

LayoutFile parse_layout(const std::string& content) {
  try {
    return read_layout(content);
  } catch (const json::exception& error) {
    // A value of an unexpected kind somewhere the checks above did not foresee.
    fail(std::string("not a layout (") + error.what() + ")");
  }
}

LayoutFile read_layout_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = read_file(path, kMaxFileBytes);
  } catch (const FileError& error) {
    fail("cannot read the layout file " + path + ": " + error.what());
  }
  if (bytes.size() > kMaxFileBytes) fail("the layout file " + path + " is larger than 64 MB");
  try {
    return parse_layout(std::string(bytes.begin(), bytes.end()));
  } catch (const LayoutError& error) {
    fail("the layout file " + path + ": " + error.what());
  }
}

}  // namespace quorvel::batch
