#include "ui/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/control_binding.h"

namespace durnmark::ui {

void MessageBoxSink::ShowMessage(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  RunModal(box);
}

void MessageBoxSink::RunModal(QMessageBox& box) { box.exec(); }

}  // namespace durnmark::ui
