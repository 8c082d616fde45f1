/*
 * Builds the About dialog's fixed texts once, at construction, and fills the name and version
 * labels each time it is shown, through the two callbacks it is handed. The close button only
 * records Cancel as the modal result; closing is left to whatever showed the dialog.
 */
#include "forms/frm_about.h"

namespace durnmark {

const char TfrmAbout::kLink[] = "https://durnmark.example.org";

// Both callbacks are moved into members and are not called during construction.
TfrmAbout::TfrmAbout(std::function<std::string(const std::string&)> versionOf,
                     std::function<void(const std::string&)> openUrl)
    : Label1("Label1",
             "Copyright (C) 2026 Durnmark developers.\n"
             "Free to use and to pass on unchanged; provided as is, without any warranty."),
      RichEdit1("RichEdit1",
                "This application monitors the available disk space of a specified path or "
                "drive.\n"
                "\n"
                "The application can be started either with its graphical user interface (GUI) "
                "or in \n"
                "background mode without a GUI. The visibility (background mode is controlled via "
                "the \n"
                "settings file (option: Autorun = 1 or 0).\n"
                "\n"
                "Multiple instances of the application can run simultaneously (from different "
                "directories, \n"
                "allowing you to monitor several paths or drives. For Autorun mode, it is "
                "recommended to \n"
                "start the application using the operating system\u2019s task scheduler.\n"
                "\n"
                "Additional features include:\n"
                "- Sending email notifications about the monitored path or drive\n"
                "- Writing status information to a local log file\n"
                "\n"
                "Durnmark developers \u2013 " +
                    std::string(kLink)),
      versionOf_(std::move(versionOf)),
      openUrl_(std::move(openUrl)) {
  Form.SetCaption("About/Help");
  btnClose.OnClick.Connect([this] { btnCloseClick(); });
}

void TfrmAbout::FormShow() {
  // Both captions ask versionOf_ again on every show. An empty answer leaves the caption as
  // "Version: " alone.
  lblVersion.SetCaption("Version: " + versionOf_("FileVersion"));
  lblAppname.SetCaption(versionOf_("InternalName"));
}

void TfrmAbout::RichEdit1LinkClick(const std::string& url) {
  // An exception of any type thrown while opening the link stops here, so it never reaches the
  // caller of this handler.
  try {
    openUrl_(url);
  } catch (...) {
    // A link that cannot be opened shows nothing.
  }
}

}  // namespace durnmark
