// Draws the four windows over a made-up disk and settings and saves each as
// a PNG: durnmark_screenshots <folder>. Run it under a display (Xvfb).
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "forms/application.h"
#include "forms/frm_about.h"
#include "forms/frm_main.h"
#include "forms/frm_options.h"
#include "forms/frm_show_drives.h"
#include "platform/data_protection.h"
#include "platform/file_access.h"
#include "tests/support/fake_free_space_service.h"
#include "ui/about_dialog_view.h"
#include "ui/drives_dialog_view.h"
#include "ui/main_window_view.h"
#include "ui/options_dialog_view.h"

namespace durnmark {
namespace {

// Bytes per gigabyte, that is 1024 to the third power.
constexpr std::int64_t kGB = 1073741824;

// Prints every message to stderr instead of showing a box, so no run blocks on a click.
class PrintedMessages : public MessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
};

// The dialogs are drawn one by one below, never shown modally.
class NoDialogs : public DialogHost {
 public:
  // Each dialog returns Cancel at once; the dialog views are shown and grabbed directly further
  // down.
  TModalResult ShowOptions(TfrmOptions&) override { return TModalResult::mrCancel; }
  TModalResult ShowDrives(TfrmShowDrives&) override { return TModalResult::mrCancel; }
  TModalResult ShowAbout(TfrmAbout&) override { return TModalResult::mrCancel; }
};

// Shows the window and grabs it into a PNG. It returns false when the file cannot be written, and
// prints the path when it can.
bool Save(QWidget& window, const QString& file) {
  window.show();
  // Lets layout and painting happen before the grab; without this the image can miss content.
  QApplication::processEvents();
  if (!window.grab().save(file)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

int TakeScreenshots(const QDir& out) {
  // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array and not a
  // literal.
  char folderTemplate[] = "/tmp/durnmark-screenshots-XXXXXX";
  const std::filesystem::path root = mkdtemp(folderTemplate);
  // Ends with a slash because file names are appended to it directly.
  const std::string appFolder = (root / "app").string() + "/";
  std::filesystem::create_directories(appFolder);
  // The same protector is handed to the main form below, so the password is stored in the form
  // that the form itself reads back.
  const auto protector = CreatePasswordProtectorWithKeyFile((root / "key").string());
  std::ofstream(appFolder + "Durnmark.ini")
      << "[General]\nUNCPathToMonitor=/srv/data/\nSettingsFilePath=/opt/durnmark/"
      << "\nMinFreeSpace=20\nDimension=GB\n[Mail]\nSmtpServer=smtp.example.org\nPort=587\n"
         "UseSSLTLS=1\nMailTo=admin@example.org\nUser=monitor\nPass="
      << protector->Protect("not a real one")
      << "\nSubjectPrefix=Disk space\n[Options]\nSendMail=1\n";

  testing::FakeFreeSpaceService disk;
  disk.SetVolume("/srv/data/", 132555984896, 500 * kGB);
  PrintedMessages messages;
  TApplication application(messages);
  application.Title = "Quarnel";
  NoDialogs dialogs;
  // Answers only the keys FileVersion and InternalName, and an empty string for any other; the
  // main form and the About dialog share it.
  const auto versionOf = [](const std::string& key) -> std::string {
    return key == "FileVersion" ? "1.0.0.13" : key == "InternalName" ? "Quarnel" : "";
  };
  TfrmOptions options;
  TfrmMain form(
      MainFormServices{
          disk, SystemFileAccess(), *protector, dialogs, application, PathStyle::Posix,
          TFormatSettings{",", ".", ":"},
          [] {
            // localtime_r fills a local copy rather than a shared static buffer.
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            return local;
          },
          appFolder, "/srv/data/", versionOf, [] { return std::optional<std::string>(); }, [] {},
          [] { return std::optional<std::vector<std::string>>(); }, [](const std::string&) {},
          [](const std::string&, const std::string&, const std::string&, std::int32_t,
             const std::string&, const std::string&, const std::string&, const std::string&,
             std::string& errorText, const std::string&) {
            // Every send that goes through this function fails with this text, so no network is
            // used.
            errorText = "Connection refused";
            return false;
          }},
      options);
  // Run once before the view is built; it prepares the form's state.
  form.FormCreate();
  // Each entry is a mount point and a label separated by a tab.
  TfrmShowDrives drives({"/\t[ROOT]", "/boot\t[BOOT]", "/srv/data\t[DATA]",
                         "/mnt/backup\t//NAS/BACKUP", "/home\t[]"});
  TfrmAbout about(versionOf, [](const std::string&) {});
  form.SetDialogs(&drives, &about);

  // The views are built over the models filled above, with the application as their error handler.
  ui::MainWindowView mainWindow(form, application);
  ui::OptionsDialogView optionsDialog(options, application, &mainWindow);
  ui::DrivesDialogView drivesDialog(drives, application, &mainWindow);
  ui::AboutDialogView aboutDialog(about, application, &mainWindow);

  bool saved = Save(mainWindow, out.filePath("main-window.png"));
  // Opens the mail settings and then tries a test mail, so the second screenshot shows that panel
  // after a failed send.
  mainWindow.findChild<QPushButton*>("btnShowEMailSettings")->click();
  mainWindow.findChild<QPushButton*>("btnSendTestMail")->click();
  // &= keeps any earlier failure, while every screenshot is still attempted.
  saved &= Save(mainWindow, out.filePath("main-window-mail-settings.png"));
  saved &= Save(optionsDialog, out.filePath("options.png"));
  optionsDialog.hide();
  // Fills the drive list before selecting its third entry, the monitored volume.
  drives.FormShow();
  drives.lisDrives.Select(2);
  saved &= Save(drivesDialog, out.filePath("drives.png"));
  drivesDialog.hide();
  about.FormShow();
  saved &= Save(aboutDialog, out.filePath("about.png"));
  aboutDialog.hide();

  // Removes the temporary settings, key and folder in all cases, whatever was saved.
  std::filesystem::remove_all(root);
  return saved ? 0 : 1;
}

}  // namespace
}  // namespace durnmark

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // With no argument the images go into the current folder.
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  // mkpath also creates missing parent folders; the run exits with 1 if that fails.
  if (!out.exists() && !QDir().mkpath(out.path())) return 1;
  return durnmark::TakeScreenshots(out);
}
