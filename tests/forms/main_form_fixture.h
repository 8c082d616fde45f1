/*
 * A gtest fixture that builds the main window with every outside service replaced. Scripted
 * dialogs answer for the user, messages are kept as text, and a fake disk reports one volume.
 * Lambdas supply the clock, version lookup, TLS check and removal, module list, file opening and
 * mail sending. The lambdas capture this, so changes to fields such as fileVersion, tlsProblem,
 * removeFails, modules or mailError take effect even after the form exists. TearDown destroys the
 * form before the temporary folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/disk_status.h"
#include "forms/frm_main.h"
#include "platform/data_protection.h"
#include "platform/file_access.h"
#include "tests/support/fake_free_space_service.h"
#include "tests/support/temp_folder.h"

namespace durnmark::testing {

// Plays the user's part in the dialogs; a dialog the script leaves open is
// closed by its title bar.
class ScriptedDialogs : public DialogHost {
 public:
  // Optional scripts; an empty one leaves the dialog to the fallback close.
  std::function<void(TfrmOptions&)> onOptions;
  std::function<void(TfrmShowDrives&)> onDrives;
  std::function<void(TfrmAbout&)> onAbout;
  // Counts of how often each dialog was shown, for tests to check.
  int optionsShown = 0, drivesShown = 0, aboutShown = 0;

  TModalResult ShowOptions(TfrmOptions& dialog) override {
    ++optionsShown;
    // Reset first so a result left from an earlier showing cannot pass as the script's choice;
    // only mrNone leads to the title-bar close.
    dialog.ModalResult = TModalResult::mrNone;
    if (onOptions) onOptions(dialog);
    if (dialog.ModalResult == TModalResult::mrNone) dialog.CloseByTitleBar();
    return dialog.ModalResult;
  }
  TModalResult ShowDrives(TfrmShowDrives& dialog) override {
    ++drivesShown;
    dialog.ModalResult = TModalResult::mrNone;
    // FormShow runs before the script, so the script acts after the show handler, as a user would.
    dialog.FormShow();
    if (onDrives) onDrives(dialog);
    if (dialog.ModalResult == TModalResult::mrNone) dialog.CloseByTitleBar();
    return dialog.ModalResult;
  }
  TModalResult ShowAbout(TfrmAbout& dialog) override {
    ++aboutShown;
    dialog.FormShow();
    if (onAbout) onAbout(dialog);
    // About always reports mrCancel, whatever the script does, and is not closed here.
    return TModalResult::mrCancel;
  }
};

class RecordingMessages : public MessageSink {
 public:
  std::vector<std::string> messages;  // "<caption>: <text>"
  // Records instead of displaying.
  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.push_back(caption + ": " + text);
  }
};

struct MailCall {
  std::string logFileName, recipients, host;
  std::int32_t port;
  std::string subject, user, password, body, caFile;
};

// The main window over a fresh program folder, an exact fake disk and a
// fixed clock (2025-03-14 07:30:02).
class MainFormTest : public ::testing::Test {
 protected:
  // 2^30 bytes, so SetVolume below passes 5368709120 and 107374182400.
  static constexpr std::int64_t kGB = 1073741824;

  void SetUp() override {
    application.Title = "Quarnel";
    folder = std::make_unique<TempFolder>("durnmark-form");
    root = folder->Path();
    std::filesystem::create_directories(root / "app");
    // Ends in a slash because file names are appended directly, as Loaded does.
    appFolder = (root / "app").string() + "/";
    protector = CreatePasswordProtectorWithKeyFile((root / "keys" / "key").string());
    disk.SetVolume("/vol/", 5 * kGB, 100 * kGB);
    // Reset so a status changed by one test cannot carry into the next.
    DiskStatus = dsOK;
  }
  void TearDown() override {
    // The form goes first, then the folder it may still refer to.
    form.reset();
    folder.reset();
  }

  MainFormServices Services() {
    return MainFormServices{
        disk,
        SystemFileAccess(),
        *protector,
        dialogs,
        application,
        PathStyle::Posix,
        TFormatSettings{",", ".", ":"},
        [] {
          // std::tm counts years from 1900 and months from zero; fields not set stay zero.
          std::tm t{};
          t.tm_year = 125;
          t.tm_mon = 2;
          t.tm_mday = 14;
          t.tm_hour = 7;
          t.tm_min = 30;
          t.tm_sec = 2;
          return t;
        },
        appFolder,
        "/vol/",
        [this](const std::string& key) { return key == "FileVersion" ? fileVersion : ""; },
        [this] { return tlsProblem; },
        [this] {
          // Counted before the throw, so a failed removal still shows as attempted.
          ++tlsRemoved;
          if (removeFails) throw std::runtime_error("cannot remove");
        },
        [this] { return modules; },
        [this](const std::string& name) { opened.push_back(name); },
        [this](const std::string& logFileName, const std::string& recipients,
               const std::string& host, std::int32_t port, const std::string& subject,
               const std::string& user, const std::string& password, const std::string& body,
               std::string& errorText, const std::string& caFile) {
          // Every call is recorded, failing or not; a non-empty mailError makes it fail and is
          // handed back through errorText.
          mails.push_back(
              {logFileName, recipients, host, port, subject, user, password, body, caFile});
          if (!mailError.empty()) errorText = mailError;
          return mailError.empty();
        }};
  }

  TfrmMain& Create() {
    form = std::make_unique<TfrmMain>(Services(), options);
    return *form;
  }

  // Created, loaded from the program folder's settings file, as at start.
  TfrmMain& Loaded(const std::string& ini = "") {
    // An empty ini writes nothing, so whatever settings file is already there, or none, is read.
    if (!ini.empty()) PutFile(appFolder + "Durnmark.ini", ini);
    Create().P_LoadSettings();
    return *form;
  }

  static void PutFile(const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes unchanged, with no newline translation.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

  std::unique_ptr<TempFolder> folder;
  std::filesystem::path root;
  std::string appFolder;
  FakeFreeSpaceService disk;
  ScriptedDialogs dialogs;
  RecordingMessages messages;
  TApplication application{messages};
  std::string fileVersion = "1.0.0.13";
  std::optional<std::string> tlsProblem;
  int tlsRemoved = 0;
  bool removeFails = false;
  std::unique_ptr<PasswordProtector> protector;
  // One module path by default; set to nullopt to make the lookup report none.
  std::optional<std::vector<std::string>> modules = std::vector<std::string>{"/opt/durnmark"};
  std::vector<std::string> opened;
  std::vector<MailCall> mails;
  std::string mailError;
  // Handed to the form when Create builds it.
  TfrmOptions options;
  std::unique_ptr<TfrmMain> form;
};

}  // namespace durnmark::testing
