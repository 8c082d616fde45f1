/*
 * Calls the input and turns anything it throws, standard exception or not, into one call of the
 * handler.
 */
#include "ui/guarded_input.h"

#include <stdexcept>

namespace durnmark::ui {

void RunGuarded(ErrorHandler& errors, const std::function<void()>& input) {
  try {
    input();
  } catch (const std::exception& error) {
    errors.HandleException(error);
  } catch (...) {
    errors.HandleException(std::runtime_error("Unknown error"));
  }
}

}  // namespace durnmark::ui
