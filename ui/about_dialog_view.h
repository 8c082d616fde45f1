#pragma once

#include <QDialog>
#include <functional>

#include "forms/dialog_host.h"
#include "forms/frm_about.h"

namespace durnmark::ui {

// The About dialog: name and version centred, the notice, the description
// with its link, and Close.
class AboutDialogView : public QDialog {
 public:
  AboutDialogView(TfrmAbout& model, ErrorHandler& errors, QWidget* parent = nullptr);

  TfrmAbout& Model() { return model_; }

 private:
  void Dispatch(const std::function<void()>& input);

  TfrmAbout& model_;
  ErrorHandler& errors_;
};

}  // namespace durnmark::ui
