/*
 * Connects the Qt widgets to the form model's controls. Each Bind function builds an apply step
 * that copies the model's state onto the widget, runs it once at once and again on each Changed
 * notification, and wires the widget's user-only signals to model calls that go through the given
 * dispatch. The widget writes made by apply never feed back into the model, because textEdited,
 * clicked, idClicked and the left-click hook are not raised by them. Every binding also runs
 * FollowControl for enabled, visible and tool tip.
 */
#include "ui/control_binding.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QWidget>

namespace durnmark::ui {

namespace {

// Watches the events of one widget; lives and dies with it.
class EventHook : public QObject {
 public:
  // Parented to the watched widget, so Qt deletes the hook, and its callback, when the widget
  // goes.
  EventHook(QWidget& widget, std::function<void(QEvent&)> onEvent)
      : QObject(&widget), onEvent_(std::move(onEvent)) {
    widget.installEventFilter(this);
  }

 protected:
  // Returning false leaves every event to the widget; the hook only observes.
  bool eventFilter(QObject*, QEvent* event) override {
    onEvent_(*event);
    return false;
  }

 private:
  std::function<void(QEvent&)> onEvent_;
};

// A click as the user means it: the left button released over the widget.
void OnLeftClick(QWidget& widget, std::function<void()> onClick) {
  // The release goes to the widget that took the press, in its own coordinates, so a press dragged
  // off the widget and let go outside fails the rect() test and is no click.
  new EventHook(widget, [&widget, onClick = std::move(onClick)](QEvent& event) {
    if (event.type() != QEvent::MouseButtonRelease) return;
    const auto& mouse = static_cast<QMouseEvent&>(event);
    if (mouse.button() == Qt::LeftButton && widget.rect().contains(mouse.position().toPoint())) {
      onClick();
    }
  });
}

// The platform's password character is a bullet; the program's is "*".
class AsteriskPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    // A delay of 0 masks each typed character at once instead of showing it briefly.
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// One for all fields, kept until the application goes.
QStyle* PasswordStyle() {
  // Built on first use and parented to the application object, so it is destroyed with it; the
  // QPointer then reads null and a later call builds a new one. All edits share this one object.
  static QPointer<AsteriskPasswordStyle> style;
  if (!style) {
    style = new AsteriskPasswordStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

void ApplyFontColor(QWidget& widget, TColor color) {
  QPalette palette = widget.palette();
  const QColor wanted = ToQColor(color);
  // Only the active colour is compared; when it matches, the palette is left alone.
  if (palette.color(QPalette::Active, QPalette::WindowText) == wanted) return;
  // A disabled control keeps the platform's grey.
  palette.setColor(QPalette::Active, QPalette::WindowText, wanted);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, wanted);
  widget.setPalette(palette);
}

}  // namespace

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

std::string FromQString(const QString& text) { return text.toStdString(); }

QColor ToQColor(TColor color) { return QColor(color.red, color.green, color.blue); }

void FollowControl(QWidget& widget, TControl& control) {
  const auto apply = [view = QPointer<QWidget>(&widget), &control] {
    if (!view) return;
    // WA_Disabled is the widget's own flag; when it equals Enabled(), the two disagree. Example: a
    // disabled model and an enabled widget give false == false, so setEnabled(false) runs.
    if (view->testAttribute(Qt::WA_Disabled) == control.Enabled()) {
      view->setEnabled(control.Enabled());
    }
    if (view->isHidden() == control.Visible()) view->setVisible(control.Visible());
    const QString hint = ToQString(control.Hint());
    if (view->toolTip() != hint) view->setToolTip(hint);
  };
  control.Changed.Connect(apply);
  apply();
}

void BindEdit(QLineEdit& widget, TEdit& edit, InputDispatch dispatch) {
  FollowControl(widget, edit);
  widget.setStyle(PasswordStyle());
  // One validator per field, owned by it; apply only switches it on and off. The pattern also
  // accepts an empty text.
  auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &widget);
  // selection is true only for model notifications, so select-all is never applied at binding
  // time.
  const auto apply = [view = QPointer<QLineEdit>(&widget), &edit, digits](bool selection) {
    if (!view) return;
    const QString text = ToQString(edit.Text());
    if (view->text() != text) view->setText(text);
    if (view->isReadOnly() != edit.ReadOnly()) view->setReadOnly(edit.ReadOnly());
    const auto echo = edit.Masked() ? QLineEdit::Password : QLineEdit::Normal;
    if (view->echoMode() != echo) view->setEchoMode(echo);
    const QValidator* validator = edit.DigitsOnly() ? digits : nullptr;
    if (view->validator() != validator) view->setValidator(validator);
    // With an empty text, selectedText() and text() are both empty, so nothing gets selected.
    if (selection && edit.AllSelected() && view->selectedText() != view->text()) {
      view->selectAll();
    }
  };
  edit.Changed.Connect([apply] { apply(true); });
  apply(false);
  // A new field has nothing selected, whatever happened to the text before.
  if (edit.AllSelected()) edit.ClearSelection();
  QObject::connect(&widget, &QLineEdit::textEdited, &widget,
                   [&edit, dispatch](const QString& text) {
                     // The text is converted and copied into the dispatched call rather than read
                     // from the widget later.
                     dispatch([&edit, text = FromQString(text)] { edit.SetText(text); });
                   });
  // When the user narrows or clears the selection, the model's select-all flag is dropped so the
  // next notification does not reselect everything.
  QObject::connect(&widget, &QLineEdit::selectionChanged, &widget, [view = &widget, &edit] {
    if (edit.AllSelected() && view->selectedText() != view->text()) {
      edit.ClearSelection();
    }
  });
  OnLeftClick(widget, [&edit, dispatch] { dispatch([&edit] { edit.Click(); }); });
}

void BindLabel(QLabel& widget, TLabel& label, InputDispatch dispatch) {
  FollowControl(widget, label);
  // Captions are the program's texts, never markup.
  widget.setTextFormat(Qt::PlainText);
  const auto apply = [view = QPointer<QLabel>(&widget), &label] {
    if (!view) return;
    const QString caption = ToQString(label.Caption());
    if (view->text() != caption) {
      view->setText(caption);
      // Seen at once, also when a long, blocking step follows.
      if (view->isVisible()) view->repaint();
    }
    ApplyFontColor(*view, label.FontColor());
  };
  label.Changed.Connect(apply);
  apply();
  OnLeftClick(widget, [&label, dispatch] { dispatch([&label] { label.Click(); }); });
}

void BindCheckBox(QCheckBox& widget, TCheckBox& checkBox, InputDispatch dispatch) {
  FollowControl(widget, checkBox);
  // The caption is set once; only the checked state follows later changes.
  widget.setText(ToQString(checkBox.Caption()));
  const auto apply = [view = QPointer<QCheckBox>(&widget), &checkBox] {
    if (view && view->isChecked() != checkBox.Checked()) view->setChecked(checkBox.Checked());
  };
  checkBox.Changed.Connect(apply);
  apply();
  // `clicked` comes from the user only (mouse or space bar).
  QObject::connect(&widget, &QCheckBox::clicked, &widget, [&checkBox, dispatch](bool checked) {
    dispatch([&checkBox, checked] { checkBox.SetChecked(checked); });
  });
}

void BindRadioGroup(QWidget& frame, QButtonGroup& buttons, TRadioGroup& group,
                    InputDispatch dispatch) {
  FollowControl(frame, group);
  const auto apply = [view = QPointer<QWidget>(&frame), &buttons, &group] {
    if (!view) return;
    const int index = group.ItemIndex();
    // checkedId() is -1 when nothing is checked, so a model index of -1 on a cleared group stops
    // here.
    if (buttons.checkedId() == index) return;
    if (index < 0) {
      // An exclusive group cannot uncheck its last button.
      buttons.setExclusive(false);
      for (QAbstractButton* button : buttons.buttons()) button->setChecked(false);
      buttons.setExclusive(true);
    } else if (QAbstractButton* button = buttons.button(index)) {
      button->setChecked(true);
    }
  };
  group.Changed.Connect(apply);
  apply();
  // The button ids are the item indices, so the clicked id is the model's index.
  QObject::connect(&buttons, &QButtonGroup::idClicked, &frame, [&group, dispatch](int index) {
    dispatch([&group, index] { group.SetItemIndex(index); });
  });
}

void BindActionButton(QAbstractButton& widget, TAction& action, InputDispatch dispatch,
                      bool ownCaption) {
  FollowControl(widget, action);
  const auto apply = [view = QPointer<QAbstractButton>(&widget), &action, ownCaption] {
    // With ownCaption the caller's text stays; FollowControl still applies.
    if (!view || ownCaption) return;
    const QString caption = ToQString(action.Caption());
    if (view->text() != caption) view->setText(caption);
  };
  action.Changed.Connect(apply);
  apply();
  // clicked also fires for a call to click(), so that executes the action too.
  QObject::connect(&widget, &QAbstractButton::clicked, &widget,
                   [&action, dispatch] { dispatch([&action] { action.Execute(); }); });
}

void BindButton(QAbstractButton& widget, TButton& button, InputDispatch dispatch) {
  FollowControl(widget, button);
  widget.setText(ToQString(button.Caption()));
  QObject::connect(&widget, &QAbstractButton::clicked, &widget,
                   [&button, dispatch] { dispatch([&button] { button.Click(); }); });
}

void BindGroupBox(QGroupBox& widget, TPanel& panel) {
  FollowControl(widget, panel);
  const auto apply = [view = QPointer<QGroupBox>(&widget), &panel] {
    const QString caption = ToQString(panel.Caption());
    if (view && view->title() != caption) view->setTitle(caption);
  };
  panel.Changed.Connect(apply);
  apply();
}

void BindStatusBar(QStatusBar& widget, TStatusBar& statusBar) {
  FollowControl(widget, statusBar);
  widget.setSizeGripEnabled(false);
  const auto apply = [view = QPointer<QStatusBar>(&widget), &statusBar] {
    if (!view) return;
    const QString text = ToQString(statusBar.SimpleText());
    // currentMessage() is empty after clearMessage(), so an empty text on a cleared bar stops
    // here.
    if (view->currentMessage() == text) return;
    if (text.isEmpty()) {
      view->clearMessage();
    } else {
      view->showMessage(text);
    }
    if (view->isVisible()) view->repaint();
  };
  statusBar.Changed.Connect(apply);
  apply();
}

}  // namespace durnmark::ui
