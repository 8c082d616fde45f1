// The program's entry: parameter mode, or the windows' start-up, which runs
// one check unattended or shows the main window.
#include <QApplication>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

#include "core/command_line.h"
#include "core/smtp_mail.h"
#include "core/time_limited_free_space.h"
#include "forms/application.h"
#include "forms/frm_about.h"
#include "forms/frm_main.h"
#include "forms/frm_options.h"
#include "forms/frm_show_drives.h"
#include "platform/console.h"
#include "platform/data_protection.h"
#include "platform/display.h"
#include "platform/executable_path.h"
#include "platform/file_access.h"
#include "platform/free_space.h"
#include "platform/loaded_modules.h"
#include "platform/mounted_drives.h"
#include "platform/open_in_shell.h"
#include "platform/path_style.h"
#include "platform/regional_settings.h"
#include "platform/tls_libraries.h"
#include "platform/version_info.h"
#include "ui/about_dialog_view.h"
#include "ui/drives_dialog_view.h"
#include "ui/gui_dialog_host.h"
#include "ui/main_window_view.h"
#include "ui/message_box_sink.h"
#include "ui/options_dialog_view.h"

namespace durnmark {
namespace {

// Parameter mode does no work at all.
void P_RunConsole() {}

void RunParameterMode() {
  AllocateProcessConsole();
  try {
    P_RunConsole();
  } catch (...) {
    FreeProcessConsole();
    throw;
  }
  FreeProcessConsole();
}

// Without a display, messages go to the error stream.
class StderrMessages : public MessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
};

// There is no window to show a dialog in; only the interactive mode, which
// needs a display, opens dialogs.
class NoDialogs : public DialogHost {
 public:
  TModalResult ShowOptions(TfrmOptions&) override { return TModalResult::mrCancel; }
  TModalResult ShowDrives(TfrmShowDrives&) override { return TModalResult::mrCancel; }
  TModalResult ShowAbout(TfrmAbout&) override { return TModalResult::mrCancel; }
};

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int RunGuiMode(int& argc, char** argv) {
  // Read before anything can change the process locale.
  const TFormatSettings settings = ReadRegionalSettings();
  const bool display = DisplayAvailable();

  // With a display the GUI starts first, so that a message of the start-up
  // shows in a message box; without one no GUI library starts at all.
  std::unique_ptr<QApplication> gui;
  if (display) gui = std::make_unique<QApplication>(argc, argv);
  StderrMessages errorStream;
  ui::MessageBoxSink messageBoxes;
  MessageSink& messages = display ? static_cast<MessageSink&>(messageBoxes) : errorStream;
  TApplication application(messages);
  application.MainFormOnTaskBar = true;
  application.ShowMainForm = false;  // shown only once the start-up chose interactive mode
  application.Title = "Quarnel";

  const std::string programFile = ExecutableFilePath();
  TimeLimitedFreeSpaceService freeSpace(CreateSystemFreeSpaceService());
  const auto protector = CreateUserPasswordProtector();
  NoDialogs noDialogs;
  ui::GuiDialogHost guiDialogs;
  DialogHost& dialogs = display ? static_cast<DialogHost&>(guiDialogs) : noDialogs;
  const auto versionOf = [programFile](const std::string& key) {
    return GetVersionInfoString(programFile, key);
  };
  const LogContext log{SystemFileAccess(), NativePathStyle(), settings, LocalNow};

  TfrmOptions frmOptions;
  TfrmMain frmMain(
      MainFormServices{
          freeSpace, SystemFileAccess(), *protector, dialogs, application, NativePathStyle(),
          settings, LocalNow, FolderOfFile(programFile), MountPointOf(programFile), versionOf,
          P_PrepareSSLLibraries, P_RemoveSSLLibraries, ListLoadedModules, P_OpenFileInShell,
          [&log](const std::string& logFileName, const std::string& recipients,
                 const std::string& host, std::int32_t port, const std::string& subject,
                 const std::string& user, const std::string& password, const std::string& body,
                 std::string& errorText, const std::string& caFile) {
            SmtpTransportOptions transport;
            transport.caFile = caFile;
            return SendSMTPMail(log, logFileName, recipients, host, port, subject, user, password,
                                body, errorText, transport);
          }},
      frmOptions);
  frmMain.FormCreate();
  if (application.Halted()) return application.ExitCode();

  TfrmShowDrives frmShowDrives(DetectDrives());
  TfrmAbout frmAbout(versionOf, [](const std::string& url) { P_OpenFileInShell(url); });
  frmMain.SetDialogs(&frmShowDrives, &frmAbout);

  // The message loop takes a quit request made during the start at once.
  if (application.Terminated()) return 0;
  if (!display) {
    std::fprintf(stderr,
                 "Durnmark: no display to show the window on. To check unattended, set "
                 "Autorun=1 in the [Options] section of %sDurnmark.ini.\n",
                 FolderOfFile(programFile).c_str());
    return 1;
  }

  // The views follow the models from here on; the main window shows itself,
  // already collapsed, as its model is visible.
  ui::MainWindowView mainWindow(frmMain, application);
  ui::OptionsDialogView optionsDialog(frmOptions, application, &mainWindow);
  ui::DrivesDialogView drivesDialog(frmShowDrives, application, &mainWindow);
  ui::AboutDialogView aboutDialog(frmAbout, application, &mainWindow);
  guiDialogs.SetViews(&optionsDialog, &drivesDialog, &aboutDialog);
  return QApplication::exec();
}

}  // namespace
}  // namespace durnmark

int main(int argc, char* argv[]) {
  try {
    if (durnmark::ParamCount(argc, argv) > 0) {
      durnmark::RunParameterMode();
      return 0;
    }
    return durnmark::RunGuiMode(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown error\n");
  }
  return 1;
}
