/*
 * Builds the options dialog: one page per option, each with a hint label, and four check boxes
 * that are the options themselves. OK and Cancel only set ModalResult; whatever showed the dialog
 * reads it. The boxes are not copied, so after Cancel they keep whatever state the user left.
 */
#include "forms/frm_options.h"

namespace durnmark {

// The pages keep this order; page 0 starts active, and SetActivePageIndex ignores indexes outside
// 0 to 3.
TfrmOptions::TfrmOptions()
    : pgcOptions("pgcOptions", {{"tabDLL", "Log DLL Files"},
                                {"tabUseLog", "Create Logfile"},
                                {"tabAutorun", "Autorun"},
                                {"tabMail", "Send Mail"}}),
      lblDLLHint("lblDLLHint",
                 "Write a list of loaded DLLs to the log file.\n"
                 "This can help diagnose missing DLL dependencies."),
      lblLogfileHint("lblLogfileHint",
                     "Create a Logfile of the activity.\n"
                     "\n"
                     "The log file is stored in the same directory as the application. Therefore, "
                     "the directory must be writable."),
      lblAutorunHint("lblAutorunHint",
                     "Run the application automatically at system startup.\n"
                     "The application will execute once and then close automatically.\n"
                     "\n"
                     "Note: When enabled, no window will be displayed.\n"
                     "To disable autorun, edit the settings file and set the Autorun option to 0."),
      lblSendMail("lblSendMail",
                  "Send the results (timestamp, disk space, etc.) by e-mail to the configured "
                  "recipient.\n"
                  "\n"
                  "Enable this option to edit the SMTP settings.") {
  Form.SetCaption("Options");
  // Neither button closes the form; each only records how the dialog ended, for the host that
  // showed it.
  btnOK.OnClick.Connect([this] { ModalResult = TModalResult::mrOk; });
  btnCancel.OnClick.Connect([this] { ModalResult = TModalResult::mrCancel; });
}

}  // namespace durnmark
