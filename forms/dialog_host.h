#pragma once

#include <exception>

namespace durnmark {

class TfrmAbout;
class TfrmOptions;
class TfrmShowDrives;

enum class TModalResult { mrNone, mrOk, mrCancel };

// Shows dialogs modally: the views do it for the user, tests script it.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual TModalResult ShowOptions(TfrmOptions& dialog) = 0;
  virtual TModalResult ShowDrives(TfrmShowDrives& dialog) = 0;
  virtual TModalResult ShowAbout(TfrmAbout& dialog) = 0;
};

// Where an error that escapes a handler goes: the application's default
// handler shows its message and the program keeps running.
class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  virtual void HandleException(const std::exception& error) = 0;
};

}  // namespace durnmark
