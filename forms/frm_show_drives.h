#pragma once

#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/dialog_host.h"
#include "forms/frm_options.h"

namespace durnmark {

// A list with single selection that keeps its entries sorted.
class TListBox : public TControl {
 public:
  using TControl::TControl;
  const std::vector<std::string>& Items() const { return items_; }
  void Clear();
  void Add(const std::string& item);
  int ItemIndex() const { return itemIndex_; }
  // A selection by mouse or keyboard; runs OnClick when it changes.
  void Select(int index);
  void DblClick() { OnDblClick.Fire(); }

  Notifier OnClick;
  Notifier OnDblClick;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// The drive dialog: the drives found once at start, and the one chosen.
class TfrmShowDrives {
 public:
  explicit TfrmShowDrives(std::vector<std::string> detectedDrives);
  TfrmShowDrives(const TfrmShowDrives&) = delete;
  TfrmShowDrives& operator=(const TfrmShowDrives&) = delete;

  TFormModel Form{"frmShowDrives"};
  TLabel Label1{"Label1", "Detected Drives/Shares:"};
  TListBox lisDrives{"lisDrives"};
  TLabel lblSelectedDrive{"lblSelectedDrive", "Selected:"};
  TEdit edtSelectedDrive{"edtSelectedDrive"};
  TButton btnRefresh{"btnRefresh", "Refresh List"};
  TButton btnCancel{"btnCancel", "Cancel"};
  TButton btnSelect{"btnSelect", "Select"};
  TStatusBar StatusBar{"StatusBar"};
  // The drives as detected when the dialog was made; never detected again.
  const std::vector<std::string> DriveComboBox;

  TModalResult ModalResult = TModalResult::mrNone;
  void CloseByTitleBar() { ModalResult = TModalResult::mrCancel; }

  void FormShow();
  void btnRefreshClick();
  void P_FillListBoxFromDriveCombo();
  void lisDrivesClick();
  void edtSelectedDriveChange();
  void lisDrivesDblClick();
};

}  // namespace durnmark
