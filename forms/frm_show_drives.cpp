/*
 * Drive picker: a sorted list filled from the detected drives, a read-only field that shows the
 * pick, and a Select button enabled only while that field has text. Each show refills the list. A
 * click copies the item into the field; a double click also presses Select, which records mrOk.
 */
#include "forms/frm_show_drives.h"

#include <algorithm>

namespace durnmark {

void TListBox::Clear() {
  items_.clear();
  // Clearing also drops the selection to -1, and Changed fires once.
  itemIndex_ = -1;
  Changed.Fire();
}

void TListBox::Add(const std::string& item) {
  // upper_bound keeps the list sorted and places a duplicate after its equals: adding "B" to
  // {"A","B","C"} gives {"A","B","B","C"}.
  items_.insert(std::upper_bound(items_.begin(), items_.end(), item), item);
  Changed.Fire();
}

void TListBox::Select(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  // -1 deselects. OnClick fires only when Set reports a change, so selecting the current index
  // again does nothing.
  if (Set(itemIndex_, index)) OnClick.Fire();
}

TfrmShowDrives::TfrmShowDrives(std::vector<std::string> detectedDrives)
    : DriveComboBox(std::move(detectedDrives)) {
  Form.SetCaption("Select Drive/Share");
  edtSelectedDrive.SetReadOnly(true);
  btnSelect.SetEnabled(false);
  lisDrives.OnClick.Connect([this] { lisDrivesClick(); });
  lisDrives.OnDblClick.Connect([this] { lisDrivesDblClick(); });
  edtSelectedDrive.OnChange.Connect([this] { edtSelectedDriveChange(); });
  btnRefresh.OnClick.Connect([this] { btnRefreshClick(); });
  btnSelect.OnClick.Connect([this] { ModalResult = TModalResult::mrOk; });
  btnCancel.OnClick.Connect([this] { ModalResult = TModalResult::mrCancel; });
}

void TfrmShowDrives::FormShow() { btnRefreshClick(); }

void TfrmShowDrives::btnRefreshClick() { P_FillListBoxFromDriveCombo(); }

void TfrmShowDrives::P_FillListBoxFromDriveCombo() {
  lisDrives.Clear();
  for (const std::string& drive : DriveComboBox) lisDrives.Add(drive);
}

void TfrmShowDrives::lisDrivesClick() {
  const int index = lisDrives.ItemIndex();
  // With no selection (-1), the field is left untouched.
  if (index >= 0) edtSelectedDrive.SetText(lisDrives.Items()[static_cast<size_t>(index)]);
}

void TfrmShowDrives::edtSelectedDriveChange() {
  btnSelect.SetEnabled(!edtSelectedDrive.Text().empty());
}

void TfrmShowDrives::lisDrivesDblClick() {
  // Fills the field first, so Select's enabled state already reflects the picked item when it is
  // pressed.
  lisDrivesClick();
  btnSelect.Click();
}

}  // namespace durnmark
