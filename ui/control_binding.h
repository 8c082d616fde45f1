#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <string>

#include "forms/controls.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QWidget;

namespace durnmark::ui {

// Runs one piece of user input in the models. The view that owns the
// widgets decides where an error goes and what follows the input (a dialog
// closing, the program ending).
using InputDispatch = std::function<void(const std::function<void()>& input)>;

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
QColor ToQColor(TColor color);

// Each Bind... draws the control now and whenever it changes, and passes the
// user's input on through `dispatch`. A value that came from the model is
// written only where the widget differs and never fires the model again.
// The widget may go before the model: the model's notifiers then find it gone.

// Enabled, visible and hint (as tool tip).
void FollowControl(QWidget& widget, TControl& control);
// Text, read-only, "*" masking, digits only, select-all; typing and clicks.
void BindEdit(QLineEdit& widget, TEdit& edit, InputDispatch dispatch);
// Caption (plain text) and font colour; clicks.
void BindLabel(QLabel& widget, TLabel& label, InputDispatch dispatch);
void BindCheckBox(QCheckBox& widget, TCheckBox& checkBox, InputDispatch dispatch);
// One exclusive button per item, in item order, under `frame`.
void BindRadioGroup(QWidget& frame, QButtonGroup& buttons, TRadioGroup& group,
                    InputDispatch dispatch);
// A button bound to an action shows the action's caption (unless it has its
// own) and follows its enabled state; a click executes the action.
void BindActionButton(QAbstractButton& widget, TAction& action, InputDispatch dispatch,
                      bool ownCaption = false);
void BindButton(QAbstractButton& widget, TButton& button, InputDispatch dispatch);
void BindGroupBox(QGroupBox& widget, TPanel& panel);
void BindStatusBar(QStatusBar& widget, TStatusBar& statusBar);

}  // namespace durnmark::ui
