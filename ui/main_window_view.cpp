/*
 * Builds the main window's widgets from the TfrmMain model and binds each to its model control
 * through control_binding. FollowForm copies the form's caption, size, cursor, focus and
 * visibility onto the window, once at the end of construction and again on each Changed
 * notification. User input goes through Dispatch into the form's own Dispatch; when the
 * application reports Terminated afterwards, OnTerminated ends the Qt event loop. Widgets carry
 * the model controls' names as object names, which SetKeyboardOrder, FollowForm and the focus
 * tracking use to find them.
 */
#include "ui/main_window_view.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/control_binding.h"
#include "ui/eye_images.h"

namespace durnmark::ui {

namespace {

// Width of the right-hand column buttons and of the run and test-mail buttons.
constexpr int kButtonWidth = 120;
constexpr int kLabelWidth = 150;

// The widget is a child of parent, so Qt owns it, and gets the name the other methods find it by.
template <typename W>
W* Named(QWidget* parent, const std::string& name) {
  auto* widget = new W(parent);
  widget->setObjectName(ToQString(name));
  return widget;
}

// The eye button passes every press and release of any mouse button on.
class PressHook : public QObject {
 public:
  // Parented to the watched widget, so it goes with it; returning false leaves every event to the
  // widget.
  PressHook(QWidget& widget, std::function<void()> down, std::function<void()> up)
      : QObject(&widget), down_(std::move(down)), up_(std::move(up)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A double click's second press arrives as MouseButtonDblClick, so it counts as a press too
    // and each release still follows a press.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      down_();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      up_();
    }
    return false;
  }

 private:
  std::function<void()> down_, up_;
};

}  // namespace

MainWindowView::MainWindowView(TfrmMain& form, TApplication& application, QWidget* parent)
    : QWidget(parent), form_(form), application_(application) {
  // The default ends the Qt event loop with exit code 0.
  OnTerminated = [] { QCoreApplication::exit(0); };
  setObjectName(ToQString(form_.Form.Name()));
  setFont(WindowFont());
  BuildControls();
  SetKeyboardOrder();
  // The QPointer covers a notification that comes after this window was destroyed.
  form_.Form.Changed.Connect([view = QPointer<MainWindowView>(this)] {
    if (view) view->FollowForm();
  });
  FollowForm();
}

MainWindowView::~MainWindowView() {
  // The override cursor is a stack: only a cursor this window pushed is popped.
  if (waitCursorShown_) QApplication::restoreOverrideCursor();
}

void MainWindowView::Dispatch(const std::function<void()>& input) {
  form_.Dispatch(input);
  // Checked after every input, so the input that ends the application also ends the event loop.
  if (application_.Terminated() && OnTerminated) OnTerminated();
}

void MainWindowView::BuildControls() {
  TfrmMain& f = form_;
  const InputDispatch dispatch = [this](const std::function<void()>& input) { Dispatch(input); };
  const auto label = [&](QWidget* parent, TLabel& model) {
    auto* widget = Named<QLabel>(parent, model.Name());
    BindLabel(*widget, model, dispatch);
    return widget;
  };
  const auto edit = [&](QWidget* parent, TEdit& model) {
    auto* widget = Named<QLineEdit>(parent, model.Name());
    BindEdit(*widget, model, dispatch);
    return widget;
  };
  // The object name is given here, not taken from the action; SetKeyboardOrder, keyPressEvent and
  // the Options caption find buttons by it.
  const auto button = [&](QWidget* parent, const char* name, TAction& action,
                          bool ownCaption = false) {
    auto* widget = Named<QPushButton>(parent, name);
    // Enter on a focused push button presses that button.
    widget->setAutoDefault(true);
    BindActionButton(*widget, action, dispatch, ownCaption);
    return widget;
  };
  const auto rightColumn = [](QWidget* widget) {
    widget->setFixedWidth(kButtonWidth);
    return widget;
  };

  auto* content = new QWidget(this);
  auto* top = new QGridLayout;
  top->setHorizontalSpacing(8);
  top->setVerticalSpacing(6);
  // Column 0 holds labels at 150 pixels or more, column 1 takes all spare width, column 2 holds
  // the fixed-width buttons.
  top->setColumnMinimumWidth(0, kLabelWidth);
  top->setColumnStretch(1, 1);

  // path row
  top->addWidget(label(content, f.lblUNCPath), 0, 0);
  top->addWidget(edit(content, f.edtUNCPath), 0, 1);
  top->addWidget(rightColumn(button(content, "btnSelectUNCDir", f.actSelDirectory)), 0, 2);
  top->addWidget(label(content, f.lblDiskSize), 1, 1);

  // settings-folder row
  QLabel* iniLabel = label(content, f.lblEditIniPath);
  // The hand cursor marks the label as clickable; its clicks reach the model through BindLabel.
  iniLabel->setCursor(Qt::PointingHandCursor);
  top->addWidget(iniLabel, 2, 0);
  QLineEdit* iniPath = edit(content, f.edtIniPath);
  // Reads like a label: no border, the window's background.
  iniPath->setFrame(false);
  QPalette flat = iniPath->palette();
  flat.setColor(QPalette::Base, flat.color(QPalette::Window));
  iniPath->setPalette(flat);
  top->addWidget(iniPath, 2, 1);
  QPushButton* about = button(content, "btnAbout", f.actShowHelp);
  // Default buttons act only inside dialogs, so keyPressEvent hands Enter to this button itself.
  about->setDefault(true);
  top->addWidget(rightColumn(about), 2, 2);
  top->addWidget(rightColumn(button(content, "btnShowLog", f.actShowLogFile)), 3, 2);

  // minimum row
  top->addWidget(label(content, f.lblMinFreeSpace), 4, 0);
  auto* minimumRow = new QHBoxLayout;
  minimumRow->setSpacing(12);
  QLineEdit* minimum = edit(content, f.edtMinFreeSpace);
  minimum->setAlignment(Qt::AlignCenter);
  minimum->setFixedWidth(90);
  minimumRow->addWidget(minimum);
  auto* units = Named<QWidget>(content, f.rdgrpDimension.Name());
  auto* unitsLayout = new QHBoxLayout(units);
  unitsLayout->setContentsMargins(0, 0, 0, 0);
  unitsLayout->setSpacing(10);
  auto* unitButtons = new QButtonGroup(units);
  // Button ids are the item indices, as BindRadioGroup needs; captions are taken once, in item
  // order.
  for (size_t i = 0; i < f.rdgrpDimension.Items().size(); ++i) {
    auto* item = new QRadioButton(ToQString(f.rdgrpDimension.Items()[i]), units);
    unitButtons->addButton(item, static_cast<int>(i));
    unitsLayout->addWidget(item);
  }
  BindRadioGroup(*units, *unitButtons, f.rdgrpDimension, dispatch);
  minimumRow->addWidget(units);
  minimumRow->addStretch(1);
  QPushButton* mailToggle = button(content, "btnShowEMailSettings", f.actShowHideMailSettings);
  mailToggle->setMinimumWidth(150);
  minimumRow->addWidget(mailToggle);
  top->addLayout(minimumRow, 4, 1);
  // ownCaption keeps the action's caption off this button, whose text is set on the next line.
  top->addWidget(rightColumn(button(content, "btnOptions", f.actShowOptions, true)), 4, 2);
  findChild<QPushButton*>("btnOptions")->setText("Options");

  // mail settings
  auto* mailPanel = Named<QWidget>(content, f.pnlMailSettings.Name());
  FollowControl(*mailPanel, f.pnlMailSettings);
  auto* mailPanelLayout = new QVBoxLayout(mailPanel);
  mailPanelLayout->setContentsMargins(0, 4, 0, 0);
  auto* group = Named<QGroupBox>(mailPanel, f.GroupBoxMail.Name());
  // The bold font is for the group box title; its children are set back to regular further down,
  // since they would inherit it.
  QFont bold = WindowFont();
  bold.setBold(true);
  group->setFont(bold);
  BindGroupBox(*group, f.GroupBoxMail);
  mailPanelLayout->addWidget(group);
  auto* mail = new QGridLayout(group);
  mail->setHorizontalSpacing(8);
  mail->setVerticalSpacing(6);
  // Columns: 0 first labels, 1 and 2 the first fields, 3 a 16-pixel gap, 4 second labels, 5 second
  // fields, 6 the eye button.
  mail->setColumnMinimumWidth(0, 90);
  mail->setColumnStretch(1, 1);
  mail->setColumnMinimumWidth(3, 16);
  mail->setColumnMinimumWidth(4, 70);
  mail->setColumnStretch(5, 1);
  mail->addWidget(label(group, f.lblMailTo), 0, 0);
  mail->addWidget(edit(group, f.edtMailTo), 0, 1, 1, 2);
  mail->addWidget(label(group, f.lblSubject), 0, 4);
  mail->addWidget(edit(group, f.edtSubject), 0, 5);
  mail->addWidget(label(group, f.lblUsername), 1, 0);
  mail->addWidget(edit(group, f.edtUsername), 1, 1, 1, 2);
  mail->addWidget(label(group, f.lblPassword), 1, 4);
  mail->addWidget(edit(group, f.edtPassword), 1, 5);
  auto* eye = Named<QToolButton>(group, f.sbtnShowPassword.Name());
  eye->setAutoRaise(true);
  eye->setCursor(Qt::PointingHandCursor);
  // Pressing the eye leaves the focus, and with it the model's active control, where it was.
  eye->setFocusPolicy(Qt::NoFocus);
  eye->setFixedSize(28, 26);
  eye->setIconSize(QSize(22, 22));
  FollowControl(*eye, f.sbtnShowPassword);
  const auto showImage = [view = QPointer<QToolButton>(eye), &f] {
    if (view) view->setIcon(QIcon(EyeImage(f.sbtnShowPassword.ImageIndex())));
  };
  f.sbtnShowPassword.Changed.Connect(showImage);
  showImage();
  // Press and release reach the model as two separate inputs, each through Dispatch.
  new PressHook(
      *eye, [this, &f] { Dispatch([&f] { f.sbtnShowPassword.MouseDown(); }); },
      [this, &f] { Dispatch([&f] { f.sbtnShowPassword.MouseUp(); }); });
  mail->addWidget(eye, 1, 6);
  mail->addWidget(label(group, f.lblSMTPServer), 2, 0);
  mail->addWidget(edit(group, f.edtSMTPServer), 2, 1, 1, 2);
  QPushButton* testMail = button(group, "btnSendTestMail", f.actSendTestMail);
  testMail->setFixedWidth(kButtonWidth);
  mail->addWidget(testMail, 2, 5, Qt::AlignRight);
  mail->addWidget(label(group, f.lblSMTPPort), 3, 0);
  QLineEdit* port = edit(group, f.edtSMTPPort);
  port->setFixedWidth(90);
  mail->addWidget(port, 3, 1);
  auto* useSsl = Named<QCheckBox>(group, f.cbxUseSSL.Name());
  // Its text stands left of the box.
  useSsl->setLayoutDirection(Qt::RightToLeft);
  BindCheckBox(*useSsl, f.cbxUseSSL, dispatch);
  mail->addWidget(useSsl, 3, 2, Qt::AlignLeft);
  QLabel* mailError = label(group, f.lblMailError);
  // Fixed in size: a long result is cut off, and its hint shows it whole.
  mailError->setFixedSize(From120Dpi(940), mailError->sizeHint().height());
  mail->addWidget(mailError, 4, 0, 1, 7);
  QFont regular = WindowFont();
  regular.setBold(false);  // set, not inherited from the bold header
  // findChildren searches all levels, so every widget in the box gets the regular font; a widget
  // added after this line would keep the bold one.
  for (QWidget* child : group->findChildren<QWidget*>()) child->setFont(regular);

  // bottom row
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  QPushButton* run = button(content, "btnRun", f.actRun);
  run->setFixedWidth(kButtonWidth);
  bottom->addWidget(run, 0, Qt::AlignBottom);
  auto* result = Named<QWidget>(content, f.pnlFreeDiskSizeResult.Name());
  FollowControl(*result, f.pnlFreeDiskSizeResult);
  auto* resultLayout = new QHBoxLayout(result);
  resultLayout->setContentsMargins(12, 0, 0, 0);
  QLabel* verdict = label(result, f.lblFreeDiskSizeResult);
  verdict->setFont(bold);
  verdict->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verdict->setAttribute(Qt::WA_TranslucentBackground);
  resultLayout->addWidget(verdict);
  bottom->addWidget(result, 1);
  auto* saveAndClose = new QVBoxLayout;
  saveAndClose->setSpacing(6);
  saveAndClose->addWidget(rightColumn(button(content, "btnSaveSettings", f.actSave)));
  saveAndClose->addWidget(rightColumn(button(content, "btnCloseApp", f.actExitApp)));
  bottom->addLayout(saveAndClose);

  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(10, 10, 10, 8);
  contentLayout->setSpacing(6);
  contentLayout->addLayout(top);
  contentLayout->addWidget(mailPanel);
  // The stretch takes the space left when the mail panel is hidden, keeping the bottom row at the
  // window's bottom.
  contentLayout->addStretch(1);
  contentLayout->addLayout(bottom);

  auto* statusBar = Named<QStatusBar>(this, f.StatusBar.Name());
  BindStatusBar(*statusBar, f.StatusBar);

  auto* window = new QVBoxLayout(this);
  // The window's height is the model's; the layout never overrides it.
  window->setSizeConstraint(QLayout::SetNoConstraint);
  window->setContentsMargins(0, 0, 0, 0);
  window->setSpacing(0);
  window->addWidget(content, 1);
  window->addWidget(statusBar);

  // Walks up from the new focus widget to the first ancestor with an object name, so focus on a
  // radio button reports rdgrpDimension. Focus in another window is ignored, and the walk stops at
  // this window, whose own name is never reported.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The focus the user moved becomes the model's active control.
    for (QWidget* w = now; w != nullptr && w != this; w = w->parentWidget()) {
      if (!w->objectName().isEmpty()) {
        if (w->window() == this) form_.Form.SetActiveControl(FromQString(w->objectName()));
        return;
      }
    }
  });
}

void MainWindowView::SetKeyboardOrder() {
  QList<QWidget*> order;
  for (const char* name : {"edtUNCPath", "edtIniPath", "edtMinFreeSpace"}) {
    order << findChild<QWidget*>(name);
  }
  // The radio buttons come in creation order, which is item order.
  for (QRadioButton* unit : findChild<QWidget*>("rdgrpDimension")->findChildren<QRadioButton*>()) {
    order << unit;
  }
  for (const char* name :
       {"edtMailTo", "edtSubject", "edtUsername", "edtPassword", "edtSMTPServer", "edtSMTPPort",
        "cbxUseSSL", "btnSendTestMail", "btnSaveSettings", "btnCloseApp", "btnRun",
        "btnSelectUNCDir", "btnAbout", "btnShowLog", "btnOptions", "btnShowEMailSettings"}) {
    order << findChild<QWidget*>(name);
  }
  // Each call puts order[i] right after order[i - 1], so the pairs build one chain in list order.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindowView::FollowForm() {
  const TFormModel& model = form_.Form;
  const QString caption = ToQString(model.Caption());
  if (windowTitle() != caption) setWindowTitle(caption);
  ApplySize();
  ApplyCursor();
  // An empty name leaves the focus alone, as does a name no child carries.
  if (!model.ActiveControl().empty()) {
    QWidget* focus = findChild<QWidget*>(ToQString(model.ActiveControl()));
    if (focus != nullptr && focusWidget() != focus) focus->setFocus();
  }
  // isHidden() equal to Visible() means the two disagree.
  if (isHidden() == model.Visible()) {
    // placed_ makes the centring happen once; later shows keep the window's position. rect() is
    // the client area, so the client is centred.
    if (model.Visible() && !placed_) {
      // Centred on the desktop when first shown.
      placed_ = true;
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
      }
    }
    setVisible(model.Visible());
  }
}

void MainWindowView::ApplySize() {
  // The model's heights are outer heights in device pixels, title bar and
  // borders included; the frame is known once the window manager framed it.
  const int frame = frameGeometry().height() - height();
  // Example: a model height of 600 device pixels at a ratio of 1.25 is 480 logical pixels, and a
  // 30-pixel frame leaves a client of 450. Before framing the frame is 0, and event() applies the
  // size again on Show.
  const int client = qRound(form_.Form.Height() / devicePixelRatioF()) - frame;
  if (form_.Form.BorderStyle() == TFormBorderStyle::bsSingle) {
    // Checked first because setFixedSize raises a Resize event that calls ApplySize again; the
    // check ends that round.
    if (minimumSize() != QSize(kClientWidth, client) ||
        maximumSize() != QSize(kClientWidth, client)) {
      setFixedSize(kClientWidth, client);
    }
  } else {
    // Other border styles can be resized, so the limits go back to Qt's defaults before the size
    // is set.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (size() != QSize(kClientWidth, client)) resize(kClientWidth, client);
  }
}

void MainWindowView::ApplyCursor() {
  const bool wait = form_.Form.Cursor() == TCursor::crHourGlass;
  // waitCursorShown_ gives one push per wait period and one pop for each push.
  if (wait == waitCursorShown_) return;
  waitCursorShown_ = wait;
  if (wait) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindowView::keyPressEvent(QKeyEvent* event) {
  // btnAbout is the default button: Enter anywhere but on a push button
  // (which takes it itself) presses it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* about = findChild<QPushButton*>("btnAbout");
    if (about != nullptr && about->isEnabled() && about->isVisible()) {
      // click() emits clicked, so the bound action runs through Dispatch as for a mouse click.
      about->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

bool MainWindowView::event(QEvent* event) {
  // The base class handles the event first, so the frame read by ApplySize is the current one.
  const bool handled = QWidget::event(event);
  // The window manager's frame becomes known only after the window appeared.
  if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
      event->type() == QEvent::Resize) {
    ApplySize();
  }
  return handled;
}

}  // namespace durnmark::ui
