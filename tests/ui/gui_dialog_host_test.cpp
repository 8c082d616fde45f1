/*
 * Tests GuiDialogHost through a subclass whose RunModal opens the dialog without blocking, lets a
 * scripted user act on it, records whether it was modal and still open, and then hides it. The
 * views are attached in SetUp, and each Show call returns the model's result. A dialog left open
 * counts as a cancel, and so does a host with no views.
 */
#include "ui/gui_dialog_host.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "tests/ui/view_fixture.h"
#include "ui/about_dialog_view.h"
#include "ui/drives_dialog_view.h"
#include "ui/options_dialog_view.h"

namespace durnmark {
namespace {

using testing::Find;

// Opens the dialog without waiting and lets the test play the user.
class ScriptedGuiDialogHost : public ui::GuiDialogHost {
 public:
  std::function<void(QDialog&)> user;
  bool wasModal = false;
  bool stillOpen = false;

 protected:
  // Opens without blocking so the scripted user can act. stillOpen is read before hide so tests
  // can see whether the user's action closed the dialog, and hiding lets the next showing start
  // from a closed dialog.
  void RunModal(QDialog& dialog) override {
    dialog.open();
    wasModal = dialog.isModal();
    if (user) user(dialog);
    stillOpen = dialog.isVisible();
    dialog.hide();
  }
};

class GuiDialogHostTest : public ::testing::Test {
 protected:
  // Without this call the host has no views and answers cancel, as the last test shows.
  void SetUp() override { host.SetViews(&optionsView, &drivesView, &aboutView); }

  static void Click(QDialog& dialog, const char* name) {
    QTest::mouseClick(&Find<QPushButton>(dialog, name), Qt::LeftButton);
  }

  testing::RecordingErrors errors;
  TfrmOptions options;
  TfrmShowDrives drives{{"/\t[ROOT]", "/data\t[DATA]"}};
  TfrmAbout about{[](const std::string& key) { return key == "InternalName" ? "Quarnel" : "1"; },
                  [](const std::string&) {}};
  ui::OptionsDialogView optionsView{options, errors};
  ui::DrivesDialogView drivesView{drives, errors};
  ui::AboutDialogView aboutView{about, errors};
  ScriptedGuiDialogHost host;
};

struct OptionsClose {
  const char* button;  // nullptr: the title bar's close button
  TModalResult result;
};
// Gives gtest a readable name for each parameter in test output: the button name or "title bar".
void PrintTo(const OptionsClose& c, std::ostream* os) {
  *os << (c.button != nullptr ? c.button : "title bar");
}

class GuiDialogHostOptions : public GuiDialogHostTest,
                             public ::testing::WithParamInterface<OptionsClose> {};

TEST_P(GuiDialogHostOptions, ReportsHowTheOptionsDialogClosed) {
  // A stale mrOk shows that the host reports this showing's close: the title-bar case must still
  // give mrCancel.
  options.ModalResult = TModalResult::mrOk;  // from an earlier showing
  // GetParam is static in gtest's WithParamInterface, so a lambda that captures nothing can call
  // it.
  host.user = [](QDialog& dialog) {
    if (GetParam().button != nullptr) {
      Click(dialog, GetParam().button);
    } else {
      dialog.close();
    }
  };
  EXPECT_EQ(host.ShowOptions(options), GetParam().result);
  EXPECT_TRUE(host.wasModal);
  EXPECT_FALSE(host.stillOpen);
}

INSTANTIATE_TEST_SUITE_P(SaveCancelTitleBar, GuiDialogHostOptions,
                         ::testing::Values(OptionsClose{"btnOK", TModalResult::mrOk},
                                           OptionsClose{"btnCancel", TModalResult::mrCancel},
                                           OptionsClose{nullptr, TModalResult::mrCancel}));

TEST_F(GuiDialogHostTest, ADialogLeftOpenCountsAsCancel) {
  // No user is set, so both dialogs are still open when RunModal returns, and both count as a
  // cancel.
  EXPECT_EQ(host.ShowOptions(options), TModalResult::mrCancel);
  EXPECT_EQ(host.ShowDrives(drives), TModalResult::mrCancel);
}

TEST_F(GuiDialogHostTest, TheDriveDialogIsFilledWhenShownAndClosesOnADoubleClick) {
  host.user = [](QDialog& dialog) {
    QListWidget& list = Find<QListWidget>(dialog, "lisDrives");
    // A failed ASSERT returns only from this lambda; the host still runs to its end.
    ASSERT_EQ(list.count(), 2) << "FormShow filled the list";
    const QPoint entry = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, entry);
    // Entry 1 is "/data\t[DATA]", which the model's field must hold once the double click has
    // closed the dialog.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, entry);
  };
  EXPECT_EQ(host.ShowDrives(drives), TModalResult::mrOk);
  EXPECT_FALSE(host.stillOpen);
  EXPECT_EQ(drives.edtSelectedDrive.Text(), "/data\t[DATA]");
}

TEST_F(GuiDialogHostTest, AboutReadsTheVersionEachTimeAndCloses) {
  host.user = [](QDialog& dialog) {
    EXPECT_EQ(Find<QLabel>(dialog, "lblAppname").text().toStdString(), "Quarnel");
    Click(dialog, "btnClose");
  };
  host.ShowAbout(about);
  EXPECT_FALSE(host.stillOpen);
  // A second showing of the same model and view checks that the version is read again and that the
  // close button still works.
  host.ShowAbout(about);
  EXPECT_FALSE(host.stillOpen) << "a second showing closes by its button as well";
}

TEST(GuiDialogHostWithoutViews, AnswersCancel) {
  // Constructed with no SetViews, so no dialog can be shown.
  ui::GuiDialogHost host;
  TfrmOptions options;
  TfrmShowDrives drives{{}};
  EXPECT_EQ(host.ShowOptions(options), TModalResult::mrCancel);
  EXPECT_EQ(host.ShowDrives(drives), TModalResult::mrCancel);
}

}  // namespace
}  // namespace durnmark
