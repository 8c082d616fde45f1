#pragma once

#include <QDialog>
#include <functional>

#include "forms/dialog_host.h"
#include "forms/frm_show_drives.h"

namespace durnmark::ui {

// The drive dialog: the detected drives, the one chosen, Refresh, Cancel and
// Select. It closes as soon as its model has a modal result.
class DrivesDialogView : public QDialog {
 public:
  DrivesDialogView(TfrmShowDrives& model, ErrorHandler& errors, QWidget* parent = nullptr);

  TfrmShowDrives& Model() { return model_; }

  // Rows of the list, 15 pixels high.
  static constexpr int kRowHeight = 15;
  // The smallest outer size, frame included.
  static constexpr int kMinimumOuterWidth = 400;
  static constexpr int kMinimumOuterHeight = 478;

  // The title bar's close button and Escape.
  void reject() override;

 protected:
  bool event(QEvent* event) override;

 private:
  void Dispatch(const std::function<void()>& input);
  void ApplyMinimumSize();

  TfrmShowDrives& model_;
  ErrorHandler& errors_;
};

}  // namespace durnmark::ui
