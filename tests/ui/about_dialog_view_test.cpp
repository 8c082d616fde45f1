/*
 * Tests the About dialog view over a TfrmAbout model whose version lookup reads versionBlock and
 * whose link opener records into opened. Open copies what the dialog host does: it resets the
 * result, runs FormShow, then opens without blocking. The tests check that the name and version
 * labels follow the version block at each showing and stay centred, and that the link in the
 * read-only description reaches the opener while the dialog stays open.
 */
#include "ui/about_dialog_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "tests/ui/view_fixture.h"

namespace durnmark {
namespace {

using testing::Find;
using ui::AboutDialogView;

class AboutDialogViewTest : public ::testing::Test {
 protected:
  template <typename W>
  W& Widget(const char* name) {
    return Find<W>(view, name);
  }
  // Shown as the dialog host shows it, but without waiting.
  void Open() {
    // Clears any result from an earlier showing before FormShow runs.
    model.ModalResult = TModalResult::mrNone;
    model.FormShow();
    view.open();
    ASSERT_TRUE(view.isVisible());
  }
  int CentreOffset(const char* name) {
    const QLabel& label = Widget<QLabel>(name);
    // A label's offset from the centred position: with a view 300 wide and a label 100 wide, a
    // centred label starts at (300 - 100) / 2 = 100, so a left edge of 100 gives 0.
    return label.geometry().left() - (view.width() - label.width()) / 2;
  }

  // The lookup below uses operator[], so a key that is missing from the block gives an empty
  // string.
  std::map<std::string, std::string> versionBlock{{"FileVersion", "1.0.0.13"},
                                                  {"InternalName", "Quarnel"}};
  std::vector<std::string> opened;
  TfrmAbout model{[this](const std::string& key) { return versionBlock[key]; },
                  [this](const std::string& url) { opened.push_back(url); }};
  testing::RecordingErrors errors;
  // Declared after model and errors, which it is built from.
  AboutDialogView view{model, errors};
};

TEST_F(AboutDialogViewTest, NameAndVersionStandCentredAlsoWhenTheyChange) {
  Open();
  EXPECT_EQ(view.windowTitle().toStdString(), "About/Help");
  EXPECT_EQ(view.minimumSize(), view.maximumSize()) << "a fixed border";
  EXPECT_EQ(Widget<QLabel>("lblAppname").text().toStdString(), "Quarnel");
  EXPECT_TRUE(Widget<QLabel>("lblAppname").font().bold());
  EXPECT_EQ(Widget<QLabel>("lblVersion").text().toStdString(), "Version: 1.0.0.13");
  EXPECT_EQ(Widget<QLabel>("Label1").text().toStdString(), model.Label1.Caption());
  // Retried until it passes, because the label is placed only after pending layout events are
  // processed; a tolerance of one pixel allows for halving an odd width difference.
  QTRY_VERIFY(std::abs(CentreOffset("lblVersion")) <= 1);
  EXPECT_LE(std::abs(CentreOffset("lblAppname")), 1);
  QTest::mouseClick(&Widget<QPushButton>("btnClose"), Qt::LeftButton);
  EXPECT_FALSE(view.isVisible());

  versionBlock = {{"FileVersion", "1.0.0.13 (a much longer build description)"}};
  Open();
  // The new block has no InternalName entry, so the lookup gives an empty name.
  EXPECT_EQ(Widget<QLabel>("lblAppname").text().toStdString(), "");
  EXPECT_EQ(Widget<QLabel>("lblVersion").text().toStdString(),
            "Version: 1.0.0.13 (a much longer build description)");
  QTRY_VERIFY(std::abs(CentreOffset("lblVersion")) <= 1);
}

TEST_F(AboutDialogViewTest, TheDescriptionIsReadOnlyCentredTextWithItsLink) {
  Open();
  QTextBrowser& text = Widget<QTextBrowser>("RichEdit1");
  EXPECT_TRUE(text.isReadOnly());
  EXPECT_EQ(text.focusPolicy(), Qt::NoFocus) << "skipped by the Tab key";
  EXPECT_EQ(text.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(text.toPlainText().toStdString(), model.RichEdit1.Caption());
  for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  }
  const QString link = QString::fromUtf8(TfrmAbout::kLink);
  const QTextCursor found = text.document()->find(link);
  ASSERT_FALSE(found.isNull());
  QTextCursor middle(text.document());
  // A position in the middle of the found text, so the character format read there belongs to the
  // link itself and not to the text next to it.
  middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  EXPECT_EQ(middle.charFormat().anchorHref(), link);
  EXPECT_EQ(middle.charFormat().toolTip(), link) << "the address is the link's hint";
  const QPoint where = text.cursorRect(middle).center();
  // Clicks the on-screen point of that character, so the browser's own link handling calls the
  // opener.
  QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, where);
  EXPECT_EQ(opened, (std::vector<std::string>{TfrmAbout::kLink}));
  EXPECT_TRUE(view.isVisible()) << "the link leaves the dialog open";
}

}  // namespace
}  // namespace durnmark
