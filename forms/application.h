#pragma once

#include <exception>
#include <string>

#include "forms/dialog_host.h"

namespace durnmark {

// Where the application's messages go: a message box captioned with the
// title, or the error stream when there is no display.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
};

// The application object: its settings for the main window, the quit
// request and the default error handler.
class TApplication : public ErrorHandler {
 public:
  explicit TApplication(MessageSink& messages) : messages_(messages) {}

  bool ShowMainForm = true;
  bool MainFormOnTaskBar = false;
  std::string Title;

  // A quit request: the message loop ends as soon as it takes it, also when
  // it was made before the loop started.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Ends the program at once with this exit code; nothing after runs.
  void Halt(int exitCode) {
    halted_ = true;
    exitCode_ = exitCode;
  }
  bool Halted() const { return halted_; }
  int ExitCode() const { return exitCode_; }

  void ShowMessage(const std::string& text) { messages_.ShowMessage(Title, text); }
  void HandleException(const std::exception& error) override { ShowMessage(error.what()); }

 private:
  MessageSink& messages_;
  bool terminated_ = false;
  bool halted_ = false;
  int exitCode_ = 0;
};

}  // namespace durnmark
