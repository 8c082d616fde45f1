#pragma once

#include <functional>
#include <string>

#include "forms/controls.h"
#include "forms/dialog_host.h"
#include "forms/frm_options.h"

namespace durnmark {

// The About dialog: the program's name, version and what it does.
class TfrmAbout {
 public:
  // `versionOf` gives a value of the program's version block.
  TfrmAbout(std::function<std::string(const std::string& key)> versionOf,
            std::function<void(const std::string& url)> openUrl);
  TfrmAbout(const TfrmAbout&) = delete;
  TfrmAbout& operator=(const TfrmAbout&) = delete;

  static const char kLink[];

  TFormModel Form{"frmAbout"};
  TLabel lblAppname{"lblAppname", ""};
  TLabel lblVersion{"lblVersion", ""};
  TLabel Label1;
  TLabel RichEdit1;  // read-only rich text, one paragraph per line
  TButton btnClose{"btnClose", "Close"};

  TModalResult ModalResult = TModalResult::mrNone;

  // Reads the version anew each time the dialog is shown.
  void FormShow();
  void btnCloseClick() { ModalResult = TModalResult::mrCancel; }
  void RichEdit1LinkClick(const std::string& url);

 private:
  std::function<std::string(const std::string&)> versionOf_;
  std::function<void(const std::string&)> openUrl_;
};

}  // namespace durnmark
