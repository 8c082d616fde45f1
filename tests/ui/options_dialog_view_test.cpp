/*
 * Drives the options dialog view over a live TfrmOptions model and a recording error handler. It
 * checks the right-to-left layout, the order of the pages, their captions and hints, and the
 * button strip that keeps its right gap on resize. It also checks that each way of closing writes
 * its result into the model, that check boxes and labels follow the model in both directions, and
 * that the active page survives a reshowing.
 */
#include "ui/options_dialog_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/view_fixture.h"
#include "ui/window_style.h"

namespace durnmark {
namespace {

using testing::Find;
using ui::OptionsDialogView;

class OptionsDialogViewTest : public ::testing::Test {
 protected:
  // Looks the widget up by object name under the view; Find throws when it is missing, so a wrong
  // name or type ends the test.
  template <typename W>
  W& Widget(const char* name) {
    return Find<W>(view, name);
  }
  // Shown as the dialog host shows it, but without waiting.
  void Open() {
    // Clears a result left by an earlier close, so a test that opens twice starts its second
    // showing undecided.
    model.ModalResult = TModalResult::mrNone;
    view.open();
    ASSERT_TRUE(view.isVisible());
  }

  TfrmOptions model;
  testing::RecordingErrors errors;
  // Declared after model and errors because the view keeps references to both, and members are
  // built in declaration order.
  OptionsDialogView view{model, errors};
};

TEST_F(OptionsDialogViewTest, RightToLeftWithItsPagesInOrder) {
  EXPECT_EQ(view.windowTitle().toStdString(), "Options");
  EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
  EXPECT_LT(view.minimumWidth(), view.maximumWidth()) << "resizable";
  QTabWidget& pages = Widget<QTabWidget>("pgcOptions");
  EXPECT_EQ(pages.layoutDirection(), Qt::RightToLeft);
  struct Page {
    const char* name;
    const char* caption;
    const char* hint;
    const char* option;
    const char* optionCaption;
    bool readsRightToLeft;
  };
  // Only the mail page's option caption is expected without the right-to-left wrapping.
  const Page expected[] = {
      {"tabDLL", "Log DLL Files", "lblDLLHint", "cbxDumpModules", "Create DLL Dump", true},
      {"tabUseLog", "Create Logfile", "lblLogfileHint", "cbxUseLog", "Use Logfile", true},
      {"tabAutorun", "Autorun", "lblAutorunHint", "cbxAutorun", "Autorun on App-Start", true},
      {"tabMail", "Send Mail", "lblSendMail", "cbxMail", "Send Mail", false}};
  ASSERT_EQ(pages.count(), 4);
  for (int i = 0; i < 4; ++i) {
    const Page& p = expected[i];
    EXPECT_EQ(pages.widget(i)->objectName().toStdString(), p.name);
    EXPECT_EQ(pages.tabText(i).toStdString(), p.caption);
    const QLabel& hint = Find<QLabel>(*pages.widget(i), p.hint);
    EXPECT_EQ(hint.layoutDirection(), Qt::LeftToRight) << p.hint;
    EXPECT_TRUE(hint.wordWrap()) << p.hint;
    // Masked because the alignment may also carry vertical flags.
    EXPECT_EQ(hint.alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << p.hint;
    const QCheckBox& option = Find<QCheckBox>(*pages.widget(i), p.option);
    EXPECT_EQ(option.layoutDirection(), Qt::LeftToRight) << "left-to-right alignment";
    QString reading = option.text();
    if (p.readsRightToLeft) {
      // The option text must begin and end with the marks that make it read right to left.
      EXPECT_TRUE(reading.startsWith(QChar(0x202B)) && reading.endsWith(QChar(0x202C)))
          << p.option << " reads right to left";
      // Drops the first and last character: for "Create DLL Dump" the wrapped text has 17
      // characters and mid(1, 15) leaves the 15 of the caption.
      reading = reading.mid(1, reading.size() - 2);
    }
    EXPECT_EQ(reading.toStdString(), p.optionCaption);
  }
  // The hint shown is whatever caption the model holds, not a text fixed in the view.
  EXPECT_EQ(Widget<QLabel>("lblAutorunHint").text().toStdString(), model.lblAutorunHint.Caption());
}

TEST_F(OptionsDialogViewTest, TheButtonStripHoldsCancelThenSaveAtTheBottomRight) {
  view.resize(600, 400);
  Open();
  const QWidget& strip = Widget<QWidget>("pnlButtons");
  // The strip's height is 63 at 120 dpi, scaled to the current resolution.
  EXPECT_EQ(strip.height(), ui::From120Dpi(63));
  EXPECT_EQ(strip.geometry().bottom(), view.rect().bottom());
  const QPushButton& cancel = Widget<QPushButton>("btnCancel");
  const QPushButton& save = Widget<QPushButton>("btnOK");
  EXPECT_EQ(cancel.text().toStdString(), "Cancel");
  EXPECT_EQ(save.text().toStdString(), "Save");
  EXPECT_LT(cancel.geometry().right(), save.geometry().left());
  // Measured before the resize, so the comparison below shows that the strip stays anchored to the
  // right edge.
  const int rightGap = strip.width() - save.geometry().right();
  view.resize(800, 500);
  // Polled, because the new geometry is only applied once the resize events have been processed.
  QTRY_COMPARE(strip.width() - save.geometry().right(), rightGap);
}

struct CloseCase {
  const char* how;
  TModalResult result;
};
// Lets gtest name each case by its way of closing instead of printing raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.how; }

class OptionsDialogClose : public OptionsDialogViewTest,
                           public ::testing::WithParamInterface<CloseCase> {};

TEST_P(OptionsDialogClose, EachWayOfClosingGivesItsResult) {
  Open();
  // Ticks an option first, so a closing by Cancel can show that the change is not rolled back.
  QTest::mouseClick(&Widget<QCheckBox>("cbxUseLog"), Qt::LeftButton);
  const std::string how = GetParam().how;
  // "title bar" names no widget; a window close stands in for the title bar's close button.
  if (how == "title bar") {
    view.close();
  } else {
    QTest::mouseClick(&Widget<QPushButton>(GetParam().how), Qt::LeftButton);
  }
  EXPECT_EQ(model.ModalResult, GetParam().result);
  EXPECT_FALSE(view.isVisible());
  EXPECT_TRUE(model.cbxUseLog.Checked()) << "the dialog keeps no copy to undo";
}

// Closing through the title bar must give the same result as Cancel.
INSTANTIATE_TEST_SUITE_P(SaveCancelTitleBar, OptionsDialogClose,
                         ::testing::Values(CloseCase{"btnOK", TModalResult::mrOk},
                                           CloseCase{"btnCancel", TModalResult::mrCancel},
                                           CloseCase{"title bar", TModalResult::mrCancel}));

TEST_F(OptionsDialogViewTest, CheckBoxesAndHintsFollowTheirModels) {
  model.cbxAutorun.SetChecked(true);
  EXPECT_TRUE(Widget<QCheckBox>("cbxAutorun").isChecked());
  model.lblDLLHint.SetCaption("one line");
  EXPECT_EQ(Widget<QLabel>("lblDLLHint").text().toStdString(), "one line");
  Open();
  int clicks = 0;
  // Connected after opening, so only the click below is counted.
  model.cbxMail.OnClick.Connect([&] { ++clicks; });
  // Shows the mail page, so its check box is visible and can take the mouse click.
  Widget<QTabWidget>("pgcOptions").setCurrentIndex(3);
  QTest::mouseClick(&Widget<QCheckBox>("cbxMail"), Qt::LeftButton);
  EXPECT_TRUE(model.cbxMail.Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(model.ModalResult, TModalResult::mrNone) << "a check box does not close the dialog";
}

TEST_F(OptionsDialogViewTest, ReopensOnThePageShownLast) {
  Open();
  QTabBar& tabs = *Widget<QTabWidget>("pgcOptions").tabBar();
  // Clicks the centre of the third tab; the model must then report index 2.
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
  EXPECT_EQ(model.pgcOptions.ActivePageIndex(), 2);
  QTest::mouseClick(&Widget<QPushButton>("btnCancel"), Qt::LeftButton);
  Open();
  EXPECT_EQ(Widget<QTabWidget>("pgcOptions").currentIndex(), 2);
  // The other direction: a page set on the model moves the visible tab.
  model.pgcOptions.SetActivePageIndex(1);
  EXPECT_EQ(Widget<QTabWidget>("pgcOptions").currentIndex(), 1);
}

}  // namespace
}  // namespace durnmark
