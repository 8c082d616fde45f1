/*
 * Checks that the application's exception handler shows the error's text as plain text in a
 * critical box with only an OK button, captioned with the application title. A sink whose modal
 * run returns at once captures what the box was set up to show.
 */
#include "ui/message_box_sink.h"

#include <gtest/gtest.h>

#include <QMessageBox>

namespace durnmark {
namespace {

// Records the box instead of waiting for OK.
class RecordingMessageBoxSink : public ui::MessageBoxSink {
 public:
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;

 protected:
  // Copies what the box was configured with and returns without an event loop, so the test never
  // waits for a click.
  void RunModal(QMessageBox& box) override {
    title = box.windowTitle();
    text = box.text();
    icon = box.icon();
    buttons = box.standardButtons();
    format = box.textFormat();
  }
};

TEST(MessageBoxSink, ShowsTheErrorCaptionedWithTheTitleWithAnOkButton) {
  RecordingMessageBoxSink sink;
  TApplication application(sink);
  application.Title = "Quarnel";
  application.HandleException(std::runtime_error("'<b>5x</b>' is not a valid integer value"));
  EXPECT_EQ(sink.title.toStdString(), "Quarnel");
  EXPECT_EQ(sink.text.toStdString(), "'<b>5x</b>' is not a valid integer value");
  // The message holds tags, so with automatic format detection it would be rendered as markup
  // instead of shown as typed.
  EXPECT_EQ(sink.format, Qt::PlainText) << "a message is never markup";
  EXPECT_EQ(sink.icon, QMessageBox::Critical);
  EXPECT_EQ(sink.buttons, QMessageBox::Ok);
}

}  // namespace
}  // namespace durnmark
