#pragma once

#include <functional>

#include "forms/dialog_host.h"

namespace durnmark::ui {

// Runs one piece of user input; an error it raises goes to the
// application's default handler instead of into Qt's event loop.
void RunGuarded(ErrorHandler& errors, const std::function<void()>& input);

}  // namespace durnmark::ui
