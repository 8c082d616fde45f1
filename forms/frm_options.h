#pragma once

#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/dialog_host.h"

namespace durnmark {

struct TTabSheet {
  std::string name;
  std::string caption;
};

class TPageControl : public TControl {
 public:
  TPageControl(std::string name, std::vector<TTabSheet> pages)
      : TControl(std::move(name)), pages_(std::move(pages)) {}
  const std::vector<TTabSheet>& Pages() const { return pages_; }
  int ActivePageIndex() const { return activePageIndex_; }
  void SetActivePageIndex(int index) {
    if (index >= 0 && index < static_cast<int>(pages_.size())) Set(activePageIndex_, index);
  }

 private:
  std::vector<TTabSheet> pages_;
  int activePageIndex_ = 0;
};

// The options dialog: four on/off options, one page each. The check boxes are
// the options themselves; the dialog keeps no copy, so Cancel undoes nothing.
class TfrmOptions {
 public:
  TfrmOptions();

  TFormModel Form{"frmOptions"};
  TPageControl pgcOptions;
  TLabel lblDLLHint;
  TLabel lblLogfileHint;
  TLabel lblAutorunHint;
  TLabel lblSendMail;
  TCheckBox cbxDumpModules{"cbxDumpModules", "Create DLL Dump"};
  TCheckBox cbxUseLog{"cbxUseLog", "Use Logfile"};
  TCheckBox cbxAutorun{"cbxAutorun", "Autorun on App-Start"};
  TCheckBox cbxMail{"cbxMail", "Send Mail"};
  TButton btnCancel{"btnCancel", "Cancel"};
  TButton btnOK{"btnOK", "Save"};

  // How the dialog was closed last; set by its buttons, or Cancel by the
  // title bar's close button (CloseByTitleBar).
  TModalResult ModalResult = TModalResult::mrNone;
  void CloseByTitleBar() { ModalResult = TModalResult::mrCancel; }
};

}  // namespace durnmark
