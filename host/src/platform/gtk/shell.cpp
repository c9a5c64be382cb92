// The window shell on Linux: GTK 3 and WebKitGTK 4.1.

#include "platform/shell.h"

#include <gtk/gtk.h>

#include "app_window.h"

namespace quorvel::platform {

bool open_display() { return gtk_init_check(nullptr, nullptr) != FALSE; }

ProcessEnd run_window(const AppContext& context, const LaunchOptions& options) {
  std::unique_ptr<Application> app = Application::create(context, options);
  return app->run();
}

}  // namespace quorvel::platform
