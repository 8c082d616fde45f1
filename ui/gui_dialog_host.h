#pragma once

#include "forms/dialog_host.h"

class QDialog;

namespace durnmark::ui {

class AboutDialogView;
class DrivesDialogView;
class OptionsDialogView;

// Shows the dialog views modally and reports how the user closed them.
class GuiDialogHost : public DialogHost {
 public:
  // The views exist only after the main window's start-up; until then no
  // dialog opens and the answer is Cancel.
  void SetViews(OptionsDialogView* options, DrivesDialogView* drives, AboutDialogView* about);

  TModalResult ShowOptions(TfrmOptions& dialog) override;
  TModalResult ShowDrives(TfrmShowDrives& dialog) override;
  TModalResult ShowAbout(TfrmAbout& dialog) override;

 protected:
  // Returns when the dialog has closed.
  virtual void RunModal(QDialog& dialog);

 private:
  OptionsDialogView* options_ = nullptr;
  DrivesDialogView* drives_ = nullptr;
  AboutDialogView* about_ = nullptr;
};

}  // namespace durnmark::ui
