// The editor's start: the splash window, the folders, the main window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Form1.h"

namespace lorvane {

class frmSplash2;

// Main with AppFolder already recorded (the host folder of the running
// program): shows frmSplash2 modally until its timer closes it, makes the
// four start folders below app_folder ignoring every error, then makes Form1
// (its Form_Load runs) and shows it. Returns the main window; the program
// runs until the user closes it.
// while_splash_shown, when given, runs once the splash window is up, inside
// its modal wait (tests use it to look at the screen and to fire the timer).
std::unique_ptr<Form1> Main(const std::string& app_folder, Form1Services services,
                            const std::function<void(frmSplash2&)>& while_splash_shown = {});

}  // namespace lorvane
