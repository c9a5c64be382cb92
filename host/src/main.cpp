// Quorvel's native host: reads the command line, builds the application context, opens the
// window and runs the event loop. Exit status 101 marks a failed start, as the failure texts
// below tell; 2 a command line it does not understand.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app_context.h"
#include "app_settings.h"
#include "command_line.h"
#include "embedded_files.h"
#include "platform/shell.h"
#include "https_client.h"
#include "process_control.h"
#include "stack_thread.h"

namespace {

constexpr int start_failure_status = 101;

// What the command line asks for; nothing when the process should end at once with the
// status given.
std::optional<quorvel::LaunchOptions> read_command_line(int argc, char** argv, int& status) {
  using namespace quorvel;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  CommandLine line = parse_command_line(args, std::filesystem::current_path(ec));
  const AppSettings& settings = compiled_settings();
  switch (line.action) {
    case CommandAction::show_help:
      std::cout << usage_text(settings.product_name);
      status = 0;
      return std::nullopt;
    case CommandAction::show_version:
      std::cout << settings.product_name << " " << settings.version << "\n";
      status = 0;
      return std::nullopt;
    case CommandAction::usage_error:
      std::cerr << "quorvel: " << line.problem << "\n" << usage_text(settings.product_name);
      status = usage_error_status;
      return std::nullopt;
    case CommandAction::run: break;
  }
  // A file that cannot be opened is said so here; the window opens without it.
  if (line.options.file) {
    if (std::optional<std::string> why = why_file_cannot_open(*line.options.file)) {
      std::cerr << "quorvel: cannot open " << line.options.file->string() << ": " << *why << "\n";
      line.options.file.reset();
    }
  }
  return line.options;
}

int run(int argc, char** argv) {
  using namespace quorvel;

  int status = 0;
  std::optional<LaunchOptions> asked = read_command_line(argc, argv, status);
  if (!asked) return status;
  const LaunchOptions& options = *asked;

  // The builder's part: what the services need before any thread or window exists.
  const std::filesystem::path installed = current_executable_path();
  https_global_init();

  // The context, on a short-lived thread with an 8 MiB stack.
  std::optional<result<AppContext>> built;
  noresult started = run_on_thread_with_stack(context_stack_bytes, [&] {
    built.emplace(build_app_context(compiled_settings(), embedded_files(), installed));
  });
  if (!started) {
    std::cerr << "unable to create thread with 8MiB stack\n";
    return start_failure_status;
  }
  if (!built->ok()) {
    std::cerr << "failed to create the generated application context: " << built->failure().message
              << "\n";
    return start_failure_status;
  }
  const AppContext& context = built->value();

  // The application: the platform's window shell, with its web view and services.
  if (!platform::open_display()) {
    std::cerr << "error while running " << context.settings.product_name
              << ": cannot open a display\n";
    return start_failure_status;
  }
  const ProcessEnd end = platform::run_window(context, options);

  if (end == ProcessEnd::restart_requested) {
    noresult restarted = exec_program(context.updater.install_target);
    std::cerr << "quorvel: restart failed: " << restarted.failure().message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever escapes the application is reported as a failed start, never as an abort.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "quorvel: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "quorvel: unexpected failure\n";
  }
  return start_failure_status;
}
