// The start-up sequence, Close App, and the two small dialogs.
#include <gtest/gtest.h>

#include "tests/forms/main_form_fixture.h"

namespace durnmark {
namespace {

using testing::MainFormTest;

// Builds on MainFormTest with helpers that write a settings file into the app folder and run the
// form's creation the way the program's entry does.
class StartupTest : public MainFormTest {
 protected:
  // Writes the ini only when it is non-empty, so an empty argument starts with no settings file at
  // all. ShowMainForm is cleared first so that each test can see whether FormCreate turns it back
  // on for an interactive start.
  TfrmMain& Started(const std::string& ini = "") {
    if (!ini.empty()) PutFile(appFolder + "Durnmark.ini", ini);
    application.ShowMainForm = false;  // the entry's hidden start
    Create().FormCreate();
    return *form;
  }
  // Returns a complete settings file: [General] monitors /vol/ with the log folder set to the app
  // folder and a minimum of 1, every [Mail] field is filled, and the given lines are appended
  // under [Options].
  std::string Settings(const std::string& options) {
    return "[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=" + appFolder +
           "\nMinFreeSpace=1\n[Mail]\nMailTo=m\nSmtpServer=s\nUser=u\nPass=p\nSubjectPrefix=x\n"
           "[Options]\n" +
           options;
  }
};

// With Autorun=0 the window comes up collapsed: height 360, the mail panel hidden, and the border
// fixed. The start still shows a disk check result, but it writes no log because UseLogFile is
// absent, and it raises no message.
TEST_F(StartupTest, AnInteractiveStartShowsTheCollapsedWindow) {
  TfrmMain& f = Started(Settings("Autorun=0\nSendMail=0\n"));
  EXPECT_TRUE(application.ShowMainForm);
  EXPECT_TRUE(f.Form.Visible());
  EXPECT_FALSE(application.Terminated());
  EXPECT_EQ(f.Form.Caption(), "Fallowmere v1.0.0.13");
  EXPECT_EQ(f.Form.Height(), 360);
  EXPECT_EQ(f.Form.BorderStyle(), TFormBorderStyle::bsSingle);
  EXPECT_FALSE(f.pnlMailSettings.Visible());
  EXPECT_EQ(f.actShowHideMailSettings.Caption(), "Show E-Mail Settings");
  // Save starts disabled because nothing has changed since the settings were loaded.
  EXPECT_FALSE(f.actSave.Enabled());
  EXPECT_FALSE(f.cbxUseSSL.Enabled());
  EXPECT_FALSE(f.actSendTestMail.Enabled()) << "Send Mail is off, though all fields are filled";
  EXPECT_EQ(f.GroupBoxMail.Caption(), "SMTP Settings: (Disabled)");
  EXPECT_EQ(f.Form.ActiveControl(), "btnRun");
  EXPECT_EQ(f.lblMailError.Caption(), "");
  // The fixture's /vol/ has 5 GB free, as the unattended log below shows, which is above
  // MinFreeSpace=1.
  EXPECT_EQ(f.lblFreeDiskSizeResult.Caption(), "Disk space check: OK");
  EXPECT_EQ(f.StatusBar.SimpleText(), "");
  EXPECT_EQ(options.lblDLLHint.Caption(),
            "Dump the loaded DLLs into the Logfile. This helps to search for missing DLLs which "
            "are required to rund the App.");
  EXPECT_FALSE(Exists(appFolder + "Durnmark.log"));
  EXPECT_TRUE(messages.messages.empty());
}

// Only MailTo and SendMail=1 are given, yet Send Test Mail is enabled. The action follows the
// option alone, not whether the mail fields are complete.
TEST_F(StartupTest, SendTestmailFollowsTheMailOptionEvenWithAFieldEmpty) {
  TfrmMain& f = Started("[Mail]\nMailTo=m\n[Options]\nSendMail=1\n");
  EXPECT_TRUE(f.actSendTestMail.Enabled());
  EXPECT_EQ(f.GroupBoxMail.Caption(), "SMTP Settings: (Enabled)");
  EXPECT_FALSE(f.cbxUseSSL.Enabled()) << "disabled whatever the option says";
}

// With fileVersion emptied, the caption keeps its prefix and has nothing after the v.
TEST_F(StartupTest, WithoutAVersionBlockTheCaptionEndsAfterTheV) {
  fileVersion = "";
  EXPECT_EQ(Started().Form.Caption(), "Fallowmere v");
}

TEST_F(StartupTest, AnUnattendedStartRunsOneCheckAndQuitsWithoutAWindow) {
  bool everVisible = false;
  // Create is called on its own so that this handler is connected before FormCreate runs. The
  // handler latches any moment of visibility, so even a brief show during start-up would fail the
  // test.
  Create().Form.Changed.Connect([&] { everVisible = everVisible || form->Form.Visible(); });
  PutFile(appFolder + "Durnmark.ini", Settings("Autorun=1\nUseLogFile=1\n"));
  application.ShowMainForm = false;
  form->FormCreate();
  EXPECT_FALSE(everVisible);
  EXPECT_FALSE(application.ShowMainForm);
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(application.Halted());
  // Exactly one removal is counted in the fixture's tlsRemoved by the time the unattended run has
  // quit.
  EXPECT_EQ(tlsRemoved, 1);
  // The log holds one line: a fixed timestamp, the verdict, the monitored path in brackets and the
  // free space, ending in CRLF.
  EXPECT_EQ(FileText(appFolder + "Durnmark.log"),
            "\xEF\xBB\xBF"
            "2025-03-14 07:30:02  OK  [/vol/] Current free space : 5 GB\r\n");
  // Even when unattended, the form is laid out as it is in an interactive start.
  EXPECT_EQ(form->Form.Height(), 360);
  EXPECT_FALSE(form->cbxUseSSL.Enabled());
  EXPECT_TRUE(messages.messages.empty());
}

// With /vol/ at 0 bytes free of 1 GB, the check falls below the minimum. The run still ends by
// terminating, not by halting.
TEST_F(StartupTest, AWarningVerdictIsAnOrdinaryEnd) {
  disk.SetVolume("/vol/", 0, kGB);
  Started(Settings("Autorun=1\n"));
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(application.Halted());
}

// The TLS check comes first. Its text is shown with the 'Quarnel: ' prefix and the program halts
// with exit code 0. No setting has been read, so the path box stays empty and no log is written
// despite UseLogFile=1.
TEST_F(StartupTest, AMissingTlsRuntimeAbortsBeforeAnySettingIsRead) {
  tlsProblem = "Abort: SSL libraries missing (libcurl, libssl)";
  TfrmMain& f = Started(Settings("Autorun=1\nUseLogFile=1\n"));
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"Quarnel: Abort: SSL libraries missing (libcurl, libssl)"}));
  EXPECT_TRUE(application.Halted());
  EXPECT_EQ(application.ExitCode(), 0);
  EXPECT_EQ(f.edtUNCPath.Text(), "");
  EXPECT_FALSE(Exists(appFolder + "Durnmark.log"));
}

// MinFreeSpace=abc does not parse. The error is shown as a message, but an interactive start still
// shows the captioned, collapsed window and does not halt.
TEST_F(StartupTest, AFailedInteractiveStartStillShowsItsWindow) {
  TfrmMain& f = Started("[General]\nUNCPathToMonitor=/vol/\nMinFreeSpace=abc\n");
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"Quarnel: 'abc' is not a valid floating point value"}));
  EXPECT_TRUE(f.Form.Visible());
  EXPECT_TRUE(application.ShowMainForm);
  EXPECT_EQ(f.Form.Caption(), "Fallowmere v1.0.0.13");
  EXPECT_EQ(f.Form.Height(), 360);
  EXPECT_FALSE(application.Halted());
}

// This is the unattended failure path. The single message starts with the file-creation error, and
// the program halts with exit code 1 without ever showing the window. No mail goes out although
// SendMail=1.
TEST_F(StartupTest, AFailedUnattendedCheckIsReportedAndEndsWithCodeOne) {
  // The log's folder lies below a file: the status line cannot be written.
  PutFile(root.string() + "/file", "x");
  PutFile(appFolder + "Durnmark.ini",
          "[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=" + root.string() +
              "/file/logs/\n[Options]\nAutorun=1\nUseLogFile=1\nSendMail=1\n");
  application.ShowMainForm = false;
  TfrmMain& f = Create();
  f.FormCreate();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].starts_with("Quarnel: Cannot create file \""))
      << messages.messages[0];
  EXPECT_TRUE(application.Halted());
  EXPECT_EQ(application.ExitCode(), 1);
  EXPECT_FALSE(f.Form.Visible());
  EXPECT_TRUE(mails.empty()) << "the run ended at the status line";
  // Run stays enabled after the failed check.
  EXPECT_TRUE(f.actRun.Enabled());
}

// With removeFails set, Close App throws the removal's runtime_error, yet the application is still
// marked terminated.
TEST_F(StartupTest, CloseAppQuitsAlsoWhenTheRemovalFails) {
  TfrmMain& f = Started();
  removeFails = true;
  EXPECT_THROW(f.actExitApp.Execute(), std::runtime_error);
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(f.Form.Visible()) << "Close App neither closes nor hides the window";
  EXPECT_FALSE(Exists(appFolder + "Durnmark.ini")) << "and saves nothing";
}

// ---- drive selection -------------------------------------------------------------

class DriveSelectionTest : public StartupTest {
 protected:
  // Starts with full settings and empty options. It then attaches a drive dialog with three
  // tab-separated path and label entries in unsorted order, and an About dialog whose lookups
  // return empty and whose link opener does nothing. The fixture holds both dialogs through
  // unique_ptr, so they outlive the calls made on the form.
  TfrmMain& WithDialogs() {
    TfrmMain& f = Started(Settings(""));
    drives = std::make_unique<TfrmShowDrives>(
        std::vector<std::string>{"/vol/\t[DATA]", "/mnt/my share\t[]", "/\t[root]"});
    about = std::make_unique<TfrmAbout>([](const std::string&) { return ""; },
                                        [](const std::string&) {});
    f.SetDialogs(drives.get(), about.get());
    return f;
  }
  std::unique_ptr<TfrmShowDrives> drives;
  std::unique_ptr<TfrmAbout> about;
};

// The list is shown sorted. Select stays disabled until an entry is chosen, a click on it while
// disabled leaves ModalResult at mrNone, and choosing an entry fills the selected-drive box.
TEST_F(DriveSelectionTest, TheListIsSortedAndSelectWaitsForAChoice) {
  TfrmMain& f = WithDialogs();
  // onDrives runs while the modal dialog is up, so the test can act on the dialog there.
  dialogs.onDrives = [](TfrmShowDrives& d) {
    EXPECT_EQ(d.lisDrives.Items(),
              (std::vector<std::string>{"/\t[root]", "/mnt/my share\t[]", "/vol/\t[DATA]"}));
    EXPECT_FALSE(d.btnSelect.Enabled());
    d.btnSelect.Click();  // disabled: nothing happens
    EXPECT_EQ(d.ModalResult, TModalResult::mrNone);
    d.lisDrives.Select(1);
    EXPECT_EQ(d.edtSelectedDrive.Text(), "/mnt/my share\t[]");
    EXPECT_TRUE(d.btnSelect.Enabled());
    d.btnSelect.Click();
  };
  disk.SetVolume("/mnt/my share/", 2 * kGB, 4 * kGB);
  f.actSelDirectory.Execute();
  // The form keeps only the part before the tab and adds the trailing delimiter, so '/mnt/my
  // share\t[]' becomes '/mnt/my share/'. The label shows the 2 GB set for that path.
  EXPECT_EQ(f.edtUNCPath.Text(), "/mnt/my share/");
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: 2 GB");
  EXPECT_TRUE(f.actSave.Enabled()) << "the new path is a change";
}

// A double click closes the dialog with mrOk and takes that entry. Index 0 of the sorted list is
// '/\t[root]', which gives the path '/'.
TEST_F(DriveSelectionTest, ADoubleClickTakesThatEntryAtOnce) {
  TfrmMain& f = WithDialogs();
  dialogs.onDrives = [](TfrmShowDrives& d) {
    d.lisDrives.Select(0);
    d.lisDrives.DblClick();
  };
  f.actSelDirectory.Execute();
  EXPECT_EQ(drives->ModalResult, TModalResult::mrOk);
  EXPECT_EQ(f.edtUNCPath.Text(), "/");
}

// Cancel after a selection leaves the path at /vol/, but the free-space label is refreshed and
// shows the 3 GB set just before.
TEST_F(DriveSelectionTest, CancelKeepsThePathButRefreshes) {
  TfrmMain& f = WithDialogs();
  dialogs.onDrives = [](TfrmShowDrives& d) {
    d.lisDrives.Select(0);
    d.btnCancel.Click();
  };
  disk.SetVolume("/vol/", 3 * kGB, 100 * kGB);
  f.actSelDirectory.Execute();
  EXPECT_EQ(f.edtUNCPath.Text(), "/vol/");
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: 3 GB");
}

// Index 2 of the sorted list is '/vol/\t[DATA]'. Refresh clears the list index but keeps the
// chosen text. After Cancel, the next opening still holds that choice, so Select is enabled with
// no index, and clicking it overwrites the path typed in the meantime.
TEST_F(DriveSelectionTest, TheChoiceOutlivesRefreshAndReopening) {
  TfrmMain& f = WithDialogs();
  dialogs.onDrives = [](TfrmShowDrives& d) {
    d.lisDrives.Select(2);
    d.btnRefresh.Click();
    EXPECT_EQ(d.lisDrives.ItemIndex(), -1);
    EXPECT_EQ(d.edtSelectedDrive.Text(), "/vol/\t[DATA]");
    d.btnCancel.Click();
  };
  f.actSelDirectory.Execute();
  dialogs.onDrives = [](TfrmShowDrives& d) {
    EXPECT_EQ(d.lisDrives.ItemIndex(), -1);
    EXPECT_TRUE(d.btnSelect.Enabled());
    d.btnSelect.Click();  // the previous choice
  };
  f.edtUNCPath.SetText("/elsewhere/");
  f.actSelDirectory.Execute();
  EXPECT_EQ(f.edtUNCPath.Text(), "/vol/");
  EXPECT_EQ(dialogs.drivesShown, 2);
}

// ---- About -------------------------------------------------------------------------

TEST(AboutDialog, ReadsTheVersionAnewEachTimeItIsShown) {
  // The lookup answers FileVersion with the captured version and any other key with 'Quarnel'.
  // Changing version between two FormShow calls shows that the label is read again on each show.
  std::string version = "1.0.0.13";
  std::vector<std::string> opened;
  TfrmAbout about(
      [&](const std::string& key) {
        return key == "FileVersion" ? version : std::string("Quarnel");
      },
      [&](const std::string& url) { opened.push_back(url); });
  EXPECT_EQ(about.Form.Caption(), "About/Help");
  about.FormShow();
  EXPECT_EQ(about.lblVersion.Caption(), "Version: 1.0.0.13");
  EXPECT_EQ(about.lblAppname.Caption(), "Quarnel");
  version = "";
  about.FormShow();
  EXPECT_EQ(about.lblVersion.Caption(), "Version: ");
  // A link click hands the URL unchanged to the opener.
  about.RichEdit1LinkClick(TfrmAbout::kLink);
  EXPECT_EQ(opened, (std::vector<std::string>{TfrmAbout::kLink}));
}

TEST(AboutDialog, TheDescriptionReadsAsWritten) {
  // Here the opener throws, so the click at the end checks that the dialog does not let that
  // exception out.
  TfrmAbout about([](const std::string&) { return ""; },
                  [](const std::string&) { throw std::runtime_error("no browser"); });
  // The text is read through the rich edit's Caption and compared from its start; the link only
  // has to appear somewhere in it.
  const std::string text = about.RichEdit1.Caption();
  EXPECT_TRUE(text.starts_with(
      "This application monitors the available disk space of a specified path or drive.\n\n"
      "The application can be started either with its graphical user interface (GUI) or in \n"
      "background mode without a GUI. The visibility (background mode is controlled via the \n"
      "settings file (option: Autorun = 1 or 0).\n\n"
      "Multiple instances of the application can run simultaneously (from different "
      "directories, \n"
      "allowing you to monitor several paths or drives. For Autorun mode, it is recommended to \n"
      "start the application using the operating system\u2019s task scheduler.\n\n"
      "Additional features include:\n"
      "- Sending email notifications about the monitored path or drive\n"
      "- Writing status information to a local log file\n\n"));
  EXPECT_NE(text.find(TfrmAbout::kLink), std::string::npos);
  about.RichEdit1LinkClick(TfrmAbout::kLink);  // a failure shows nothing
}

// Show Help opens the About dialog once, as counted by the fixture's dialog hook.
TEST_F(DriveSelectionTest, AboutIsShownModally) {
  TfrmMain& f = WithDialogs();
  f.actShowHelp.Execute();
  EXPECT_EQ(dialogs.aboutShown, 1);
}

}  // namespace
}  // namespace durnmark
