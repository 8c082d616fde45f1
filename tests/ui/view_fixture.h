#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "forms/dialog_host.h"

namespace durnmark::testing {

// The widget that draws the control `name`; a missing one ends the test.
template <typename W>
W& Find(const QWidget& root, const char* name) {
  W* widget = root.findChild<W*>(QString::fromUtf8(name));
  if (widget == nullptr) {
    throw std::logic_error("no widget " + std::string(name) + " of the wanted type");
  }
  return *widget;
}

// The application's default handler, recorded.
class RecordingErrors : public ErrorHandler {
 public:
  std::vector<std::string> messages;
  void HandleException(const std::exception& error) override { messages.push_back(error.what()); }
};

}  // namespace durnmark::testing
