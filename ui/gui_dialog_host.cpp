/*
 * Implements DialogHost with the Qt views handed over by SetViews. Each Show call answers Cancel
 * without showing anything unless the registered view is bound to the very model passed in. It
 * then resets ModalResult, runs FormShow where the model has one, blocks in RunModal, and treats a
 * close that left no result as a close by the title bar. ShowAbout always answers Cancel.
 */
#include "ui/gui_dialog_host.h"

#include <QDialog>

#include "ui/about_dialog_view.h"
#include "ui/drives_dialog_view.h"
#include "ui/options_dialog_view.h"

namespace durnmark::ui {

void GuiDialogHost::SetViews(OptionsDialogView* options, DrivesDialogView* drives,
                             AboutDialogView* about) {
  options_ = options;
  drives_ = drives;
  about_ = about;
}

// exec() runs a nested event loop until the dialog is done; subclasses can replace this step.
void GuiDialogHost::RunModal(QDialog& dialog) { dialog.exec(); }

TModalResult GuiDialogHost::ShowOptions(TfrmOptions& dialog) {
  if (options_ == nullptr || &options_->Model() != &dialog) return TModalResult::mrCancel;
  dialog.ModalResult = TModalResult::mrNone;
  RunModal(*options_);
  if (dialog.ModalResult == TModalResult::mrNone) dialog.CloseByTitleBar();
  return dialog.ModalResult;
}

TModalResult GuiDialogHost::ShowDrives(TfrmShowDrives& dialog) {
  if (drives_ == nullptr || &drives_->Model() != &dialog) return TModalResult::mrCancel;
  dialog.ModalResult = TModalResult::mrNone;
  dialog.FormShow();
  RunModal(*drives_);
  if (dialog.ModalResult == TModalResult::mrNone) dialog.CloseByTitleBar();
  return dialog.ModalResult;
}

TModalResult GuiDialogHost::ShowAbout(TfrmAbout& dialog) {
  if (about_ == nullptr || &about_->Model() != &dialog) return TModalResult::mrCancel;
  dialog.ModalResult = TModalResult::mrNone;
  dialog.FormShow();
  RunModal(*about_);
  return TModalResult::mrCancel;
}

}  // namespace durnmark::ui
