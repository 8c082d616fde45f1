#pragma once

#include <QWidget>
#include <functional>

#include "forms/application.h"
#include "forms/frm_main.h"
#include "ui/window_style.h"

namespace durnmark::ui {

// The main window: draws the controls of TfrmMain and passes the user's
// input to them. The window's caption, visibility, height, border, cursor
// and focus follow the model's Form.
class MainWindowView : public QWidget {
 public:
  MainWindowView(TfrmMain& form, TApplication& application, QWidget* parent = nullptr);
  ~MainWindowView() override;
  MainWindowView(const MainWindowView&) = delete;
  MainWindowView& operator=(const MainWindowView&) = delete;

  // Laid out 982 pixels wide at 120 dpi.
  static constexpr int kClientWidth = From120Dpi(982);

  // What follows a quit request (Close App): the message loop ends.
  std::function<void()> OnTerminated;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Dispatch(const std::function<void()>& input);
  void BuildControls();
  void SetKeyboardOrder();
  void FollowForm();
  void ApplySize();
  void ApplyCursor();

  TfrmMain& form_;
  TApplication& application_;
  bool waitCursorShown_ = false;
  bool placed_ = false;
};

}  // namespace durnmark::ui
