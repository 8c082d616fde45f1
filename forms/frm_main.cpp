/*
 * Ties the settings file, the disk probe, the log file and the report mail to the main window. Its
 * edit, check and radio controls hold the working values; each action reads them, calls a core
 * helper and writes the result back into labels and the status bar. FormCreate prepares TLS, loads
 * the settings and refreshes the disk figures, then either runs one check and exits (autorun) or
 * shows the window. Control changes all go into OnChanged, which keeps the minimum field
 * non-empty, measures again when the unit or minimum changes, and gates Save and Send Testmail.
 * Browse and Help show nothing until SetDialogs has been called.
 */
#include "forms/frm_main.h"

#include "core/disk_status.h"
#include "core/monitor_path.h"
#include "core/number_conversion.h"
#include "core/report_mail.h"
#include "core/settings_file.h"
#include "core/size_format.h"
#include "core/size_units.h"
#include "platform/tls_libraries.h"

namespace durnmark {

namespace {

// Appended to edtIniPath's text, or to GetSettingsDirectory(), which adds a delimiter when one is
// missing.
constexpr char kLogFileName[] = "Durnmark.log";

// Runs `restore` when the scope ends, also when an error passes.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> restore) : restore_(std::move(restore)) {}
  // The callback runs in the destructor, so it must not throw: a throw while an error is already
  // unwinding ends the program.
  ~ScopeExit() { restore_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> restore_;
};

}  // namespace

// probe_ is built from members of services_, which works only because services_ is declared before
// probe_ and so is initialised first.
TfrmMain::TfrmMain(MainFormServices services, TfrmOptions& options)
    : services_(std::move(services)),
      options_(options),
      probe_(services_.freeSpace, services_.style) {
  // These setup writes run before the events are connected, so none of them reaches OnChanged or
  // marks the settings dirty.
  Form.SetHeight(kCollapsedHeight);
  edtIniPath.SetReadOnly(true);
  edtMinFreeSpace.SetDigitsOnly(true);
  edtSMTPPort.SetDigitsOnly(true);
  edtPassword.SetMasked(true);
  pnlMailSettings.SetVisible(false);
  cbxUseSSL.SetChecked(true);
  lblEditIniPath.SetHint("Set to Application-Path");
  lblMailError.SetFontColor(clRed);
  actSave.SetEnabled(false);
  ConnectEvents();
  ConnectActions();
}

void TfrmMain::ConnectEvents() {
  for (TEdit* edit : {&edtUNCPath, &edtIniPath, &edtMinFreeSpace, &edtMailTo, &edtUsername,
                      &edtSMTPServer, &edtSMTPPort, &edtSubject, &edtPassword}) {
    // Each edit passes itself as the sender; only rdgrpDimension and edtMinFreeSpace make
    // OnChanged measure again.
    edit->OnChange.Connect([this, edit] { OnChanged(*edit); });
  }
  edtUNCPath.OnClick.Connect([this] { OnChanged(edtUNCPath); });
  rdgrpDimension.OnClick.Connect([this] { OnChanged(rdgrpDimension); });
  cbxUseSSL.OnClick.Connect([this] { OnChanged(cbxUseSSL); });
  lblEditIniPath.OnClick.Connect([this] { lblEditIniPathClick(); });
  // The password shows only while the button is held: down unmasks it, up masks it again.
  sbtnShowPassword.OnMouseDown.Connect([this] { sbtnShowPasswordMouseDown(); });
  sbtnShowPassword.OnMouseUp.Connect([this] { sbtnShowPasswordMouseUp(); });
}

void TfrmMain::ConnectActions() {
  actSave.OnExecute = [this] { actSaveExecute(); };
  actRun.OnExecute = [this] { actRunExecute(); };
  actSendTestMail.OnExecute = [this] { actSendTestMailExecute(); };
  actShowLogFile.OnExecute = [this] { actShowLogFileExecute(); };
  actShowOptions.OnExecute = [this] { actShowOptionsExecute(); };
  actSendMail.OnExecute = [this] { actSendMailExecute(); };
  actShowHideMailSettings.OnExecute = [this] { actShowHideMailSettingsExecute(); };
  actExitApp.OnExecute = [this] { actExitAppExecute(); };
  actSelDirectory.OnExecute = [this] { actSelDirectoryExecute(); };
  actShowHelp.OnExecute = [this] { actShowHelpExecute(); };
}

// Only errors derived from std::exception are caught; any other thrown type passes on to the
// caller.
void TfrmMain::Dispatch(const std::function<void()>& input) {
  try {
    input();
  } catch (const std::exception& error) {
    services_.application.HandleException(error);
  }
}

LogContext TfrmMain::Log() const {
  return LogContext{services_.files, services_.style, services_.settings, services_.now};
}

void TfrmMain::SetDialogs(TfrmShowDrives* drives, TfrmAbout* about) {
  drives_ = drives;
  about_ = about;
}

// ---- start and end ---------------------------------------------------------------

void TfrmMain::FormCreate() {
  // A TLS problem is shown, and the program halts with code 0 before any settings are read. The
  // return keeps the start sequence from running should Halt return.
  if (const auto problem = services_.prepareTls()) {
    services_.application.ShowMessage(*problem);
    services_.application.Halt(0);
    return;
  }
  try {
    RunStartSequence();
  } catch (const std::exception& error) {
    services_.application.HandleException(error);
    // Never left running without a window: an unattended start that failed
    // before its end ends now, with a code a scheduler notices; an
    // interactive one shows its window, so the user can put things right.
    if (services_.application.Terminated()) return;
    if (options_.cbxAutorun.Checked()) {
      services_.application.Halt(1);
    } else if (!Form.Visible()) {
      ShowAfterFailedStart();
    }
  }
}

// The order matters. The paths default to the program's volume and folder before P_LoadSettings
// overwrites them from the file. OnChanged(Form) enables Save, so the next line disables it again:
// freshly loaded values count as unchanged.
void TfrmMain::RunStartSequence() {
  lblMailError.SetCaption("");
  edtUNCPath.SetText(services_.executableVolume);
  edtIniPath.SetText(services_.executableFolder);
  lblFreeDiskSizeResult.SetCaption("");
  P_LoadSettings();
  P_RefreshDiskInfo();
  OnChanged(Form);
  actSave.SetEnabled(false);
  actSendTestMail.SetEnabled(true);
  P_UpdateMailControls();
  // In autorun the window is never shown: one check runs, then the exit action asks the
  // application to terminate.
  if (options_.cbxAutorun.Checked()) {
    actRunExecute();
    actExitAppExecute();
  } else {
    ShowWindow();
  }
  CollapseWindow();
  cbxUseSSL.SetEnabled(false);
}

void TfrmMain::ShowWindow() {
  services_.application.ShowMainForm = true;
  Form.SetVisible(true);  // shown at once: FormShow runs before the caption is set
  FormShow();
  Form.SetCaption("Fallowmere v" + services_.versionOf("FileVersion"));
}

void TfrmMain::CollapseWindow() {
  pnlMailSettings.SetVisible(false);
  Form.SetBorderStyle(TFormBorderStyle::bsSingle);
  Form.SetHeight(kCollapsedHeight);
}

// Brings up the same collapsed window that a normal interactive start ends with.
void TfrmMain::ShowAfterFailedStart() {
  ShowWindow();
  CollapseWindow();
}

void TfrmMain::FormShow() {
  options_.lblDLLHint.SetCaption(
      "Dump the loaded DLLs into the Logfile. This helps to search for missing DLLs which are "
      "required to rund the App.");
  // Initial focus is set by control name.
  Form.SetActiveControl("btnRun");
}

void TfrmMain::actExitAppExecute() {
  // Terminate is requested even when removeTls throws; that error still reaches the caller
  // afterwards.
  const ScopeExit quit([this] { services_.application.Terminate(); });
  services_.removeTls();
}

// ---- change handling -----------------------------------------------------------

void TfrmMain::OnChanged(const TControl& sender) {
  // An emptied minimum becomes "0", so StrToFloat in P_RefreshDiskInfo always gets text.
  if (edtMinFreeSpace.Text().empty()) {
    edtMinFreeSpace.SetText("0");  // runs this handler again, nested
    edtMinFreeSpace.SelectAll();
  }
  if (&sender == &rdgrpDimension || &sender == &edtMinFreeSpace) P_RefreshDiskInfo();
  // Any change, a load included, marks the settings as unsaved; the start sequence clears this
  // afterwards.
  actSave.SetEnabled(true);
  // Send Testmail needs all six mail fields non-empty; an empty password alone disables it. The
  // loop stops at the first empty field.
  bool mailFieldsFilled = true;
  for (const TEdit* edit :
       {&edtMailTo, &edtSMTPServer, &edtSMTPPort, &edtSubject, &edtUsername, &edtPassword}) {
    if (edit->Text().empty()) {
      mailFieldsFilled = false;
      break;
    }
  }
  actSendTestMail.SetEnabled(mailFieldsFilled);
}

// ---- disk information ----------------------------------------------------------

std::string TfrmMain::NormalizeMonitorPath(const std::string& path) const {
  return durnmark::NormalizeMonitorPath(path, services_.style);
}

void TfrmMain::P_RefreshDiskInfo() {
  const std::string normalized = NormalizeMonitorPath(edtUNCPath.Text());
  const int unit = rdgrpDimension.ItemIndex();
  // A unit index outside the valid range leaves the previous free-space caption in place, but the
  // minimum check below still runs with that index.
  if (IsValidSizeUnit(unit)) {
    const double free = probe_.GetFreeSpace(unit, normalized);
    lblDiskSize.SetCaption("Current free space\t: " + FormatSizeNumber(free, services_.settings) +
                           " " + SizeUnitWord(unit));
  }
  // Writing the normalized path back fires edtUNCPath's change. OnChanged does not measure for
  // that sender, so this does not recurse.
  edtUNCPath.SetText(normalized);
  // Parsed with services_.settings, so the decimal separator follows those format settings.
  const double minimum = StrToFloat(edtMinFreeSpace.Text(), services_.settings);
  // Measured again: the judgement does not reuse the figure shown above.
  if (probe_.IsAboveMinFreeSpace(minimum, unit, edtUNCPath.Text())) {
    lblFreeDiskSizeResult.SetFontColor(clGreen);
    // DiskStatus is the only record of the verdict; the log line and the mail subject read it
    // later.
    DiskStatus = dsOK;
  } else {
    lblFreeDiskSizeResult.SetFontColor(clRed);
    DiskStatus = dsWarning;
  }
  lblFreeDiskSizeResult.SetCaption("Disk space check: " + DiskStatusText(DiskStatus));
}

// ---- window --------------------------------------------------------------------

void TfrmMain::actShowHideMailSettingsExecute() {
  // The caption is the state.
  if (actShowHideMailSettings.Caption() == "Show E-Mail Settings") {
    // The toggle compares against the exact caption set in the header, so the two texts must stay
    // identical.
    actShowHideMailSettings.SetCaption("Hide E-Mail Settings");
    pnlMailSettings.SetVisible(true);
    Form.SetHeight(kExpandedHeight);
  } else {
    actShowHideMailSettings.SetCaption("Show E-Mail Settings");
    pnlMailSettings.SetVisible(false);
    Form.SetHeight(kCollapsedHeight);
  }
}

void TfrmMain::sbtnShowPasswordMouseDown() {
  edtPassword.SetMasked(false);
  sbtnShowPassword.SetImageIndex(1);
}

void TfrmMain::sbtnShowPasswordMouseUp() {
  edtPassword.SetMasked(true);
  sbtnShowPassword.SetImageIndex(0);
}

// ---- settings ------------------------------------------------------------------

void TfrmMain::P_LoadSettings() {
  TIniRecord record;
  // The file is read from the program's folder, not from edtIniPath. If the password cannot be
  // loaded, the status bar says why and the other values still load.
  const IniReadReport report =
      P_ReadIniRecord(record, services_.executableFolder,
                      SettingsFileContext{services_.files, services_.protector, services_.style});
  if (report.passwordNotLoaded) StatusBar.SetSimpleText(report.passwordProblem);
  caFile_ = record.SMTPCAFile;

  // Each control that changes runs its change event, as an edit by the user would.
  edtUNCPath.SetText(record.UNCPath);
  edtIniPath.SetText(record.INIPath);
  edtMailTo.SetText(record.SMTPMailTo);
  edtSMTPServer.SetText(record.SMTPServer);
  edtPassword.SetText(record.SMTPPass);
  edtUsername.SetText(record.SMTPUser);
  edtSMTPPort.SetText(std::to_string(record.SMTPPort));
  edtSubject.SetText(record.SMTPSubjectPrefix);
  cbxUseSSL.SetChecked(record.SMTPUseTLS);
  edtMinFreeSpace.SetText(record.MinFreeSpace);
  rdgrpDimension.SetItemIndex(record.MinFreeSpaceDimension);
  options_.cbxDumpModules.SetChecked(record.DumpDLL);
  options_.cbxUseLog.SetChecked(record.UseLogFile);
  options_.cbxAutorun.SetChecked(record.Autorun);
  options_.cbxMail.SetChecked(record.SendMail);

  // An empty path from the file falls back to the program's volume, and the settings folder is
  // reset to the program folder.
  if (edtUNCPath.Text().empty()) {
    edtUNCPath.SetText(services_.executableVolume);
    P_ResetSettingsDirectory();
  }
  P_RefreshDiskInfo();
}

void TfrmMain::P_SaveSettings() {
  TIniRecord record;
  record.UNCPath = edtUNCPath.Text();
  record.INIPath = edtIniPath.Text();
  record.SMTPServer = edtSMTPServer.Text();
  record.SMTPPort = StrToInt(edtSMTPPort.Text());  // before anything is written
  record.SMTPMailTo = edtMailTo.Text();
  record.SMTPUser = edtUsername.Text();
  record.SMTPPass = edtPassword.Text();
  record.SMTPUseTLS = cbxUseSSL.Checked();
  record.SMTPSubjectPrefix = edtSubject.Text();
  record.SMTPCAFile = caFile_;
  record.MinFreeSpace = edtMinFreeSpace.Text();
  record.MinFreeSpaceDimension = rdgrpDimension.ItemIndex();
  record.DumpDLL = options_.cbxDumpModules.Checked();
  record.UseLogFile = options_.cbxUseLog.Checked();
  record.Autorun = options_.cbxAutorun.Checked();
  record.SendMail = options_.cbxMail.Checked();
  P_WriteIniRecord(record,
                   SettingsFileContext{services_.files, services_.protector, services_.style});
  // Reached only after a successful write; if anything above throws, Save stays enabled.
  actSave.SetEnabled(false);
}

// Under Posix, "/data/app" becomes "/data/app/", a path already ending in the delimiter is
// returned unchanged, and an empty field gives "/".
std::string TfrmMain::GetSettingsDirectory() const {
  std::string folder = edtIniPath.Text();
  if (!folder.ends_with(PathDelimiter(services_.style))) folder += PathDelimiter(services_.style);
  return folder;
}

void TfrmMain::P_ResetSettingsDirectory() { edtIniPath.SetText(services_.executableFolder); }

void TfrmMain::actSaveExecute() { P_SaveSettings(); }

void TfrmMain::lblEditIniPathClick() { P_ResetSettingsDirectory(); }

// ---- options -------------------------------------------------------------------

void TfrmMain::actShowOptionsExecute() {
  // The check boxes are the options themselves, so after Cancel any toggles stay in effect but are
  // not saved. After OK the mail controls follow cbxMail and everything is saved at once.
  if (services_.dialogs.ShowOptions(options_) != TModalResult::mrOk) return;
  P_UpdateMailControls();
  actSaveExecute();
}

void TfrmMain::P_UpdateMailControls() {
  // This enables or disables the mail edits, the SSL box and the test-mail action by cbxMail,
  // overriding OnChanged's fill-based enabling until the next change.
  const bool on = options_.cbxMail.Checked();
  GroupBoxMail.SetCaption(on ? "SMTP Settings: (Enabled)" : "SMTP Settings: (Disabled)");
  for (TControl* control :
       std::initializer_list<TControl*>{&edtMailTo, &edtSMTPServer, &edtPassword, &edtUsername,
                                        &edtSMTPPort, &edtSubject, &cbxUseSSL, &actSendTestMail}) {
    control->SetEnabled(on);
  }
}

// ---- check run and log -------------------------------------------------------------

void TfrmMain::actRunExecute() {
  Form.SetCursor(TCursor::crHourGlass);
  actRun.SetEnabled(false);
  // The busy state is undone by ScopeExit, so Run comes back and the cursor resets even when a
  // step throws.
  const ScopeExit restore([this] {
    actRun.SetEnabled(true);
    Form.SetCursor(TCursor::crDefault);
  });
  StatusBar.SetSimpleText("");
  if (options_.cbxDumpModules.Checked()) {
    P_DumpLoadedModules(Log(), edtIniPath.Text() + kLogFileName, services_.listModules);
  }
  // Measured first, so DiskStatus and lblDiskSize are current for the log line and the mail.
  P_RefreshDiskInfo();
  if (options_.cbxUseLog.Checked()) {
    // The disk-size caption contains a tab; it passes through CollapseWhitespace before it enters
    // the log.
    const std::string line = DiskStatusText(DiskStatus) + "  [" + edtUNCPath.Text() + "] " +
                             CollapseWhitespace(lblDiskSize.Caption());
    P_AppendLogLine(Log(), GetSettingsDirectory() + kLogFileName, line);
  }
  if (options_.cbxMail.Checked()) actSendMailExecute();
}

// ---- report mail ---------------------------------------------------------------

std::string TfrmMain::ComposeReportBody() const {
  const int unit = rdgrpDimension.ItemIndex();
  return durnmark::ComposeReportBody(
      {lblFreeDiskSizeResult.Caption(), edtUNCPath.Text(), edtMinFreeSpace.Text(), unit,
       lblDiskSize.Caption(), probe_.FormatTotalSize(unit, edtUNCPath.Text(), services_.settings)});
}

void TfrmMain::P_SendReportMail(std::string& body) {
  lblMailError.SetCaption("");
  StatusBar.SetSimpleText("");
  // An empty body is filled with the composed report and left in the caller's string.
  if (body.empty()) body = ComposeReportBody();
  const std::string subject = ComposeReportSubject(edtSubject.Text(), DiskStatus);
  const std::string logFileName = edtIniPath.Text() + kLogFileName;
  const std::int32_t port = StrToInt(edtSMTPPort.Text());
  std::string errorText;
  // The outcome is judged from errorText alone, through MailResultFor, which also gets the TLS
  // library names; the return value is not read.
  services_.sendMail(logFileName, edtMailTo.Text(), edtSMTPServer.Text(), port, subject,
                     edtUsername.Text(), edtPassword.Text(), body, errorText, caFile_.value_or(""));
  const MailResult result = MailResultFor(errorText, TlsLibraryNames());
  lblMailError.SetFontColor(TColor{result.color.red, result.color.green, result.color.blue});
  // The same result text goes to the label, the status bar, the hint and, when logging is on, the
  // log file.
  lblMailError.SetCaption(result.text);
  StatusBar.SetSimpleText(result.text);
  lblMailError.SetHint(result.text);
  if (options_.cbxUseLog.Checked()) P_AppendLogLine(Log(), logFileName, result.text);
}

void TfrmMain::actSendMailExecute() {
  std::string body;
  P_SendReportMail(body);
}

void TfrmMain::actSendTestMailExecute() {
  lblMailError.SetCaption("");  // the view repaints at once, before the send blocks
  actSendMailExecute();
}

// ---- dialogs -------------------------------------------------------------------

void TfrmMain::actSelDirectoryExecute() {
  // With no drives dialog, or on Cancel, the path stays as it is but is still measured again.
  if (drives_ != nullptr && services_.dialogs.ShowDrives(*drives_) == TModalResult::mrOk) {
    edtUNCPath.SetText(NormalizeMonitorPath(drives_->edtSelectedDrive.Text()));
  }
  P_RefreshDiskInfo();
}

void TfrmMain::actShowHelpExecute() {
  // The modal result is not used.
  if (about_ != nullptr) services_.dialogs.ShowAbout(*about_);
}

void TfrmMain::actShowLogFileExecute() {
  services_.openFileInShell(edtIniPath.Text() + kLogFileName);
}

}  // namespace durnmark
