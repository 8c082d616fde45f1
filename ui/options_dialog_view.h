#pragma once

#include <QDialog>
#include <functional>

#include "forms/dialog_host.h"
#include "forms/frm_options.h"

namespace durnmark::ui {

// The options dialog: one page per option, right to left, with Cancel and
// Save. It closes as soon as its model has a modal result.
class OptionsDialogView : public QDialog {
 public:
  OptionsDialogView(TfrmOptions& model, ErrorHandler& errors, QWidget* parent = nullptr);

  TfrmOptions& Model() { return model_; }

  // The title bar's close button and Escape.
  void reject() override;

 private:
  void Dispatch(const std::function<void()>& input);

  TfrmOptions& model_;
  ErrorHandler& errors_;
};

}  // namespace durnmark::ui
