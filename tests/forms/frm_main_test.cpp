/*
 * Drives TfrmMain, the main window, through the MainFormTest fixture, which supplies fake disk
 * volumes, dialogs, mail sending, message boxes and files in a program folder. The groups follow
 * the window's work: its initial layout; the disk refresh that measures a path and judges it
 * against the minimum in a chosen unit; change handling, which enables Save and Send Testmail;
 * loading and saving the settings file; the options dialog; the check run that dumps, logs and
 * mails; and the report mail. Most tests first call Create for a bare window or Loaded for one
 * that has read its settings. They then change controls as a user would and check captions, the
 * global DiskStatus, the log file and the fake mails. Unless a test sets another volume, the
 * expectations assume the default volume "/vol/" with 5 GB free of 100 GB.
 */
#include "forms/frm_main.h"

#include <gtest/gtest.h>

#include "core/convert_error.h"
#include "core/ini_file.h"
#include "tests/forms/main_form_fixture.h"

namespace durnmark {
namespace {

using testing::MainFormTest;

// Every log line these tests expect begins with this stamp and its two trailing spaces.
constexpr char kStamp[] = "2025-03-14 07:30:02  ";
// 1024³ bytes, so GB here and in the captions is a binary unit.
constexpr std::int64_t kGB = 1073741824;

// ---- the window as laid out --------------------------------------------------------

TEST_F(MainFormTest, StartsAsLaidOut) {
  TfrmMain& f = Create();
  EXPECT_EQ(f.rdgrpDimension.Items(), (std::vector<std::string>{"KB", "MB", "GB", "TB"}));
  // Item 1 is MB at start; loaded settings change it, as the defaults test shows with item 2.
  EXPECT_EQ(f.rdgrpDimension.ItemIndex(), 1);
  EXPECT_TRUE(f.edtIniPath.ReadOnly());
  EXPECT_TRUE(f.edtPassword.Masked());
  EXPECT_TRUE(f.edtMinFreeSpace.DigitsOnly());
  EXPECT_TRUE(f.edtSMTPPort.DigitsOnly());
  EXPECT_FALSE(f.pnlMailSettings.Visible());
  EXPECT_TRUE(f.cbxUseSSL.Checked());
  EXPECT_EQ(f.lblEditIniPath.Hint(), "Set to Application-Path");
  EXPECT_EQ(f.lblMailError.FontColor(), clRed);
  EXPECT_EQ(f.StatusBar.SimpleText(), "");
  // 360 is the height with the mail panel hidden; showing the panel makes it 545.
  EXPECT_EQ(f.Form.Height(), 360);

  struct ActionState {
    TAction& action;
    const char* caption;
    bool enabled;
  };
  // Save starts disabled because nothing has changed yet; every other action starts enabled.
  for (const ActionState& a : {ActionState{f.actSave, "&Save Settings", false},
                               {f.actExitApp, "&Close App", true},
                               {f.actRun, "&Run Once", true},
                               {f.actSelDirectory, "Browse...", true},
                               {f.actSendTestMail, "Send Testmail", true},
                               {f.actShowHelp, "About/&Help", true},
                               {f.actShowLogFile, "Show Logfile", true},
                               {f.actShowOptions, "Optoins", true},
                               {f.actSendMail, "", true},
                               {f.actShowHideMailSettings, "Show E-Mail Settings", true}}) {
    // The action's name is streamed into the failure message so a failing row can be identified.
    EXPECT_EQ(a.action.Caption(), a.caption) << a.action.Name();
    EXPECT_EQ(a.action.Enabled(), a.enabled) << a.action.Name();
  }
}

TEST_F(MainFormTest, MailSettingsShowAndHideWithTheWindowHeight) {
  TfrmMain& f = Create();
  // Each Execute toggles the panel, the caption and the height together.
  f.actShowHideMailSettings.Execute();
  EXPECT_EQ(f.actShowHideMailSettings.Caption(), "Hide E-Mail Settings");
  EXPECT_TRUE(f.pnlMailSettings.Visible());
  EXPECT_EQ(f.Form.Height(), 545);
  f.actShowHideMailSettings.Execute();
  EXPECT_EQ(f.actShowHideMailSettings.Caption(), "Show E-Mail Settings");
  EXPECT_FALSE(f.pnlMailSettings.Visible());
  EXPECT_EQ(f.Form.Height(), 360);
}

TEST_F(MainFormTest, ThePasswordShowsWhileTheEyeIsHeldAlsoWhenDisabledOrEmpty) {
  TfrmMain& f = Create();
  f.edtPassword.SetEnabled(false);
  // Holding the eye unmasks the password even with the field disabled; the image index follows, 1
  // while held and 0 after release.
  f.sbtnShowPassword.MouseDown();
  EXPECT_FALSE(f.edtPassword.Masked());
  EXPECT_EQ(f.sbtnShowPassword.ImageIndex(), 1);
  f.sbtnShowPassword.MouseUp();
  EXPECT_TRUE(f.edtPassword.Masked());
  EXPECT_EQ(f.sbtnShowPassword.ImageIndex(), 0);
}

// ---- the disk information ------------------------------------------------------------

TEST_F(MainFormTest, RefreshShowsTheFreeSpaceAndTheVerdict) {
  // 123456789012 / 1073741824 ≈ 114.978, the figure expected in the GB caption below.
  disk.SetVolume("/vol/", 123456789012LL, 200 * kGB);
  TfrmMain& f = Create();
  // The path is trimmed to "/vol/" on refresh.
  f.edtUNCPath.SetText("  /vol/  ");
  f.rdgrpDimension.SetItemIndex(2);
  // Setting the minimum refreshes the display: 114.978 GB free against a minimum of 10 gives OK in
  // green.
  f.edtMinFreeSpace.SetText("10");
  EXPECT_EQ(f.edtUNCPath.Text(), "/vol/");
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: 114.978 GB");
  EXPECT_EQ(f.lblFreeDiskSizeResult.Caption(), "Disk space check: OK");
  EXPECT_EQ(f.lblFreeDiskSizeResult.FontColor(), clGreen);
  EXPECT_EQ(DiskStatus, dsOK);

  // 200 is more than the 114.978 GB free, so the verdict becomes Warning in red.
  f.edtMinFreeSpace.SetText("200");
  EXPECT_EQ(f.lblFreeDiskSizeResult.Caption(), "Disk space check: Warning");
  EXPECT_EQ(f.lblFreeDiskSizeResult.FontColor(), clRed);
  EXPECT_EQ(DiskStatus, dsWarning);
}

// One row: bytes free, the minimum as typed, the unit index (1 MB, 2 GB), and the expected
// verdict.
struct BoundaryCase {
  std::int64_t freeBytes;
  const char* minimum;
  int unit;
  TDiskStatus verdict;
};

class RefreshBoundary : public MainFormTest, public ::testing::WithParamInterface<BoundaryCase> {};

// OK requires free space strictly above the minimum. For example, exactly 10 GB against 10 GB is
// Warning, while one more byte is OK.
TEST_P(RefreshBoundary, OnlyStrictlyMoreThanTheMinimumIsOk) {
  disk.SetVolume("/vol/", GetParam().freeBytes, 100 * kGB);
  TfrmMain& f = Create();
  f.edtUNCPath.SetText("/vol/");
  f.rdgrpDimension.SetItemIndex(GetParam().unit);
  f.edtMinFreeSpace.SetText(GetParam().minimum);
  EXPECT_EQ(DiskStatus, GetParam().verdict);
}

// In these rows, 10240 MB is the same byte count as 10 GB, so it is still Warning. Zero free
// against zero is Warning, but a single byte is OK. NAN and INF parse as minimums and give
// Warning, while -INF gives OK.
INSTANTIATE_TEST_SUITE_P(Cases, RefreshBoundary,
                         ::testing::Values(BoundaryCase{10 * kGB, "10", 2, dsWarning},
                                           BoundaryCase{10 * kGB + 1, "10", 2, dsOK},
                                           BoundaryCase{10 * kGB, "10240", 1, dsWarning},
                                           BoundaryCase{0, "0", 2, dsWarning},
                                           BoundaryCase{1, "0", 2, dsOK},
                                           BoundaryCase{5 * kGB, "1.5", 2, dsOK},
                                           BoundaryCase{5 * kGB, "NAN", 2, dsWarning},
                                           BoundaryCase{5 * kGB, "INF", 2, dsWarning},
                                           BoundaryCase{5 * kGB, "-INF", 2, dsOK}));

// With 5 GB free, a minimum of 10 in MB is met (5120 > 10). The same 10 read as GB is not met (5 <
// 10).
TEST_F(MainFormTest, ChangingTheUnitJudgesTheSameNumberInTheNewUnit) {
  TfrmMain& f = Create();  // 5 GB free
  f.edtUNCPath.SetText("/vol/");
  f.edtMinFreeSpace.SetText("10");
  f.rdgrpDimension.SetItemIndex(1);
  // MB figures get a thousands separator; a whole GB figure is shown without decimals.
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: 5,120 MB");
  EXPECT_EQ(DiskStatus, dsOK);
  f.rdgrpDimension.SetItemIndex(2);
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: 5 GB");
  EXPECT_EQ(DiskStatus, dsWarning);
}

// One refresh measures the disk twice: once for the shown figure and once for the verdict.
TEST_F(MainFormTest, TheShownFigureAndTheJudgementAreTwoMeasurements) {
  TfrmMain& f = Create();
  f.edtUNCPath.SetText("/vol/");
  const auto before = disk.Queries().size();
  f.P_RefreshDiskInfo();
  EXPECT_EQ(disk.Queries().size(), before + 2);
}

// When the minimum cannot be parsed, the refresh has already trimmed the path and updated the
// figure before it throws. The verdict, its colour and DiskStatus keep their previous values.
TEST_F(MainFormTest, AMinimumThatIsNoNumberLeavesTheVerdict) {
  TfrmMain& f = Create();
  f.edtUNCPath.SetText("/vol/");
  f.rdgrpDimension.SetItemIndex(2);
  f.edtMinFreeSpace.SetText("1");
  ASSERT_EQ(DiskStatus, dsOK);
  disk.SetVolume("/vol/", 0, 100 * kGB);
  f.edtUNCPath.SetText(" /vol");
  try {
    f.edtMinFreeSpace.SetText("abc");
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'abc' is not a valid floating point value");
  }
  // A volume with zero free bytes is shown with the word Zero, not the digit.
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: Zero GB");   // already updated
  EXPECT_EQ(f.edtUNCPath.Text(), "/vol/");                               // already updated
  EXPECT_EQ(f.lblFreeDiskSizeResult.Caption(), "Disk space check: OK");  // kept
  EXPECT_EQ(f.lblFreeDiskSizeResult.FontColor(), clGreen);
  EXPECT_EQ(DiskStatus, dsOK);
}

// Minimums are parsed with the user's decimal separator, so the other separator is rejected.
TEST_F(MainFormTest, TheDecimalSeparatorIsTheUsersOne) {
  TfrmMain& f = Create();
  f.edtUNCPath.SetText("/vol/");
  f.edtMinFreeSpace.SetText("1.5");  // "." is this user's separator
  EXPECT_EQ(DiskStatus, dsOK);
  EXPECT_THROW(f.edtMinFreeSpace.SetText("1,5"), EConvertError);
}

// A backslash share path cannot be measured by this probe. It shows as -1 and is judged Warning
// even against a minimum of 0.
TEST_F(MainFormTest, APathThatCannotBeMeasuredIsWarningWithMinusOne) {
  TfrmMain& f = Create();
  f.rdgrpDimension.SetItemIndex(2);
  f.edtUNCPath.SetText("\\\\server\\share\\");
  f.edtMinFreeSpace.SetText("0");
  f.P_RefreshDiskInfo();
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: -1 GB");
  EXPECT_EQ(DiskStatus, dsWarning);
}

// ---- change handling ---------------------------------------------------------------

TEST_F(MainFormTest, AnEmptiedMinimumBecomesZeroSelectedAndRefreshed) {
  // Emptying the minimum writes "0" back, selects it so typing replaces it, and refreshes; 5 GB
  // against 0 is then OK.
  TfrmMain& f = Create();
  f.edtUNCPath.SetText("/vol/");
  f.edtMinFreeSpace.SetText("10000");
  ASSERT_EQ(DiskStatus, dsWarning);
  f.edtMinFreeSpace.SetText("");
  EXPECT_EQ(f.edtMinFreeSpace.Text(), "0");
  EXPECT_TRUE(f.edtMinFreeSpace.AllSelected());
  EXPECT_EQ(DiskStatus, dsOK);
}

// Editing the path only marks the settings as changed and does not refresh. A click into the field
// also re-enables Save, with no disk query.
TEST_F(MainFormTest, TypingAPathDoesNotRefreshButEnablesSave) {
  TfrmMain& f = Loaded();
  const auto before = disk.Queries().size();
  f.edtUNCPath.SetText("/elsewhere");
  EXPECT_EQ(disk.Queries().size(), before);
  EXPECT_TRUE(f.actSave.Enabled());
  f.actSave.SetEnabled(false);
  f.edtUNCPath.Click();  // a mere click into the field
  EXPECT_TRUE(f.actSave.Enabled());
  EXPECT_EQ(disk.Queries().size(), before);
}

// The refresh writes the path back only when normalising changes it. An unchanged write fires no
// change event and leaves Save disabled; "/vol" gaining its slash does enable Save.
TEST_F(MainFormTest, AnAlreadyNormalisedPathFiresNoChange) {
  TfrmMain& f = Create();
  f.edtMinFreeSpace.SetText("1");
  f.edtUNCPath.SetText("/vol/");
  f.actSave.SetEnabled(false);
  f.P_RefreshDiskInfo();
  EXPECT_FALSE(f.actSave.Enabled());
  f.edtUNCPath.SetText("/vol");
  f.actSave.SetEnabled(false);
  f.P_RefreshDiskInfo();  // "/vol" becomes "/vol/": a change
  EXPECT_TRUE(f.actSave.Enabled());
}

// Each of the six mail fields empty in turn disables Send Testmail.
class SendTestmailFields : public MainFormTest, public ::testing::WithParamInterface<int> {};

// The parameter is the index of the field that is emptied.
TEST_P(SendTestmailFields, NeedsAllSixMailFieldsFilled) {
  TfrmMain& f = Create();
  TEdit* fields[] = {&f.edtMailTo,  &f.edtSMTPServer, &f.edtSMTPPort,
                     &f.edtSubject, &f.edtUsername,   &f.edtPassword};
  for (TEdit* field : fields) field->SetText(" ");  // a blank counts as filled
  EXPECT_TRUE(f.actSendTestMail.Enabled());
  fields[GetParam()]->SetText("");
  EXPECT_FALSE(f.actSendTestMail.Enabled());
  // Changing the unit runs the field rule again and keeps the button disabled.
  f.rdgrpDimension.SetItemIndex(0);  // any change applies the rule again
  EXPECT_FALSE(f.actSendTestMail.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Fields, SendTestmailFields, ::testing::Range(0, 6));

// Send Testmail is set by two rules: the Send Mail option and whether all six fields are filled.
// Whichever rule ran last decides, even against the other.
TEST_F(MainFormTest, TheLastOfTheTwoSendTestmailRulesHolds) {
  TfrmMain& f = Loaded();  // Send Mail off, mail fields empty but the port
  // With Send Mail off, this disables the button.
  f.P_UpdateMailControls();
  EXPECT_FALSE(f.actSendTestMail.Enabled());
  for (TEdit* field :
       {&f.edtMailTo, &f.edtSMTPServer, &f.edtSubject, &f.edtUsername, &f.edtPassword}) {
    field->SetText("x");
  }
  EXPECT_TRUE(f.actSendTestMail.Enabled()) << "the fields' rule ran last";
  EXPECT_FALSE(f.edtMailTo.Enabled()) << "the fields themselves stay disabled";

  // Now the password is empty, but confirming the options with Send Mail checked enables the
  // button anyway.
  f.edtPassword.SetText("");
  options.cbxMail.SetChecked(true);
  dialogs.onOptions = [](TfrmOptions& d) { d.btnOK.Click(); };
  f.actShowOptions.Execute();
  EXPECT_TRUE(f.actSendTestMail.Enabled()) << "the option's rule ran last";
}

// ---- settings ----------------------------------------------------------------------

TEST_F(MainFormTest, WithoutASettingsFileTheDefaultsFillTheWindow) {
  // With no settings file present, the defaults are: minimum 0 in GB, port 587, TLS on, logging
  // on, and the other options off. The refresh then judges the default volume OK.
  TfrmMain& f = Loaded();
  EXPECT_EQ(f.edtUNCPath.Text(), "/vol/");
  EXPECT_EQ(f.edtIniPath.Text(), appFolder);
  EXPECT_EQ(f.edtMinFreeSpace.Text(), "0");
  EXPECT_EQ(f.rdgrpDimension.ItemIndex(), 2);
  EXPECT_EQ(f.edtSMTPPort.Text(), "587");
  EXPECT_TRUE(f.cbxUseSSL.Checked());
  EXPECT_TRUE(options.cbxUseLog.Checked());
  EXPECT_FALSE(options.cbxDumpModules.Checked());
  EXPECT_FALSE(options.cbxAutorun.Checked());
  EXPECT_FALSE(options.cbxMail.Checked());
  EXPECT_EQ(f.lblFreeDiskSizeResult.Caption(), "Disk space check: OK");
  EXPECT_EQ(f.lblDiskSize.Caption(), "Current free space\t: 5 GB");
}

// Loading assigns each control in turn, and each assignment fires that control's own change or
// click event; the list below records their order.
TEST_F(MainFormTest, LoadingFillsTheControlsInTheirOrderEachAsAChange) {
  std::vector<std::string> order;
  TfrmMain& f = Create();
  // A non-empty minimum keeps the empty-minimum rule from filling it in and firing an extra
  // change.
  f.edtMinFreeSpace.SetText("9");  // not empty, so no change fills it in between
  // Unchecking first makes UseLogFile=1 a real change, so its click is recorded.
  options.cbxUseLog.SetChecked(false);
  for (TEdit* edit : {&f.edtUNCPath, &f.edtIniPath, &f.edtMailTo, &f.edtSMTPServer, &f.edtPassword,
                      &f.edtUsername, &f.edtSMTPPort, &f.edtSubject, &f.edtMinFreeSpace}) {
    edit->OnChange.Connect([&order, edit] { order.push_back(edit->Name()); });
  }
  f.cbxUseSSL.OnClick.Connect([&] { order.push_back("cbxUseSSL"); });
  f.rdgrpDimension.OnClick.Connect([&] { order.push_back("rdgrpDimension"); });
  for (TCheckBox* box :
       {&options.cbxDumpModules, &options.cbxUseLog, &options.cbxAutorun, &options.cbxMail}) {
    box->OnClick.Connect([&order, box] { order.push_back(box->Name()); });
  }
  // Every key differs from the window's current value, so every control is expected to report a
  // change.
  PutFile(appFolder + "Durnmark.ini",
          "[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=/cfg/\nMinFreeSpace=3\n"
          "Dimension=TB\n[Mail]\nSmtpServer=s\nPort=465\nUseSSLTLS=0\nMailTo=m\nUser=u\n"
          "Pass=p\nSubjectPrefix=x\n[Options]\nDumpDLL=1\nUseLogFile=1\nAutorun=1\nSendMail=1\n");
  f.P_LoadSettings();
  EXPECT_EQ(order, (std::vector<std::string>{
                       "edtUNCPath", "edtIniPath", "edtMailTo", "edtSMTPServer", "edtPassword",
                       "edtUsername", "edtSMTPPort", "edtSubject", "cbxUseSSL", "edtMinFreeSpace",
                       "rdgrpDimension", "cbxDumpModules", "cbxUseLog", "cbxAutorun", "cbxMail"}));
  EXPECT_EQ(f.edtIniPath.Text(), "/cfg/") << "a path was set, so the folder is not reset";
}

// Saves every control, then loads the file into a second window with its own options dialog; each
// field should come back unchanged.
TEST_F(MainFormTest, SavingAndLoadingAgainGivesEveryControlItsValue) {
  TfrmMain& f = Loaded();
  f.edtUNCPath.SetText("/vol/");
  f.edtMinFreeSpace.SetText("7");
  f.rdgrpDimension.SetItemIndex(0);
  f.edtMailTo.SetText("a@example.com;b@example.com");
  f.edtSMTPServer.SetText("smtp.example.com");
  f.edtSMTPPort.SetText("0465");
  f.edtUsername.SetText("u@example.com");
  f.edtPassword.SetText("secret");
  f.edtSubject.SetText("Disk");
  f.cbxUseSSL.SetChecked(false);
  options.cbxDumpModules.SetChecked(true);
  options.cbxMail.SetChecked(true);
  f.actSave.Execute();
  EXPECT_FALSE(f.actSave.Enabled());
  // The password is not written to the file as plain text.
  EXPECT_EQ(FileText(appFolder + "Durnmark.ini").find("secret"), std::string::npos);

  TfrmOptions otherOptions;
  MainFormServices services = Services();
  // This second window is built on the same fixture services, so it reads the file just written.
  TfrmMain again(services, otherOptions);
  again.P_LoadSettings();
  // "0465" is saved as the number 465 and loaded back as its decimal text.
  EXPECT_EQ(again.edtSMTPPort.Text(), "465");  // the port as its decimal text
  for (auto [a, b] : {std::pair{&f.edtUNCPath, &again.edtUNCPath},
                      {&f.edtIniPath, &again.edtIniPath},
                      {&f.edtMinFreeSpace, &again.edtMinFreeSpace},
                      {&f.edtMailTo, &again.edtMailTo},
                      {&f.edtSMTPServer, &again.edtSMTPServer},
                      {&f.edtUsername, &again.edtUsername},
                      {&f.edtPassword, &again.edtPassword},
                      {&f.edtSubject, &again.edtSubject}}) {
    EXPECT_EQ(a->Text(), b->Text()) << a->Name();
  }
  EXPECT_EQ(again.rdgrpDimension.ItemIndex(), 0);
  EXPECT_FALSE(again.cbxUseSSL.Checked());
  EXPECT_TRUE(otherOptions.cbxDumpModules.Checked());
  EXPECT_TRUE(otherOptions.cbxMail.Checked());
}

// The port is converted before anything is written. A failed conversion leaves no file behind and
// Save still enabled.
TEST_F(MainFormTest, APortThatIsNoNumberStopsTheSaveBeforeAnythingIsWritten) {
  TfrmMain& f = Loaded();
  f.edtSMTPPort.SetText("");
  try {
    f.actSave.Execute();
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
  EXPECT_FALSE(Exists(appFolder + "Durnmark.ini"));
  EXPECT_TRUE(f.actSave.Enabled());
}

// The saved settings folder does not exist, so the write fails with the full file name, and Save
// stays enabled for another try.
TEST_F(MainFormTest, AFolderThatCannotTakeTheFileKeepsSaveEnabled) {
  PutFile(appFolder + "Durnmark.ini",
          "[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=" + appFolder + "gone/\n");
  TfrmMain& f = Loaded();
  f.edtUNCPath.SetText("/vol/x");
  try {
    f.actSave.Execute();
    FAIL() << "no error";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + appFolder + "gone/Durnmark.ini");
  }
  EXPECT_TRUE(f.actSave.Enabled());
}

// The field shows "/x" as loaded, while GetSettingsDirectory adds the trailing delimiter. Clicking
// the label resets both to the program folder.
TEST_F(MainFormTest, TheSettingsFolderIsResetToTheProgramsFolder) {
  PutFile(appFolder + "Durnmark.ini", "[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=/x\n");
  TfrmMain& f = Loaded();
  EXPECT_EQ(f.edtIniPath.Text(), "/x");
  EXPECT_EQ(f.GetSettingsDirectory(), "/x/");
  f.lblEditIniPath.Click();
  EXPECT_EQ(f.edtIniPath.Text(), appFolder);
  EXPECT_EQ(f.GetSettingsDirectory(), appFolder);
}

// A password protected under a different key file cannot be unprotected, so it loads as empty and
// the status bar mentions the password.
TEST_F(MainFormTest, APasswordThatCannotBeUnprotectedLoadsEmptyAndTheStatusBarSaysSo) {
  const auto otherUser = CreatePasswordProtectorWithKeyFile((root / "other" / "key").string());
  TfrmMain& f = Loaded("[Mail]\nUser=u\nPass=" + otherUser->Protect("theirs") + "\n");
  EXPECT_EQ(f.edtPassword.Text(), "");
  EXPECT_NE(f.StatusBar.SimpleText().find("password"), std::string::npos)
      << f.StatusBar.SimpleText();
}

// CAFile has no control in the window, but its loaded value is written back when the settings are
// saved.
TEST_F(MainFormTest, TheRelaysExtraRootsTravelFromLoadToSave) {
  TfrmMain& f = Loaded("[Mail]\nCAFile=/etc/relay.pem\n");
  f.actSave.Execute();
  EXPECT_EQ(
      ReadIniFile(SystemFileAccess(), appFolder + "Durnmark.ini").ReadString("Mail", "CAFile", ""),
      "/etc/relay.pem");
}

// ---- options -----------------------------------------------------------------------

TEST_F(MainFormTest, OptionsSaveUpdatesTheMailGroupAndWritesTheFile) {
  // Confirming the options with Send Mail checked enables the mail group and all its controls, and
  // writes the file. Writing the file leaves Save disabled.
  TfrmMain& f = Loaded();
  f.P_UpdateMailControls();
  EXPECT_EQ(f.GroupBoxMail.Caption(), "SMTP Settings: (Disabled)");
  dialogs.onOptions = [](TfrmOptions& d) {
    d.cbxMail.SetChecked(true);
    d.btnOK.Click();
  };
  f.actShowOptions.Execute();
  EXPECT_EQ(f.GroupBoxMail.Caption(), "SMTP Settings: (Enabled)");
  for (const TControl* c : std::initializer_list<const TControl*>{
           &f.edtMailTo, &f.edtSMTPServer, &f.edtPassword, &f.edtUsername, &f.edtSMTPPort,
           &f.edtSubject, &f.cbxUseSSL, &f.actSendTestMail}) {
    EXPECT_TRUE(c->Enabled()) << c->Name();
  }
  EXPECT_FALSE(f.actSave.Enabled());
  EXPECT_TRUE(ReadIniFile(SystemFileAccess(), appFolder + "Durnmark.ini")
                  .ReadBool("Options", "SendMail", false));
}

// OK writes the file even when no box changed.
TEST_F(MainFormTest, OptionsSaveWithoutAChangeStillWritesTheFile) {
  TfrmMain& f = Loaded();
  dialogs.onOptions = [](TfrmOptions& d) { d.btnOK.Click(); };
  f.actShowOptions.Execute();
  EXPECT_TRUE(Exists(appFolder + "Durnmark.ini"));
}

// Cancel does not undo the boxes' new states. It skips the mail-group update and the file write,
// yet the next run already follows the new states.
TEST_F(MainFormTest, OptionsCancelKeepsTheChangedBoxesButWritesNothing) {
  TfrmMain& f = Loaded();
  f.P_UpdateMailControls();
  dialogs.onOptions = [](TfrmOptions& d) {
    d.cbxUseLog.SetChecked(false);
    d.cbxMail.SetChecked(true);
    d.btnCancel.Click();
  };
  f.actShowOptions.Execute();
  EXPECT_FALSE(options.cbxUseLog.Checked());
  EXPECT_TRUE(options.cbxMail.Checked());
  EXPECT_EQ(f.GroupBoxMail.Caption(), "SMTP Settings: (Disabled)");
  EXPECT_FALSE(Exists(appFolder + "Durnmark.ini"));

  f.actRun.Execute();  // the changed boxes act at once
  // The run uses the unchecked log box (no log file) and the checked mail box (one mail).
  EXPECT_FALSE(Exists(appFolder + "Durnmark.log"));
  EXPECT_EQ(mails.size(), 1u);
}

// With no scripted click, the dialog closes with mrCancel, the same as Cancel, and writes nothing.
TEST_F(MainFormTest, ClosingOptionsByTheTitleBarIsCancel) {
  TfrmMain& f = Loaded();
  f.actShowOptions.Execute();  // the script does nothing: closed by the title bar
  EXPECT_EQ(options.ModalResult, TModalResult::mrCancel);
  EXPECT_FALSE(Exists(appFolder + "Durnmark.ini"));
}

TEST(OptionsDialog, PagesCaptionsAndHints) {
  TfrmOptions d;
  EXPECT_EQ(d.Form.Caption(), "Options");
  // The dialog has four pages, and it opens on the first one.
  ASSERT_EQ(d.pgcOptions.Pages().size(), 4u);
  const char* tabs[][2] = {{"tabDLL", "Log DLL Files"},
                           {"tabUseLog", "Create Logfile"},
                           {"tabAutorun", "Autorun"},
                           {"tabMail", "Send Mail"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.pgcOptions.Pages()[i].name, tabs[i][0]);
    EXPECT_EQ(d.pgcOptions.Pages()[i].caption, tabs[i][1]);
  }
  EXPECT_EQ(d.pgcOptions.ActivePageIndex(), 0);
  EXPECT_EQ(d.lblLogfileHint.Caption(),
            "Create a Logfile of the activity.\n\nThe log file is stored in the same directory as "
            "the application. Therefore, the directory must be writable.");
  EXPECT_EQ(d.lblAutorunHint.Caption(),
            "Run the application automatically at system startup.\nThe application will execute "
            "once and then close automatically.\n\nNote: When enabled, no window will be "
            "displayed.\nTo disable autorun, edit the settings file and set the Autorun option to "
            "0.");
  EXPECT_EQ(d.lblSendMail.Caption(),
            "Send the results (timestamp, disk space, etc.) by e-mail to the configured "
            "recipient.\n\nEnable this option to edit the SMTP settings.");
  EXPECT_EQ(d.cbxDumpModules.Caption(), "Create DLL Dump");
  EXPECT_EQ(d.cbxUseLog.Caption(), "Use Logfile");
  EXPECT_EQ(d.cbxAutorun.Caption(), "Autorun on App-Start");
  EXPECT_EQ(d.cbxMail.Caption(), "Send Mail");
  EXPECT_EQ(d.btnOK.Caption(), "Save");
  EXPECT_EQ(d.btnCancel.Caption(), "Cancel");
}

// ---- check run ---------------------------------------------------------------------

struct RunCase {
  bool dump, log, mail;
  std::optional<std::string> expectedLog;  // none: no log file
  size_t mails;
};

// Gives gtest a readable name for each row instead of a byte dump.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << "dump " << c.dump << " log " << c.log << " mail " << c.mail;
}

class CheckRun : public MainFormTest, public ::testing::WithParamInterface<RunCase> {};

// The loaded path " /vol" is normalised, so the status line names "/vol/". Each option adds its
// own step: the dump line, the status line, and a mail followed by a send line when logging is
// also on. After the run, Run Once is enabled again and the cursor is back to normal.
TEST_P(CheckRun, EachOptionGatesItsStep) {
  TfrmMain& f = Loaded(
      "[General]\nUNCPathToMonitor= /vol\nMinFreeSpace=1\nSettingsFilePath=" + appFolder + "\n");
  options.cbxDumpModules.SetChecked(GetParam().dump);
  options.cbxUseLog.SetChecked(GetParam().log);
  options.cbxMail.SetChecked(GetParam().mail);
  f.StatusBar.SetSimpleText("old");
  f.actRun.Execute();
  const std::string log = appFolder + "Durnmark.log";
  if (!GetParam().expectedLog) {
    EXPECT_FALSE(Exists(log));
  } else {
    // The log starts with these fixed bytes, followed by the lines in the order the run wrote
    // them.
    EXPECT_EQ(FileText(log), "\xEF\xBB\xBF" + *GetParam().expectedLog);
  }
  EXPECT_EQ(mails.size(), GetParam().mails);
  // The status bar holds the send result only when a mail went out. Otherwise the old text is
  // cleared.
  EXPECT_EQ(f.StatusBar.SimpleText(), GetParam().mail ? "Send Successfull" : "");
  EXPECT_TRUE(f.actRun.Enabled());
  EXPECT_EQ(f.Form.Cursor(), TCursor::crDefault);
}

// The line the dump step writes.
const std::string kModuleLine = std::string(kStamp) + "/opt/durnmark\r\n";
// The status line: verdict, bracketed path and free space.
const std::string kStatusLine = std::string(kStamp) + "OK  [/vol/] Current free space : 5 GB\r\n";
// Logged after a mail is sent, but only when logging is on.
const std::string kSendLine = std::string(kStamp) + "Send Successfull\r\n";

INSTANTIATE_TEST_SUITE_P(Options, CheckRun,
                         ::testing::Values(RunCase{false, false, false, std::nullopt, 0},
                                           RunCase{true, false, false, kModuleLine, 0},
                                           RunCase{false, true, false, kStatusLine, 0},
                                           RunCase{true, true, false, kModuleLine + kStatusLine, 0},
                                           RunCase{false, false, true, std::nullopt, 1},
                                           RunCase{false, true, true, kStatusLine + kSendLine, 1},
                                           RunCase{true, true, true,
                                                   kModuleLine + kStatusLine + kSendLine, 1}));

// The settings folder lacks a trailing delimiter. The dump line lands in a file whose name is the
// folder name with "Durnmark.log" appended, while the status line lands inside the folder.
TEST_F(MainFormTest, ASettingsFolderWithoutDelimiterSplitsDumpAndStatusLine) {
  const std::string folder = (root / "logs").string();
  std::filesystem::create_directories(folder);
  TfrmMain& f = Loaded("[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=" + folder + "\n");
  options.cbxDumpModules.SetChecked(true);
  options.cbxUseLog.SetChecked(true);
  f.actRun.Execute();
  EXPECT_EQ(FileText(folder + "Durnmark.log"), "\xEF\xBB\xBF" + kModuleLine);
  EXPECT_EQ(FileText(folder + "/Durnmark.log"), "\xEF\xBB\xBF" + kStatusLine);
}

// A run that throws midway must still put back Run Once and the cursor. By then the dump has been
// written, but the status line and the mail have not.
TEST_F(MainFormTest, AFailingStepEndsTheRunAndRestoresRunOnceAndTheCursor) {
  TfrmMain& f = Loaded("[General]\nSettingsFilePath=" + appFolder + "\n");
  options.cbxDumpModules.SetChecked(true);
  options.cbxUseLog.SetChecked(true);
  options.cbxMail.SetChecked(true);
  // A pasted minimum that is no number; its own refresh complained already.
  EXPECT_THROW(f.edtMinFreeSpace.SetText("x1"), EConvertError);
  ASSERT_EQ(f.edtMinFreeSpace.Text(), "x1");
  std::vector<std::pair<bool, TCursor>> seen;
  // Records the state at each change of the action; the first entry shows the run disabled the
  // action and set the hourglass before any step.
  f.actRun.Changed.Connect([&] { seen.push_back({f.actRun.Enabled(), f.Form.Cursor()}); });
  EXPECT_THROW(f.actRun.Execute(), EConvertError);
  EXPECT_TRUE(f.actRun.Enabled());
  EXPECT_EQ(f.Form.Cursor(), TCursor::crDefault);
  EXPECT_EQ(FileText(appFolder + "Durnmark.log"), "\xEF\xBB\xBF" + kModuleLine)
      << "the dump ran before the refresh failed; no status line";
  EXPECT_TRUE(mails.empty());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), (std::pair<bool, TCursor>{false, TCursor::crHourGlass}));
}

TEST_F(MainFormTest, AnErrorFromUserInputGoesToTheDefaultHandler) {
  TfrmMain& f = Loaded();
  // An exception raised inside Dispatch reaches the default handler, which shows it as a message,
  // prefixed, instead of propagating.
  f.Dispatch([&] { f.edtMinFreeSpace.SetText("7e"); });
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"Quarnel: '7e' is not a valid floating point value"}));
}

TEST_F(MainFormTest, ShowLogfileOpensTheLogOfTheSettingsFolder) {
  TfrmMain& f = Loaded();
  f.actShowLogFile.Execute();
  // The log that is opened is the one in the settings folder, which by default is the program
  // folder.
  EXPECT_EQ(opened, (std::vector<std::string>{appFolder + "Durnmark.log"}));
}

}  // namespace
}  // namespace durnmark

namespace durnmark {
namespace {

using testing::MainFormTest;

// ---- report mail ---------------------------------------------------------------------

class ReportMailTest : public MainFormTest {
 protected:
  // Settings that fill every mail field, with a minimum of 10 GB against the default volume's 5 GB
  // free, so the verdict is Warning.
  TfrmMain& Ready() {
    TfrmMain& f = Loaded("[General]\nUNCPathToMonitor=/vol/\nSettingsFilePath=" + appFolder +
                         "\nMinFreeSpace=10\nDimension=GB\n[Mail]\nSmtpServer=smtp.example.com\n"
                         "Port=2525\nMailTo=a@example.com\nUser=u@example.com\nPass=pw\n"
                         "SubjectPrefix=Server disk C\n");
    return f;
  }
};

TEST_F(ReportMailTest, TheReportIsComposedFromWhatTheWindowShows) {
  TfrmMain& f = Ready();  // 5 GB free of 100 GB, minimum 10 GB: Warning
  f.actSendTestMail.Execute();
  ASSERT_EQ(mails.size(), 1u);
  const testing::MailCall& mail = mails[0];
  // The lines are joined by CRLF with none after the last. The minimum and the totals are given in
  // the chosen unit.
  EXPECT_EQ(mail.body,
            "Disk space check: Warning for /vol/\r\n"
            "Minimum required free space \t: 10 GB\r\n"
            "Current free space\t: 5 GB\r\n"
            "Total disk size             \t\t: 100 GB");
  // The subject is the prefix, then " : ", then the verdict.
  EXPECT_EQ(mail.subject, "Server disk C : Warning");
  EXPECT_EQ(mail.logFileName, appFolder + "Durnmark.log");
  EXPECT_EQ(mail.recipients, "a@example.com");
  EXPECT_EQ(mail.host, "smtp.example.com");
  EXPECT_EQ(mail.port, 2525);
  EXPECT_EQ(mail.user, "u@example.com");
  EXPECT_EQ(mail.password, "pw");
}

// The body names the edited path and measures that path's total size. The free space and the
// verdict still come from the last refresh.
TEST_F(ReportMailTest, AnEditedPathWithoutRefreshIsNamedButNotJudged) {
  disk.SetVolume("/other/", 1, 2 * kGB);
  TfrmMain& f = Ready();
  f.edtUNCPath.SetText("/other/");  // typing does not refresh
  f.actSendTestMail.Execute();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].body,
            "Disk space check: Warning for /other/\r\n"
            "Minimum required free space \t: 10 GB\r\n"
            "Current free space\t: 5 GB\r\n"
            "Total disk size             \t\t: 2 GB");
}

struct ResultCase {
  std::string error;
  std::string shown;
  TColor color;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.shown; }

class ReportMailResult : public ReportMailTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ReportMailResult, IsShownInTheLabelItsHintAndTheStatusBarAndLogged) {
  // Set before Ready so that the fake mail sender returns this error for the send.
  mailError = GetParam().error;
  TfrmMain& f = Ready();
  f.actSendTestMail.Execute();
  // The same text appears in the label, its hint and the status bar, and it is logged as one
  // stamped line.
  EXPECT_EQ(f.lblMailError.Caption(), GetParam().shown);
  EXPECT_EQ(f.lblMailError.Hint(), GetParam().shown);
  EXPECT_EQ(f.StatusBar.SimpleText(), GetParam().shown);
  EXPECT_EQ(f.lblMailError.FontColor(), GetParam().color);
  EXPECT_EQ(FileText(appFolder + "Durnmark.log"),
            "\xEF\xBB\xBF" + std::string(kStamp) + GetParam().shown + "\r\n");
}

// An empty error counts as success, in green. Errors are shown with a "Send Error: " prefix, in
// red. The SSL-library error also gets the needed libraries appended in parentheses.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReportMailResult,
    ::testing::Values(
        ResultCase{"", "Send Successfull", clGreen},
        ResultCase{"SMTP Error: EIdConnectTimeout - Connect timed out.",
                   "Send Error: SMTP Error: EIdConnectTimeout - Connect timed out.", clRed},
        ResultCase{"SMTP Error: EIdOSSLCouldNotLoadSSLLibrary - Could not load SSL library.",
                   "Send Error: SMTP Error: EIdOSSLCouldNotLoadSSLLibrary - Could not load SSL "
                   "library. ( libcurl, libssl )",
                   clRed}));

TEST_F(ReportMailTest, WithoutLoggingTheResultIsShownButNotLogged) {
  mailError = "SMTP Error: EIdReadTimeout - Read timed out.";
  TfrmMain& f = Ready();
  options.cbxUseLog.SetChecked(false);
  f.actSendTestMail.Execute();
  EXPECT_EQ(f.StatusBar.SimpleText(), "Send Error: " + mailError);
  // With logging off, the result still appears in the window, but no log file is created.
  EXPECT_FALSE(Exists(appFolder + "Durnmark.log"));
}

// The handler is called directly because the disabled button would not run. The empty port fails
// conversion before any mail, label text, status text or log line is produced, and both displays
// end empty rather than keeping the old result.
TEST_F(ReportMailTest, APortThatIsNoNumberSendsShowsAndLogsNothing) {
  TfrmMain& f = Ready();
  f.lblMailError.SetCaption("old result");
  f.StatusBar.SetSimpleText("old result");
  f.edtSMTPPort.SetText("");
  EXPECT_FALSE(f.actSendTestMail.Enabled()) << "an empty mail field disables the button";
  try {
    f.actSendTestMailExecute();
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
  EXPECT_TRUE(mails.empty());
  EXPECT_EQ(f.lblMailError.Caption(), "");
  EXPECT_EQ(f.StatusBar.SimpleText(), "");
  EXPECT_FALSE(Exists(appFolder + "Durnmark.log"));
}

TEST_F(ReportMailTest, AGivenBodyIsSentUnchanged) {
  TfrmMain& f = Ready();
  std::string body = "custom";
  // The body is passed by reference. A non-empty body is sent as given.
  f.P_SendReportMail(body);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].body, "custom");
  std::string empty;
  f.P_SendReportMail(empty);
  // An empty body is replaced by the composed report, and that text is written back into the
  // caller's string.
  EXPECT_EQ(empty, mails[1].body) << "an empty body is filled in for the caller";
}

// A run with mail on sends the report even when the verdict is Warning, and the log's status line
// begins with that verdict.
TEST_F(ReportMailTest, AWarningRunReportsLikeAnOkRun) {
  TfrmMain& f = Ready();
  options.cbxMail.SetChecked(true);
  f.actRun.Execute();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].subject, "Server disk C : Warning");
  EXPECT_NE(FileText(appFolder + "Durnmark.log").find("Warning  [/vol/]"), std::string::npos);
}

}  // namespace
}  // namespace durnmark
