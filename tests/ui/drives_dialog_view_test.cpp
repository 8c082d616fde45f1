/*
 * Tests the drive-selection dialog view over a TfrmShowDrives model given three tab-separated
 * entries in no particular order. Open resets the result and runs FormShow, which fills the list,
 * as the dialog host does. The tests check the sorted list and its row height, a choice made by
 * mouse or keyboard reaching the model's ItemIndex and the read-only field, the result each way of
 * closing leaves in ModalResult, and which distances and sizes stay fixed when the dialog grows.
 */
#include "ui/drives_dialog_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "tests/ui/view_fixture.h"

namespace durnmark {
namespace {

using testing::Find;
using ui::DrivesDialogView;

class DrivesDialogViewTest : public ::testing::Test {
 protected:
  template <typename W>
  W& Widget(const char* name) {
    return Find<W>(view, name);
  }
  // Shown as the dialog host shows it, but without waiting.
  void Open() {
    // The reset means each later check sees only the result of its own close.
    model.ModalResult = TModalResult::mrNone;
    model.FormShow();
    view.open();
    ASSERT_TRUE(view.isVisible());
  }
  // As the mouse does it: a click, then the second press as a double click.
  void DoubleClick(int row) {
    QWidget* viewport = Widget<QListWidget>("lisDrives").viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Row(row));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, Row(row));
  }
  QPoint Row(int row) {
    // Gives the centre of the row in viewport coordinates, which is where QTest mouse events sent
    // to the viewport are placed.
    QListWidget& list = Widget<QListWidget>("lisDrives");
    return list.visualItemRect(list.item(row)).center();
  }

  // Sorted, "/\t[ROOT]" comes first because '\t' (9) is less than 'h' and 'm'; then "/home\t[]" at
  // row 1 and "/mnt/z\t//SERVER/SHARE" at row 2.
  TfrmShowDrives model{{"/mnt/z\t//SERVER/SHARE", "/\t[ROOT]", "/home\t[]"}};
  testing::RecordingErrors errors;
  DrivesDialogView view{model, errors};
};

TEST_F(DrivesDialogViewTest, ListsTheDrivesSortedInRowsOf15Pixels) {
  Open();
  EXPECT_EQ(view.windowTitle().toStdString(), "Select Drive/Share");
  QListWidget& list = Widget<QListWidget>("lisDrives");
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.item(0)->text().toStdString(), "/\t[ROOT]");
  EXPECT_EQ(list.item(2)->text().toStdString(), "/mnt/z\t//SERVER/SHARE");
  EXPECT_EQ(list.visualItemRect(list.item(1)).height(), DrivesDialogView::kRowHeight);
  // Nothing is selected at the start, so btnSelect stays disabled until a choice is made.
  EXPECT_EQ(list.selectedItems().size(), 0);
  EXPECT_FALSE(Widget<QPushButton>("btnSelect").isEnabled());
  EXPECT_EQ(Widget<QLabel>("Label1").text().toStdString(), "Detected Drives/Shares:");
  EXPECT_EQ(Widget<QLabel>("lblSelectedDrive").text().toStdString(), "Selected:");
  EXPECT_TRUE(Widget<QLineEdit>("edtSelectedDrive").isReadOnly());
  EXPECT_EQ(Widget<QStatusBar>("StatusBar").currentMessage().toStdString(), "");
}

TEST_F(DrivesDialogViewTest, AChosenEntryIsSelectedAndFocusAloneChoosesNothing) {
  Open();
  QListWidget& list = Widget<QListWidget>("lisDrives");
  // Giving the list Tab focus must not pick an entry, so ItemIndex stays -1 until a click.
  list.setFocus(Qt::TabFocusReason);
  EXPECT_EQ(model.lisDrives.ItemIndex(), -1);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, Row(1));
  EXPECT_EQ(model.lisDrives.ItemIndex(), 1);
  // Row 1 after sorting is the /home entry, and the field shows its full text.
  EXPECT_EQ(Widget<QLineEdit>("edtSelectedDrive").text().toStdString(), "/home\t[]");
  EXPECT_TRUE(Widget<QPushButton>("btnSelect").isEnabled());
  // Down moves the choice from row 1 to row 2.
  QTest::keyClick(list.viewport(), Qt::Key_Down);
  EXPECT_EQ(model.lisDrives.ItemIndex(), 2) << "the keyboard chooses too";
  QTest::mouseClick(&Widget<QPushButton>("btnRefresh"), Qt::LeftButton);
  EXPECT_EQ(list.selectedItems().size(), 0) << "Refresh List removes the highlight";
  // Refresh only clears the highlight; the field keeps the last choice, row 2.
  EXPECT_EQ(Widget<QLineEdit>("edtSelectedDrive").text().toStdString(), "/mnt/z\t//SERVER/SHARE");
}

TEST_F(DrivesDialogViewTest, ADoubleClickClosesWithThatEntry) {
  Open();
  DoubleClick(2);
  EXPECT_EQ(model.ModalResult, TModalResult::mrOk);
  // The double click closes with mrOk and leaves the chosen row 2 entry in the model's field.
  EXPECT_EQ(model.edtSelectedDrive.Text(), "/mnt/z\t//SERVER/SHARE");
  EXPECT_FALSE(view.isVisible());
}

TEST_F(DrivesDialogViewTest, CancelSelectAndTheTitleBarGiveTheirResults) {
  Open();
  QTest::mouseClick(&Widget<QPushButton>("btnCancel"), Qt::LeftButton);
  EXPECT_EQ(model.ModalResult, TModalResult::mrCancel);
  Open();
  QTest::mouseClick(Widget<QListWidget>("lisDrives").viewport(), Qt::LeftButton, {}, Row(0));
  QTest::mouseClick(&Widget<QPushButton>("btnSelect"), Qt::LeftButton);
  EXPECT_EQ(model.ModalResult, TModalResult::mrOk);
  Open();
  // Closing through the window, as the title bar does, ends as a cancel.
  view.close();
  EXPECT_EQ(model.ModalResult, TModalResult::mrCancel);
}

TEST_F(DrivesDialogViewTest, GrowingKeepsTheListHeightAndTheBottomDistances) {
  Open();
  EXPECT_GE(view.frameGeometry().width(), DrivesDialogView::kMinimumOuterWidth);
  EXPECT_GE(view.frameGeometry().height(), DrivesDialogView::kMinimumOuterHeight);
  // minimumSize is a client size, so adding the frame's extra width and height turns it into the
  // outer size that the two constants describe.
  EXPECT_EQ(view.minimumSize() + (view.frameGeometry().size() - view.size()),
            QSize(DrivesDialogView::kMinimumOuterWidth, DrivesDialogView::kMinimumOuterHeight));
  const QListWidget& list = Widget<QListWidget>("lisDrives");
  const QPushButton& select = Widget<QPushButton>("btnSelect");
  const QLineEdit& field = Widget<QLineEdit>("edtSelectedDrive");
  const int listHeight = list.height();
  const int selectToBottom = view.height() - select.geometry().top();
  const int selectToRight = view.width() - select.geometry().left();
  const int fieldToBottom = view.height() - field.geometry().top();
  // Grows by 150 by 120: the button and field must keep their distances to the bottom and right
  // edges, and the list keeps its height while its width follows the view, for example 550 wide
  // gives 530.
  view.resize(view.width() + 150, view.height() + 120);
  // Retried because the new geometry is applied through queued layout events.
  QTRY_COMPARE(view.height() - select.geometry().top(), selectToBottom);
  EXPECT_EQ(view.width() - select.geometry().left(), selectToRight);
  EXPECT_EQ(view.height() - field.geometry().top(), fieldToBottom);
  EXPECT_EQ(list.height(), listHeight);
  EXPECT_EQ(list.width(), view.width() - 20) << "the list widens";
}

}  // namespace
}  // namespace durnmark
