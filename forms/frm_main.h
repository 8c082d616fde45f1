#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "core/disk_probe.h"
#include "core/file_access.h"
#include "core/format_settings.h"
#include "core/free_space_service.h"
#include "core/log_file.h"
#include "core/module_dump.h"
#include "core/password_protection.h"
#include "core/path_style.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "forms/dialog_host.h"
#include "forms/frm_about.h"
#include "forms/frm_options.h"
#include "forms/frm_show_drives.h"

namespace durnmark {

// Sends one mail: log file name, recipients, host, port, subject, user name,
// password, body, error text (set on failure), extra trusted roots (a PEM file
// or empty); true when sent.
using MailSender =
    std::function<bool(const std::string& logFileName, const std::string& recipients,
                       const std::string& host, std::int32_t port, const std::string& subject,
                       const std::string& user, const std::string& password,
                       const std::string& body, std::string& errorText, const std::string& caFile)>;

// Everything the main window needs from outside it.
struct MainFormServices {
  FreeSpaceService& freeSpace;
  FileAccess& files;
  PasswordProtector& protector;
  DialogHost& dialogs;
  TApplication& application;
  PathStyle style = PathStyle::Posix;
  TFormatSettings settings;
  std::function<std::tm()> now;
  // The program file's folder with a trailing delimiter, and the root of the
  // volume that holds it (the path monitored when the settings name none).
  std::string executableFolder;
  std::string executableVolume;
  // The program file's version block, by key.
  std::function<std::string(const std::string& key)> versionOf;
  // Makes sure the mail's TLS runtime works: nullopt, or the abort message.
  std::function<std::optional<std::string>()> prepareTls;
  std::function<void()> removeTls;
  ModuleLister listModules;
  std::function<void(const std::string& fileName)> openFileInShell;
  MailSender sendMail;
};

// The main window: its controls are the program's working values, and its
// handlers read them when they run and write their results back.
class TfrmMain {
 public:
  TfrmMain(MainFormServices services, TfrmOptions& options);
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  static constexpr int kCollapsedHeight = 360;
  static constexpr int kExpandedHeight = 545;

  TFormModel Form{"frmMain"};
  // path row
  TLabel lblUNCPath{"lblUNCPath", "Monitor this Path:"};
  TEdit edtUNCPath{"edtUNCPath"};
  TLabel lblDiskSize{"lblDiskSize", "Disk Size:"};
  // settings-folder row
  TLabel lblEditIniPath{"lblEditIniPath", "Settings/App Directory:"};
  TEdit edtIniPath{"edtIniPath"};
  // minimum row
  TLabel lblMinFreeSpace{"lblMinFreeSpace", "Min. Free DiskSpace"};
  TEdit edtMinFreeSpace{"edtMinFreeSpace"};
  TRadioGroup rdgrpDimension{"rdgrpDimension", {"KB", "MB", "GB", "TB"}, 1};
  // mail settings
  TPanel pnlMailSettings{"pnlMailSettings", ""};
  TPanel GroupBoxMail{"GroupBoxMail", "SMTP Settings"};
  TLabel lblMailTo{"lblMailTo", "To:"};
  TEdit edtMailTo{"edtMailTo"};
  TLabel lblUsername{"lblUsername", "Username"};
  TEdit edtUsername{"edtUsername"};
  TLabel lblSMTPServer{"lblSMTPServer", "SMTP Server:"};
  TEdit edtSMTPServer{"edtSMTPServer"};
  TLabel lblSMTPPort{"lblSMTPPort", "SMTP Port:"};
  TEdit edtSMTPPort{"edtSMTPPort"};
  TCheckBox cbxUseSSL{"cbxUseSSL", "Use SSL/TLS"};
  TLabel lblSubject{"lblSubject", "Subject:"};
  TEdit edtSubject{"edtSubject"};
  TLabel lblPassword{"lblPassword", "Password:"};
  TEdit edtPassword{"edtPassword"};
  TImageButton sbtnShowPassword{"sbtnShowPassword"};
  TLabel lblMailError{"lblMailError", "lblMailError"};
  // bottom row
  TPanel pnlFreeDiskSizeResult{"pnlFreeDiskSizeResult", ""};
  TLabel lblFreeDiskSizeResult{"lblFreeDiskSizeResult", "lblFreeDiskSizeResult"};
  TStatusBar StatusBar{"StatusBar"};
  // the action list, in its order
  TAction actSave{"actSave", "&Save Settings"};
  TAction actExitApp{"actExitApp", "&Close App"};
  TAction actRun{"actRun", "&Run Once"};
  TAction actSelDirectory{"actSelDirectory", "Browse..."};
  TAction actSendTestMail{"actSendTestMail", "Send Testmail"};
  TAction actShowHelp{"actShowHelp", "About/&Help"};
  TAction actShowLogFile{"actShowLogFile", "Show Logfile"};
  TAction actShowOptions{"actShowOptions", "Optoins"};
  TAction actSendMail{"actSendMail", ""};
  TAction actShowHideMailSettings{"actShowHideMailSettings", "Show E-Mail Settings"};

  // The dialogs, made by the entry after this window.
  void SetDialogs(TfrmShowDrives* drives, TfrmAbout* about);

  // start and end
  void FormCreate();
  void FormShow();
  void actExitAppExecute();
  // change handling
  void OnChanged(const TControl& sender);
  // disk information
  void P_RefreshDiskInfo();
  std::string NormalizeMonitorPath(const std::string& path) const;
  // window
  void actShowHideMailSettingsExecute();
  void sbtnShowPasswordMouseDown();
  void sbtnShowPasswordMouseUp();
  // settings
  void P_LoadSettings();
  void P_SaveSettings();
  std::string GetSettingsDirectory() const;
  void P_ResetSettingsDirectory();
  void actSaveExecute();
  void lblEditIniPathClick();
  // options
  void actShowOptionsExecute();
  void P_UpdateMailControls();
  // check run, log, mail
  void actRunExecute();
  void actShowLogFileExecute();
  void P_SendReportMail(std::string& body);
  void actSendMailExecute();
  void actSendTestMailExecute();
  // dialogs
  void actSelDirectoryExecute();
  void actShowHelpExecute();

  // Runs what the user's input sets off; an error that escapes goes to the
  // application's default handler and the program goes on, as after any event.
  void Dispatch(const std::function<void()>& input);

  const DiskProbe& Probe() const { return probe_; }
  LogContext Log() const;

 private:
  void ConnectEvents();
  void ConnectActions();
  std::string ComposeReportBody() const;
  void RunStartSequence();
  void ShowWindow();
  void CollapseWindow();
  void ShowAfterFailedStart();

  MainFormServices services_;
  TfrmOptions& options_;
  TfrmShowDrives* drives_ = nullptr;
  TfrmAbout* about_ = nullptr;
  DiskProbe probe_;
  // Carried from the settings file to the next save; no control shows it.
  std::optional<std::string> caFile_;
};

}  // namespace durnmark
