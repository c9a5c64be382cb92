#pragma once

// All that the platform-neutral start-up (main.cpp) asks of the platform's window shell. Each
// platform implements it in platform/<platform>/ (Linux: platform/gtk/shell.cpp, on GTK and
// WebKitGTK); PORTING.md tells what a port on another web view writes behind it.

#include "app_context.h"
#include "command_line.h"
#include "process_control.h"

namespace quorvel::platform {

// Opens the toolkit on the user's display; false when there is none to open.
bool open_display();

// Opens the window "main" on the embedded interface of `context`, with the platform's web
// view and the bridge, and runs the event loop until the window closes or the page ends the
// process. Needs open_display() to have succeeded; `context` outlives the call.
ProcessEnd run_window(const AppContext& context, const LaunchOptions& options);

}  // namespace quorvel::platform
