/*
 * Tests the main window view over a TfrmMain built from MainFormTest's fakes and started as the
 * program starts it: an optional INI is written into the app folder, the model is created and
 * given its dialogs, and then the view is built. The tests cover the window's look, its tab order,
 * and the collapsed and expanded heights. They also cover binding in both directions between the
 * model's controls and the widgets, and the window's own handling of Enter, access keys, the
 * password eye, user errors, the busy cursor and Close App. The fixture's fakes (dialogs, opened,
 * messages, mails, tlsRemoved) record what the model asked of its services.
 */
#include "ui/main_window_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "platform/open_in_shell.h"
#include "tests/forms/main_form_fixture.h"
#include "tests/ui/view_fixture.h"
#include "ui/control_binding.h"
#include "ui/eye_images.h"

namespace durnmark {
namespace {

using testing::Find;
using ui::MainWindowView;

// The main window as the program starts it: the model created and started
// over the test's fakes, then its view.
class MainWindowViewTest : public testing::MainFormTest {
 protected:
  // Started uses the fixture's default services; StartedWith lets a test swap single services
  // before the form exists.
  MainWindowView& Started(const std::string& ini = "") { return StartedWith(Services(), ini); }
  MainWindowView& StartedWith(MainFormServices services, const std::string& ini = "") {
    // The INI is written before the form is created, so its start reads it; an empty string writes
    // no file.
    if (!ini.empty()) PutFile(appFolder + "Durnmark.ini", ini);
    application.ShowMainForm = false;
    form = std::make_unique<TfrmMain>(std::move(services), options);
    form->FormCreate();
    // The dialogs are set before the view is built over the form.
    form->SetDialogs(&drives, &about);
    view = std::make_unique<MainWindowView>(*form, application);
    // Each request to end the message loop is counted in quitRequests, which the Close App test
    // checks.
    view->OnTerminated = [this] { ++quitRequests; };
    return *view;
  }
  void TearDown() override {
    // The view is built over *form, so it is destroyed before the base fixture's teardown.
    view.reset();
    MainFormTest::TearDown();
  }

  template <typename W>
  W& Widget(const char* name) {
    return Find<W>(*view, name);
  }
  // The minimum row's radio button for a unit word.
  QRadioButton& Unit(const char* word) {
    // Finds the radio button by its visible text; with no match it throws, so a wrong word fails
    // the test rather than returning a bad reference.
    for (auto* button : Widget<QWidget>("rdgrpDimension").findChildren<QRadioButton*>()) {
      if (button->text() == word) return *button;
    }
    throw std::logic_error(std::string("no unit ") + word);
  }
  static std::string Text(const QString& text) { return text.toStdString(); }

  // Mail settings plus SendMail=1, used by tests that need filled mail fields which they can then
  // enable by checking options.cbxMail.
  static constexpr char kMailSettings[] =
      "[Mail]\nMailTo=m@example.org\nSmtpServer=smtp.example.org\nPort=587\nUser=u\nPass=pw\n"
      "SubjectPrefix=Disk\n[Options]\nSendMail=1\n";

  TfrmShowDrives drives{{"/\t[ROOT]"}};
  TfrmAbout about{[](const std::string&) { return ""; }, [](const std::string&) {}};
  std::unique_ptr<MainWindowView> view;
  int quitRequests = 0;
};

// ---- the window as it appears --------------------------------------------------------

TEST_F(MainWindowViewTest, AppearsOnceCollapsedWithItsCaptionAndFocusOnRunOnce) {
  MainWindowView& w = Started();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Text(w.windowTitle()), "Fallowmere v1.0.0.13");
  // 360 is the collapsed outer height; the expanded one is 545.
  EXPECT_EQ(w.frameGeometry().height(), 360) << "an outer height, frame included";
  EXPECT_EQ(w.width(), MainWindowView::kClientWidth);
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "a fixed single border";
  EXPECT_TRUE(Widget<QWidget>("pnlMailSettings").isHidden());
  EXPECT_EQ(w.focusWidget(), &Widget<QPushButton>("btnRun"));
  EXPECT_FALSE(Widget<QStatusBar>("StatusBar").isSizeGripEnabled());
  EXPECT_EQ(Text(Widget<QStatusBar>("StatusBar").currentMessage()), "");
  EXPECT_FALSE(Widget<QPushButton>("btnSaveSettings").isEnabled());
  EXPECT_FALSE(Widget<QCheckBox>("cbxUseSSL").isEnabled());
  EXPECT_FALSE(Widget<QLineEdit>("edtMinFreeSpace").hasSelectedText())
      << "the start's emptied minimum was replaced by the settings";
}

TEST_F(MainWindowViewTest, ControlsHaveTheirTextsFontAndColours) {
  MainWindowView& w = Started();
  struct Caption {
    const char* name;
    const char* text;
  };
  for (const Caption& c : {Caption{"lblUNCPath", "Monitor this Path:"},
                           {"lblEditIniPath", "Settings/App Directory:"},
                           {"lblMinFreeSpace", "Min. Free DiskSpace"},
                           {"lblMailTo", "To:"},
                           {"lblUsername", "Username"},
                           {"lblSMTPServer", "SMTP Server:"},
                           {"lblSMTPPort", "SMTP Port:"},
                           {"lblSubject", "Subject:"},
                           {"lblPassword", "Password:"},
                           {"lblMailError", ""},
                           {"lblFreeDiskSizeResult", "Disk space check: OK"}}) {
    EXPECT_EQ(Text(Widget<QLabel>(c.name).text()), c.text) << c.name;
  }
  for (const Caption& c : {Caption{"btnSaveSettings", "&Save Settings"},
                           {"btnCloseApp", "&Close App"},
                           {"btnRun", "&Run Once"},
                           {"btnSelectUNCDir", "Browse..."},
                           {"btnSendTestMail", "Send Testmail"},
                           {"btnAbout", "About/&Help"},
                           {"btnShowLog", "Show Logfile"},
                           {"btnOptions", "Options"},
                           {"btnShowEMailSettings", "Show E-Mail Settings"}}) {
    EXPECT_EQ(Text(Widget<QPushButton>(c.name).text()), c.text) << c.name;
  }
  // Every button in the window is checked, not only the listed ones, so no caption anywhere holds
  // that misspelling.
  for (const QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
    EXPECT_FALSE(button->text().contains("Optoins")) << Text(button->objectName());
  }
  EXPECT_EQ(Text(Widget<QCheckBox>("cbxUseSSL").text()), "Use SSL/TLS");
  EXPECT_EQ(Widget<QCheckBox>("cbxUseSSL").layoutDirection(), Qt::RightToLeft)
      << "its text stands left of the box";
  EXPECT_EQ(Text(Widget<QGroupBox>("GroupBoxMail").title()), "SMTP Settings: (Disabled)");
  EXPECT_TRUE(Widget<QGroupBox>("GroupBoxMail").font().bold());
  EXPECT_FALSE(Widget<QLineEdit>("edtMailTo").font().bold());
  EXPECT_EQ(Text(Widget<QLabel>("lblEditIniPath").toolTip()), "Set to Application-Path");
  EXPECT_EQ(Widget<QLabel>("lblEditIniPath").cursor().shape(), Qt::PointingHandCursor);

  const QLabel& verdict = Widget<QLabel>("lblFreeDiskSizeResult");
  EXPECT_TRUE(verdict.font().bold());
  // (0, 128, 0) is the same green that the binding test expects for clGreen.
  EXPECT_EQ(verdict.palette().color(QPalette::WindowText), QColor(0, 128, 0));

  const QFontInfo font(Widget<QLineEdit>("edtUNCPath").font());
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_FALSE(font.family().isEmpty());

  EXPECT_EQ(Widget<QLineEdit>("edtPassword").echoMode(), QLineEdit::Password);
  // The style hint returns the mask character as an int; comparing it with '*' checks the field
  // masks with asterisks.
  EXPECT_EQ(Widget<QLineEdit>("edtPassword")
                .style()
                ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                            &Widget<QLineEdit>("edtPassword")),
            '*');
  EXPECT_TRUE(Widget<QLineEdit>("edtIniPath").isReadOnly());
  EXPECT_FALSE(Widget<QLineEdit>("edtIniPath").hasFrame());
  EXPECT_EQ(Widget<QLineEdit>("edtMinFreeSpace").alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

TEST_F(MainWindowViewTest, TabGoesThroughTheControlsInTheirOrder) {
  MainWindowView& w = Started(kMailSettings);
  // The mail panel is shown so that its fields are visible and enter the walk below.
  w.findChild<QPushButton*>("btnShowEMailSettings")->click();
  std::vector<std::string> order;
  QWidget* start = &Widget<QLineEdit>("edtUNCPath");
  QWidget* next = start;
  // Walks the focus chain once round from edtUNCPath, keeping widgets that take Tab focus and are
  // visible in the window. Unnamed widgets such as the unit radio buttons are reported by their
  // parent's name, and a name repeated in a row is kept once, so rdgrpDimension appears once.
  do {
    if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&w)) {
      const QString name =
          next->objectName().isEmpty() ? next->parentWidget()->objectName() : next->objectName();
      if (order.empty() || order.back() != Text(name)) order.push_back(Text(name));
    }
    next = next->nextInFocusChain();
  } while (next != start);
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "edtUNCPath",      "edtIniPath",  "edtMinFreeSpace", "rdgrpDimension",
                "edtMailTo",       "edtSubject",  "edtUsername",     "edtPassword",
                "edtSMTPServer",   "edtSMTPPort", "cbxUseSSL",       "btnSendTestMail",
                "btnSaveSettings", "btnCloseApp", "btnRun",          "btnSelectUNCDir",
                "btnAbout",        "btnShowLog",  "btnOptions",      "btnShowEMailSettings"}));
}

TEST_F(MainWindowViewTest, ShowAndHideMailSettingsSwitchTheTwoHeights) {
  MainWindowView& w = Started();
  QPushButton& toggle = Widget<QPushButton>("btnShowEMailSettings");
  QTest::mouseClick(&toggle, Qt::LeftButton);
  EXPECT_EQ(Text(toggle.text()), "Hide E-Mail Settings");
  EXPECT_TRUE(Widget<QWidget>("pnlMailSettings").isVisible());
  // Retried because the window's new height is applied through queued events.
  QTRY_COMPARE(w.frameGeometry().height(), 545);
  const QPushButton& run = Widget<QPushButton>("btnRun");
  // mapTo gives the Run button's top in window coordinates, so it can be compared with the panel's
  // bottom edge.
  EXPECT_GT(run.mapTo(&w, QPoint(0, 0)).y(), Widget<QWidget>("pnlMailSettings").geometry().bottom())
      << "the bottom row stands below the mail settings";
  QTest::mouseClick(&toggle, Qt::LeftButton);
  EXPECT_EQ(Text(toggle.text()), "Show E-Mail Settings");
  EXPECT_TRUE(Widget<QWidget>("pnlMailSettings").isHidden());
  QTRY_COMPARE(w.frameGeometry().height(), 360);
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

// ---- binding in both directions ------------------------------------------------------

TEST_F(MainWindowViewTest, WidgetsFollowTheirModels) {
  Started();
  TfrmMain& f = *form;
  // Model to widget: each setter on a model control shows in its widget at once, with no event
  // processing between.
  f.edtUNCPath.SetText("/data/");
  EXPECT_EQ(Text(Widget<QLineEdit>("edtUNCPath").text()), "/data/");
  f.lblDiskSize.SetCaption("Current free space\t: 1 GB");
  EXPECT_EQ(Text(Widget<QLabel>("lblDiskSize").text()), "Current free space\t: 1 GB");
  f.lblMailError.SetFontColor(clGreen);
  f.lblMailError.SetHint("sent");
  EXPECT_EQ(Widget<QLabel>("lblMailError").palette().color(QPalette::WindowText),
            QColor(0, 128, 0));
  EXPECT_EQ(Text(Widget<QLabel>("lblMailError").toolTip()), "sent");
  // Index 3 is TB, just as later tests use index 2 for GB and 0 for KB; index -1 below unchecks
  // every unit.
  f.rdgrpDimension.SetItemIndex(3);
  EXPECT_TRUE(Unit("TB").isChecked());
  f.rdgrpDimension.SetItemIndex(-1);
  for (auto* unit : Widget<QWidget>("rdgrpDimension").findChildren<QRadioButton*>()) {
    EXPECT_FALSE(unit->isChecked());
  }
  f.cbxUseSSL.SetChecked(false);
  EXPECT_FALSE(Widget<QCheckBox>("cbxUseSSL").isChecked());
  options.cbxMail.SetChecked(true);
  // Checking the option does nothing by itself; P_UpdateMailControls re-evaluates the mail
  // controls and turns the group title to Enabled.
  f.P_UpdateMailControls();
  EXPECT_EQ(Text(Widget<QGroupBox>("GroupBoxMail").title()), "SMTP Settings: (Enabled)");
  EXPECT_TRUE(Widget<QLineEdit>("edtMailTo").isEnabled());
  EXPECT_TRUE(Widget<QCheckBox>("cbxUseSSL").isEnabled());
  EXPECT_TRUE(Widget<QPushButton>("btnSendTestMail").isEnabled());
  f.actRun.SetEnabled(false);
  EXPECT_FALSE(Widget<QPushButton>("btnRun").isEnabled());
  f.StatusBar.SetSimpleText("busy");
  EXPECT_EQ(Text(Widget<QStatusBar>("StatusBar").currentMessage()), "busy");
  f.edtPassword.SetMasked(false);
  EXPECT_EQ(Widget<QLineEdit>("edtPassword").echoMode(), QLineEdit::Normal);
  f.edtUNCPath.SetReadOnly(true);
  EXPECT_TRUE(Widget<QLineEdit>("edtUNCPath").isReadOnly());
  f.lblDiskSize.SetVisible(false);
  EXPECT_TRUE(Widget<QLabel>("lblDiskSize").isHidden());
  f.Form.SetCaption("other");
  EXPECT_EQ(Text(view->windowTitle()), "other");
}

TEST_F(MainWindowViewTest, TypingClickingAndChoosingReachTheModels) {
  Started(kMailSettings);
  TfrmMain& f = *form;
  QLineEdit& path = Widget<QLineEdit>("edtUNCPath");
  path.clear();
  // Both sides are emptied so that only the typed keys make up the model's text.
  f.edtUNCPath.SetText("");
  QTest::keyClicks(&path, "/srv/");
  EXPECT_EQ(f.edtUNCPath.Text(), "/srv/");
  EXPECT_TRUE(Widget<QPushButton>("btnSaveSettings").isEnabled()) << "typing ran OnChanged";

  // Save is disabled first, so that only the click into the field can have enabled it again.
  f.actSave.SetEnabled(false);
  QTest::mouseClick(&path, Qt::LeftButton);
  EXPECT_TRUE(f.actSave.Enabled()) << "a click into the path field runs OnChanged";

  QTest::mouseClick(&Unit("GB"), Qt::LeftButton);
  EXPECT_EQ(f.rdgrpDimension.ItemIndex(), 2);
  EXPECT_TRUE(f.lblDiskSize.Caption().ends_with(" GB")) << "a new unit refreshes";

  Widget<QPushButton>("btnShowEMailSettings").click();
  options.cbxMail.SetChecked(true);
  f.P_UpdateMailControls();
  // The click toggles the box from its checked state, so the model reads false.
  QTest::mouseClick(&Widget<QCheckBox>("cbxUseSSL"), Qt::LeftButton);
  EXPECT_FALSE(f.cbxUseSSL.Checked());

  f.edtIniPath.SetText("/elsewhere/");
  QTest::mouseClick(&Widget<QLabel>("lblEditIniPath"), Qt::LeftButton);
  EXPECT_EQ(f.edtIniPath.Text(), appFolder) << "the label's click resets the folder";

  QTest::mouseClick(&Widget<QPushButton>("btnShowLog"), Qt::LeftButton);
  // opened records each name handed to the fake openFileInShell; the log lives in the app folder.
  EXPECT_EQ(opened, (std::vector<std::string>{appFolder + "Durnmark.log"}));
}

TEST_F(MainWindowViewTest, OneKeystrokeOrClickIsOneChange) {
  Started(kMailSettings);
  TfrmMain& f = *form;
  Widget<QPushButton>("btnShowEMailSettings").click();
  options.cbxMail.SetChecked(true);
  f.P_UpdateMailControls();
  int changes = 0;
  // Counts every firing of these four events, so each step shows how many changes a single action
  // caused.
  for (Notifier* event : {&f.edtUNCPath.OnChange, &f.edtSubject.OnChange, &f.cbxUseSSL.OnClick,
                          &f.rdgrpDimension.OnClick}) {
    event->Connect([&] { ++changes; });
  }
  // End only moves the cursor, so no change fires; the X then adds one.
  QTest::keyClick(&Widget<QLineEdit>("edtUNCPath"), Qt::Key_End);
  QTest::keyClick(&Widget<QLineEdit>("edtUNCPath"), Qt::Key_X);
  EXPECT_EQ(changes, 1);
  // One Backspace in the subject, which was filled from SubjectPrefix, is one change: 2.
  QTest::keyClick(&Widget<QLineEdit>("edtSubject"), Qt::Key_Backspace);
  EXPECT_EQ(changes, 2);
  QTest::mouseClick(&Widget<QCheckBox>("cbxUseSSL"), Qt::LeftButton);
  EXPECT_EQ(changes, 3);
  // A new unit refreshes, which writes the path back with its delimiter.
  QTest::mouseClick(&Unit("KB"), Qt::LeftButton);
  // The click fires rdgrpDimension.OnClick, and the refresh it starts writes the path back, firing
  // edtUNCPath.OnChange too: 3 + 2 = 5.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(f.edtUNCPath.Text(), "/vol/x/");
  EXPECT_EQ(Text(Widget<QLineEdit>("edtUNCPath").text()), "/vol/x/");
}

TEST_F(MainWindowViewTest, AnEmptiedMinimumShowsZeroSelectedSoTheNextDigitReplacesIt) {
  Started();
  QLineEdit& minimum = Widget<QLineEdit>("edtMinFreeSpace");
  minimum.setFocus();
  minimum.selectAll();
  QTest::keyClick(&minimum, Qt::Key_Backspace);
  // An emptied field shows "0" selected, so the typed 7 replaces it rather than making "07".
  EXPECT_EQ(Text(minimum.text()), "0");
  EXPECT_EQ(Text(minimum.selectedText()), "0");
  QTest::keyClicks(&minimum, "7");
  EXPECT_EQ(Text(minimum.text()), "7");
  EXPECT_EQ(form->edtMinFreeSpace.Text(), "7");
  QTest::keyClicks(&minimum, "a");
  EXPECT_EQ(form->edtMinFreeSpace.Text(), "7") << "digits only";
}

// ---- the window's own ways --------------------------------------------------------------

TEST_F(MainWindowViewTest, EnterOpensAboutExceptOnAPushButton) {
  Started();
  QTest::keyClick(&Widget<QLineEdit>("edtUNCPath"), Qt::Key_Return);
  // dialogs.aboutShown counts the model's requests for the About dialog; Return in a line edit
  // goes to the default button.
  EXPECT_EQ(dialogs.aboutShown, 1) << "btnAbout is the default button";
  // Key_Enter is the keypad key; it reaches the default button from a radio button too.
  QTest::keyClick(&Unit("MB"), Qt::Key_Enter);
  EXPECT_EQ(dialogs.aboutShown, 2);
  QPushButton& showLog = Widget<QPushButton>("btnShowLog");
  showLog.setFocus();
  QTest::keyClick(&showLog, Qt::Key_Return);
  EXPECT_EQ(dialogs.aboutShown, 2);
  // With a push button focused, Return presses that button: the log opens and About is not shown
  // again.
  EXPECT_EQ(opened.size(), 1u) << "Enter presses the focused button";
}

TEST_F(MainWindowViewTest, AccessKeysPressTheirButtons) {
  MainWindowView& w = Started();
  w.activateWindow();
  // Access keys only act in the active window, so the test waits until it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(w.focusWidget(), Qt::Key_H, Qt::AltModifier);
  QTRY_COMPARE(dialogs.aboutShown, 1);  // an access key animates the click first
}

struct RevealCase {
  bool mailOn;
  const char* password;
};
void PrintTo(const RevealCase& c, std::ostream* os) {
  *os << (c.mailOn ? "enabled" : "disabled") << (*c.password ? " with" : " without") << " password";
}

class PasswordReveal : public MainWindowViewTest,
                       public ::testing::WithParamInterface<RevealCase> {};

TEST_P(PasswordReveal, TheEyeShowsThePasswordWhileHeld) {
  // The INI comes from the parameter: {true, "pw"} gives
  // "[Mail]\nPass=pw\n[Options]\nSendMail=1\n".
  Started(std::string("[Mail]\nPass=") + GetParam().password +
          "\n[Options]\nSendMail=" + (GetParam().mailOn ? "1" : "0") + "\n");
  Widget<QPushButton>("btnShowEMailSettings").click();
  QLineEdit& password = Widget<QLineEdit>("edtPassword");
  QToolButton& eye = Widget<QToolButton>("sbtnShowPassword");
  // The password field is enabled only when mail is on; the eye must work in every case, including
  // an empty password.
  EXPECT_EQ(password.isEnabled(), GetParam().mailOn);
  const auto shows = [&](int image) {
    // Compares the eye's icon, drawn at kEyeImageSize, with EyeImage 0 (closed) or 1 (open).
    return eye.icon().pixmap(ui::kEyeImageSize).toImage() == ui::EyeImage(image).toImage();
  };
  EXPECT_TRUE(shows(0));
  // Either mouse button holds the reveal: the press unmasks the field and the release masks it
  // again.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QTest::mousePress(&eye, button);
    EXPECT_EQ(password.echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(shows(1));
    QTest::mouseRelease(&eye, button);
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(shows(0));
  }
}

INSTANTIATE_TEST_SUITE_P(EnabledOrNot, PasswordReveal,
                         ::testing::Values(RevealCase{true, "pw"}, RevealCase{false, "pw"},
                                           RevealCase{true, ""}, RevealCase{false, ""}));

TEST_F(MainWindowViewTest, AnErrorFromTheUserGoesToTheMessageBoxAndTheWindowGoesOn) {
  MainFormServices services = Services();
  // The fake opener throws, so clicking Show Logfile raises an error inside the model's handler.
  services.openFileInShell = [](const std::string& name) {
    throw EFileNotFound("File not found: " + name);
  };
  StartedWith(std::move(services));
  QTest::mouseClick(&Widget<QPushButton>("btnShowLog"), Qt::LeftButton);
  // The error reaches the fake message box once, with the "Quarnel: " prefix, and is not thrown
  // out of the click.
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"Quarnel: File not found: " + appFolder + "Durnmark.log"}));
  QTest::mouseClick(&Unit("KB"), Qt::LeftButton);
  EXPECT_EQ(form->rdgrpDimension.ItemIndex(), 0) << "the window still works";
}

TEST_F(MainWindowViewTest, ACheckShowsTheHourglassWhileItRuns) {
  MainFormServices services = Services();
  std::vector<Qt::CursorShape> seen;
  // Records the override cursor that is active while the run calls listModules; with DumpDLL=1 the
  // run makes exactly one call, as the single expected entry shows.
  services.listModules = [&seen]() -> std::optional<std::vector<std::string>> {
    const QCursor* cursor = QApplication::overrideCursor();
    seen.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    return std::vector<std::string>{"/opt/durnmark"};
  };
  StartedWith(std::move(services), "[Options]\nDumpDLL=1\n");
  QTest::mouseClick(&Widget<QPushButton>("btnRun"), Qt::LeftButton);
  EXPECT_EQ(seen, (std::vector<Qt::CursorShape>{Qt::WaitCursor}));
  // After the run the override cursor is gone and Run is enabled again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Widget<QPushButton>("btnRun").isEnabled());
}

TEST_F(MainWindowViewTest, ASendResultShowsInTheLabelItsHintAndTheStatusBar) {
  // The fake mail sender fails with this text, so the test mail ends in an error result.
  mailError = "connection refused";
  Started(kMailSettings);
  Widget<QPushButton>("btnShowEMailSettings").click();
  QTest::mouseClick(&Widget<QPushButton>("btnSendTestMail"), Qt::LeftButton);
  ASSERT_EQ(mails.size(), 1u);
  const QLabel& result = Widget<QLabel>("lblMailError");
  EXPECT_EQ(Text(result.text()), form->lblMailError.Caption());
  EXPECT_EQ(Text(result.toolTip()), form->lblMailError.Caption());
  EXPECT_EQ(Text(Widget<QStatusBar>("StatusBar").currentMessage()), form->lblMailError.Caption());
  EXPECT_EQ(result.palette().color(QPalette::WindowText),
            ui::ToQColor(form->lblMailError.FontColor()));
  const int width = result.width();
  // A 400-character caption must not widen the label, because its size is fixed.
  form->lblMailError.SetCaption(std::string(400, 'x'));
  EXPECT_EQ(result.width(), width) << "a fixed size";
}

TEST_F(MainWindowViewTest, CloseAppEndsTheMessageLoop) {
  Started();
  QTest::mouseClick(&Widget<QPushButton>("btnCloseApp"), Qt::LeftButton);
  // tlsRemoved is counted by the fixture's fake: one removal and one request to end the loop per
  // click.
  EXPECT_EQ(tlsRemoved, 1);
  EXPECT_EQ(quitRequests, 1);
  EXPECT_TRUE(view->isVisible()) << "Close App itself closes no window";
}

}  // namespace
}  // namespace durnmark
