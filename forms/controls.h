#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace durnmark {

// A list of callbacks run in the order they were connected.
class Notifier {
 public:
  using Handler = std::function<void()>;
  void Connect(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Fire() const {
    // A copy, so that a handler may connect another one without harm.
    const auto handlers = handlers_;
    for (const auto& handler : handlers) handler();
  }

 private:
  std::vector<Handler> handlers_;
};

struct TColor {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const TColor&) const = default;
};
constexpr TColor clWindowText{0, 0, 0};
constexpr TColor clGreen{0, 128, 0};
constexpr TColor clRed{255, 0, 0};

enum class TCursor { crDefault, crHourGlass, crHandPoint };

enum class TFormBorderStyle { bsSizeable, bsSingle };

// What every control has. `Changed` tells a view that something it draws
// changed; it is not the program's change event, which the value-holding
// controls below have as OnChange or OnClick.
class TControl {
 public:
  explicit TControl(std::string name) : name_(std::move(name)) {}
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { Set(enabled_, enabled); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Set(visible_, visible); }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { Set(hint_, hint); }

  Notifier Changed;

 protected:
  // Sets a property and tells the view; true when the value really changed.
  template <typename T>
  bool Set(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    Changed.Fire();
    return true;
  }

 private:
  std::string name_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string hint_;
};

class TEdit : public TControl {
 public:
  using TControl::TControl;
  const std::string& Text() const { return text_; }
  // Runs OnChange only when the text really changes, whoever sets it.
  void SetText(const std::string& text) {
    if (Set(text_, text)) OnChange.Fire();
  }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { Set(readOnly_, readOnly); }
  // True while every character shows as "*".
  bool Masked() const { return masked_; }
  void SetMasked(bool masked) { Set(masked_, masked); }
  bool DigitsOnly() const { return digitsOnly_; }
  void SetDigitsOnly(bool digitsOnly) { Set(digitsOnly_, digitsOnly); }
  // The whole text selected, so that the next key typed replaces it.
  bool AllSelected() const { return allSelected_; }
  void SelectAll() {
    allSelected_ = true;
    Changed.Fire();
  }
  void ClearSelection() { Set(allSelected_, false); }
  // A mouse click into the field.
  void Click() { OnClick.Fire(); }

  Notifier OnChange;
  Notifier OnClick;

 private:
  std::string text_;
  bool readOnly_ = false;
  bool masked_ = false;
  bool digitsOnly_ = false;
  bool allSelected_ = false;
};

class TLabel : public TControl {
 public:
  TLabel(std::string name, std::string caption) : TControl(std::move(name)), caption_(caption) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { Set(caption_, caption); }
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor color) { Set(fontColor_, color); }
  void Click() { OnClick.Fire(); }

  Notifier OnClick;

 private:
  std::string caption_;
  TColor fontColor_ = clWindowText;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(std::string name, std::string caption) : TControl(std::move(name)), caption_(caption) {}
  const std::string& Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  // Runs OnClick only when the check state really changes.
  void SetChecked(bool checked) {
    if (Set(checked_, checked)) OnClick.Fire();
  }

  Notifier OnClick;

 private:
  std::string caption_;
  bool checked_ = false;
};

class TRadioGroup : public TControl {
 public:
  TRadioGroup(std::string name, std::vector<std::string> items, int itemIndex)
      : TControl(std::move(name)), items_(std::move(items)), itemIndex_(itemIndex) {}
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // -1 selects nothing; any other value outside the items is taken as -1.
  void SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (Set(itemIndex_, index)) OnClick.Fire();
  }

  Notifier OnClick;

 private:
  std::vector<std::string> items_;
  int itemIndex_;
};

// A panel or a group box.
class TPanel : public TControl {
 public:
  TPanel(std::string name, std::string caption) : TControl(std::move(name)), caption_(caption) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { Set(caption_, caption); }

 private:
  std::string caption_;
};

// A command; a button bound to it shows its caption and follows its
// enabled state.
class TAction : public TControl {
 public:
  TAction(std::string name, std::string caption) : TControl(std::move(name)), caption_(caption) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { Set(caption_, caption); }
  // What a click on its button or its access key does: nothing while disabled.
  void Execute() {
    if (Enabled() && OnExecute) OnExecute();
  }

  std::function<void()> OnExecute;

 private:
  std::string caption_;
};

class TStatusBar : public TControl {
 public:
  using TControl::TControl;
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& text) { Set(simpleText_, text); }

 private:
  std::string simpleText_;
};

// A push button; a click does nothing while it is disabled.
class TButton : public TControl {
 public:
  TButton(std::string name, std::string caption) : TControl(std::move(name)), caption_(caption) {}
  const std::string& Caption() const { return caption_; }
  void Click() {
    if (Enabled()) OnClick.Fire();
  }

  Notifier OnClick;

 private:
  std::string caption_;
};

// The eye button beside the password: image 0 closed, image 1 open.
class TImageButton : public TControl {
 public:
  using TControl::TControl;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { Set(imageIndex_, index); }
  void MouseDown() { OnMouseDown.Fire(); }
  void MouseUp() { OnMouseUp.Fire(); }

  Notifier OnMouseDown;
  Notifier OnMouseUp;

 private:
  int imageIndex_ = 0;
};

// The window itself.
class TFormModel : public TControl {
 public:
  explicit TFormModel(std::string name) : TControl(std::move(name)) { SetVisible(false); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { Set(caption_, caption); }
  int Height() const { return height_; }
  void SetHeight(int height) { Set(height_, height); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { Set(cursor_, cursor); }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style) { Set(borderStyle_, style); }
  // The name of the control that has the keyboard focus.
  const std::string& ActiveControl() const { return activeControl_; }
  void SetActiveControl(const std::string& name) { Set(activeControl_, name); }

 private:
  std::string caption_;
  int height_ = 0;
  TCursor cursor_ = TCursor::crDefault;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  std::string activeControl_;
};

}  // namespace durnmark
