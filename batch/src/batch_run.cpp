#include "batch_run.h"

#include <filesystem>
#include <set>
#include <utility>

#include "array_layout.h"
#include "decode_error.h"
#include "figure.h"
#include "file_reading.h"
#include "image_file_structure.h"
#include "input_files.h"
#include "interrupt_cleanup.h"
#include "layout_file.h"
#include "progress.h"
#include "results_csv.h"
#include "results_output.h"
#include "terminal_text.h"

namespace quorvel::batch {
namespace {

struct Failure {
  std::string file;
  std::string reason;
};

std::string size_text(uint32_t width, uint32_t height) {
  return std::to_string(width) + "×" + std::to_string(height);
}

// An image file's bytes, within the limit its first bytes call for. Throws FileError.
std::vector<uint8_t> read_image_file(const std::string& path) {
  std::vector<uint8_t> bytes = read_file(path, image_file_limit);
  const auto limit = image_file_limit(bytes);
  if (limit && bytes.size() > *limit) {
    throw FileError("the file is larger than " + std::to_string(*limit >> 20) +
                    " MB, the limit for TIFF files and 16-bit PNGs");
  }
  return bytes;
}

}  // namespace

MeasuredImage measure_image(std::span<const uint8_t> file_bytes,
                            const std::optional<Layout>& fixed_layout, uint32_t page) {
  MeasuredImage measured;
  measured.image = prepare_image(file_bytes, page);
  const std::optional<Gray16Image>& raw = measured.image.raw;
  Layout layout;
  if (fixed_layout) {
    layout = *fixed_layout;
    measured.polarity = layout.polarity.value_or(measured.image.polarity);
  } else {
    // As in the window, the array is found on the gray image that is measured.
    const FoundArray found = raw ? find_array(*raw) : find_array(measured.image.gray);
    auto found_layout = array_layout(found);
    if (!found_layout) throw NoArrayError();
    layout = std::move(*found_layout);
    measured.polarity = found.polarity;
    measured.array_summary = array_summary(found);
  }
  measured.settings = layout.settings;
  measured.results =
      raw ? quantify(*raw, layout.rois, measured.polarity, layout.settings)
          : quantify(measured.image.gray, layout.rois, measured.polarity, layout.settings);
  measured.rois = std::move(layout.rois);
  return measured;
}

int run_batch(const CommandLine& command, std::FILE* messages, bool messages_on_terminal) {
  auto say = [&](const std::string& text) {
    std::fprintf(messages, "quorvel-batch: %s\n", terminal_safe(text).c_str());
  };

  remove_partial_files_on_interrupt();
  try {
    reserve_engine_memory();
  } catch (const EngineReservationError& error) {
    say(error.what());
    return kCannotRun;
  }

  std::optional<LayoutFile> layout_file;
  if (command.layout_path) {
    try {
      layout_file = read_layout_file(*command.layout_path);
    } catch (const LayoutError& error) {
      say(error.what());
      return kCannotRun;
    }
  }
  std::optional<Layout> fixed_layout;
  if (layout_file) fixed_layout = layout_file->layout;
  if (command.figures_dir) {
    std::error_code error;
    std::filesystem::create_directories(*command.figures_dir, error);
    if (error || !std::filesystem::is_directory(*command.figures_dir)) {
      say("cannot create the figures folder " + *command.figures_dir + ": " +
          (error ? error.message() : "a file of that name is in the way"));
      return kCannotRun;
    }
  }

  const InputList inputs = collect_inputs(command.inputs);
  // The results take the place of the file --out names once they are complete: never of an
  // image they are measured from.
  if (!command.out_path.empty() && leads_to_input(inputs, command.out_path)) {
    say("the results file " + command.out_path +
        " would replace an input image; choose another --out");
    return kCannotRun;
  }
  std::vector<std::string> notes = inputs.notes;
  if (layout_file && !layout_file->preparation.empty()) {
    notes.insert(notes.begin(), "the layout's ROIs were placed on an image " +
                                    layout_file->preparation +
                                    " in the window; the images here are measured as they are, "
                                    "neither turned nor cropped");
  }
  std::vector<Failure> failures;
  size_t measured_rois = 0;
  std::set<std::pair<uint32_t, uint32_t>> sizes_noted;
  std::string results_name;
  FigureNames figure_names(command.figures_dir.value_or(""));
  Progress progress(inputs.files.size(), messages_on_terminal, messages);
  try {
    ResultsOutput output(command.out_path);
    const bool od_mode = fixed_layout && fixed_layout->settings.od_mode;
    output.write(std::string(kUtf8ByteOrderMark) + csv_header(od_mode));
    for (const std::string& note : notes) progress.note(note);

    for (size_t i = 0; i < inputs.files.size(); ++i) {
      const InputFile& input = inputs.files[i];
      progress.started(i, input.path);
      auto fail = [&](const std::string& reason) {
        failures.push_back({input.path, reason});
        progress.failed(i, input.path, reason);
      };
      if (input.problem) {
        fail(*input.problem);
        continue;
      }
      MeasuredImage measured;
      try {
        measured = measure_image(read_image_file(input.path), fixed_layout, command.page - 1);
      } catch (const FileError& error) {
        fail(error.what());
        continue;
      } catch (const DecodeError& error) {
        fail(error.what());
        continue;
      } catch (const NoArrayError& error) {
        fail(error.what());
        continue;
      } catch (const EngineFailure& error) {
        fail(error.what());
        continue;
      } catch (const std::bad_alloc&) {
        fail("not enough memory for this image");
        continue;
      }
      // The figure comes first: an image whose figure cannot be written has failed, and its
      // rows stay out of the table.
      if (command.figures_dir) {
        const std::string figure_path = figure_names.path_for(input.path);
        if (leads_to_input(inputs, figure_path)) {
          fail("its figure " + figure_path +
               " would replace an input image; choose another --figures folder");
          continue;
        }
        try {
          write_figure(figure_path, measured.image.decoded, measured.rois);
        } catch (const FigureError& error) {
          fail(error.what());
          continue;
        }
      }
      output.write(csv_lines(input.path, measured.rois, measured.results, od_mode));
      output.flush();
      const PreparedImage& image = measured.image;
      // Said once for each size that differs from the layout's, not for every image.
      if (layout_file && layout_file->image_width != 0 &&
          (image.decoded.width != layout_file->image_width ||
           image.decoded.height != layout_file->image_height) &&
          sizes_noted.insert({image.decoded.width, image.decoded.height}).second) {
        progress.note(input.path + ": the image is " +
                      size_text(image.decoded.width, image.decoded.height) +
                      ", the layout was placed on " +
                      size_text(layout_file->image_width, layout_file->image_height) +
                      "; its ROIs are measured at the same pixel positions");
      }
      if (image.original_width != image.decoded.width ||
          image.original_height != image.decoded.height) {
        progress.note(input.path + ": scaled down from " +
                      size_text(image.original_width, image.original_height) + " to " +
                      size_text(image.decoded.width, image.decoded.height));
      }
      if (image.pages > 1) {
        progress.note(input.path + ": the file has " + std::to_string(image.pages) +
                      " pages; page " + std::to_string(command.page) + " was measured");
      }
      measured_rois += measured.results.size();
      progress.succeeded(i, input.path, measured.results.size());
    }
    output.finish();
    results_name = output.name();
  } catch (const OutputError& error) {
    progress.finish();
    say(error.what());
    return kCannotRun;
  }
  progress.finish();
  const size_t total = inputs.files.size();
  say(std::to_string(total - failures.size()) + " of " + std::to_string(total) +
      (total == 1 ? " file" : " files") + " measured, " + std::to_string(measured_rois) +
      (measured_rois == 1 ? " ROI" : " ROIs") + " written to " + results_name);
  if (failures.empty()) return kAllSucceeded;
  say(std::to_string(failures.size()) + " of " + std::to_string(total) +
      (total == 1 ? " file" : " files") + " failed:");
  for (const Failure& failure : failures)
    std::fprintf(messages, "  %s: %s\n", terminal_safe(failure.file).c_str(),
                 terminal_safe(failure.reason).c_str());
  return kSomeFailed;
}

}  // namespace quorvel::batch
