/*
 * Builds the drive dialog's widgets from TfrmShowDrives, binds them through control_binding, and
 * sends all user input through Dispatch. Dispatch runs each input guarded and closes the dialog
 * once the model holds a modal result. The list is drawn from the model's Items and ItemIndex by
 * showEntries and passes the user's selection and double clicks back. DriveEntryDelegate paints
 * each entry's tab-separated parts as two aligned columns. The minimum size is given as an outer
 * size and turned into a client size again whenever the frame may have become known.
 */
#include "ui/drives_dialog_view.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/control_binding.h"
#include "ui/guarded_input.h"
#include "ui/window_style.h"

namespace durnmark::ui {

namespace {

// An entry is the mount point, a tab and a description: the descriptions
// stand in one column after the longest mount point.
class DriveEntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style draws background, selection and focus with the text cleared; the text is then drawn
  // by hand.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

    // An entry without a tab gives one part and no description; parts after a second tab are
    // joined back with spaces.
    const QStringList parts = text.split(QLatin1Char('\t'));
    const QRect area = item.rect.adjusted(kPadding, 0, -kPadding, 0);
    // Disabled rows use the disabled palette group, selected rows the highlighted text colour.
    const auto group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, parts.value(0));
    if (parts.size() > 1) {
      // The column depends on all entries, so it starts at the same x in every row; the
      // description is cut with an ellipsis at the right edge.
      const QRect description = area.adjusted(DescriptionColumn(index, item.fontMetrics), 0, 0, 0);
      painter->drawText(description, Qt::AlignLeft | Qt::AlignVCenter,
                        item.fontMetrics.elidedText(parts.mid(1).join(QLatin1Char(' ')),
                                                    Qt::ElideRight, description.width()));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Every row is exactly kRowHeight high, which the fixed list height relies on.
    size.setHeight(DrivesDialogView::kRowHeight);
    return size;
  }

 private:
  static constexpr int kPadding = 3;

  // Scans every row on each call, so each painted row costs one pass over the list. Example: the
  // widest mount point at 60 pixels and a space of 4 pixels put the descriptions 60 + 8 + 8 = 76
  // pixels right of the padded left edge.
  static int DescriptionColumn(const QModelIndex& index, const QFontMetrics& metrics) {
    int widest = 0;
    const QAbstractItemModel* model = index.model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QString entry = model->index(row, 0).data().toString();
      widest = std::max(widest, metrics.horizontalAdvance(entry.section(QLatin1Char('\t'), 0, 0)));
    }
    return widest + 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
  }
};

}  // namespace

DrivesDialogView::DrivesDialogView(TfrmShowDrives& model, ErrorHandler& errors, QWidget* parent)
    : QDialog(parent), model_(model), errors_(errors) {
  setObjectName(ToQString(model_.Form.Name()));
  setWindowTitle(ToQString(model_.Form.Caption()));
  setFont(WindowFont());
  resize(384, 439);
  ApplyMinimumSize();
  const InputDispatch dispatch = [this](const std::function<void()>& input) { Dispatch(input); };
  const auto label = [&](TLabel& model) {
    auto* widget = new QLabel(this);
    widget->setObjectName(ToQString(model.Name()));
    BindLabel(*widget, model, dispatch);
    return widget;
  };

  auto* list = new QListWidget(this);
  list->setObjectName(ToQString(model_.lisDrives.Name()));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new DriveEntryDelegate(list));
  // Room for exactly 20 rows, 300 pixels, plus the frame above and below.
  list->setFixedHeight(20 * kRowHeight + 2 * list->frameWidth());
  FollowControl(*list, model_.lisDrives);
  const auto showEntries = [view = QPointer<QListWidget>(list), this] {
    if (!view) return;
    // Signals stay blocked while the model's state is drawn, so these writes never come back as a
    // user selection.
    const QSignalBlocker quiet(view);
    QStringList entries;
    for (const std::string& entry : model_.lisDrives.Items()) entries << ToQString(entry);
    QStringList shown;
    for (int row = 0; row < view->count(); ++row) shown << view->item(row)->text();
    // The items are rebuilt only when the texts differ, so a change of the index alone keeps the
    // items and the scroll position.
    if (shown != entries) {
      view->clear();
      view->addItems(entries);
    }
    const int index = model_.lisDrives.ItemIndex();
    if (view->currentRow() != index) view->setCurrentRow(index);
    if (index < 0) {
      view->clearSelection();
    } else if (!view->item(index)->isSelected()) {
      view->item(index)->setSelected(true);
    }
  };
  model_.lisDrives.Changed.Connect(showEntries);
  showEntries();
  // A selection comes from the user's mouse or keys; the focus alone moves
  // the current row without selecting it.
  connect(list, &QListWidget::itemSelectionChanged, this, [this, list, dispatch, showEntries] {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    if (chosen.isEmpty()) {
      showEntries();  // a list box cannot be emptied of its selection by the user
      return;
    }
    const int row = list->row(chosen.front());
    dispatch([this, row] { model_.lisDrives.Select(row); });
  });
  connect(list, &QListWidget::itemDoubleClicked, this,
          [this, dispatch] { dispatch([this] { model_.lisDrives.DblClick(); }); });

  auto* selected = new QLineEdit(this);
  selected->setObjectName(ToQString(model_.edtSelectedDrive.Name()));
  selected->setFrame(false);
  BindEdit(*selected, model_.edtSelectedDrive, dispatch);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  const auto button = [&](TButton& model) {
    auto* widget = new QPushButton(this);
    widget->setObjectName(ToQString(model.Name()));
    // Enter does not press a focused button of this dialog.
    widget->setAutoDefault(false);
    BindButton(*widget, model, dispatch);
    return widget;
  };
  buttons->addWidget(button(model_.btnRefresh));
  buttons->addStretch(1);
  buttons->addWidget(button(model_.btnCancel));
  buttons->addWidget(button(model_.btnSelect));

  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName(ToQString(model_.StatusBar.Name()));
  BindStatusBar(*statusBar, model_.StatusBar);

  auto* content = new QVBoxLayout;
  content->setContentsMargins(10, 10, 10, 8);
  content->setSpacing(6);
  content->addWidget(label(model_.Label1));
  content->addWidget(list);
  // The list keeps its height; the rest keeps its distance to the bottom.
  content->addStretch(1);
  content->addWidget(label(model_.lblSelectedDrive));
  content->addWidget(selected);
  content->addSpacing(4);
  content->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(content, 1);
  layout->addWidget(statusBar);
}

void DrivesDialogView::Dispatch(const std::function<void()>& input) {
  // The modal result is checked even when the input failed, so a result set before the error still
  // closes the dialog.
  RunGuarded(errors_, input);
  if (model_.ModalResult != TModalResult::mrNone) {
    // Every result other than mrOk, mrCancel included, closes as Rejected.
    done(model_.ModalResult == TModalResult::mrOk ? Accepted : Rejected);
  }
}

void DrivesDialogView::reject() {
  // The model is told first, guarded; the dialog then closes whatever the model did.
  RunGuarded(errors_, [this] { model_.CloseByTitleBar(); });
  QDialog::reject();
}

void DrivesDialogView::ApplyMinimumSize() {
  const QSize frame = frameGeometry().size() - size();
  // Example: a frame 16 wide and 39 high gives a client minimum of 384 x 439; before framing the
  // frame is empty and the outer values are used as they are.
  const QSize minimum(kMinimumOuterWidth - frame.width(), kMinimumOuterHeight - frame.height());
  // Set only on change, so the Move events that follow do not set it again.
  if (minimumSize() != minimum) setMinimumSize(minimum);
}

bool DrivesDialogView::event(QEvent* event) {
  // The base class handles the event first, so a Show has taken effect before the frame is read.
  const bool handled = QDialog::event(event);
  // The window manager's frame becomes known only after the window appeared.
  if (event->type() == QEvent::Show || event->type() == QEvent::Move) ApplyMinimumSize();
  return handled;
}

}  // namespace durnmark::ui
