#pragma once

#include "forms/application.h"

class QMessageBox;

namespace durnmark::ui {

// The application's messages as message boxes captioned with the title,
// over the active window, waiting for OK.
class MessageBoxSink : public MessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override;

 protected:
  // Returns when the box has closed.
  virtual void RunModal(QMessageBox& box);
};

}  // namespace durnmark::ui
