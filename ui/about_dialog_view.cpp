/*
 * Builds the About dialog over a TfrmAbout model: labels and a Close button bound to the model's
 * controls, and a text browser that renders the model's description with clickable links. Every
 * user input goes through Dispatch, which runs it under the error handler and closes the dialog
 * once the model has set any modal result. The description is rebuilt whenever the model reports a
 * change.
 */
#include "ui/about_dialog_view.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/control_binding.h"
#include "ui/guarded_input.h"
#include "ui/window_style.h"

namespace durnmark::ui {

namespace {

// One centred paragraph per line; web addresses become links.
void ShowRichText(QTextBrowser& view, const std::string& text) {
  // Clears the document and rebuilds it, so a new caption replaces the old text instead of being
  // appended.
  auto* document = view.document();
  document->clear();
  document->setDefaultFont(view.font());
  QTextCursor cursor(document);
  QTextBlockFormat paragraph;
  paragraph.setAlignment(Qt::AlignHCenter);
  const QTextCharFormat plain;
  QTextCharFormat link;
  link.setAnchor(true);
  link.setForeground(view.palette().color(QPalette::Link));
  link.setFontUnderline(true);
  // Compiled once; an address runs up to the next whitespace.
  static const QRegularExpression address(QStringLiteral(R"(https?://[^\s]+)"));
  const QStringList lines = ToQString(text).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // A cleared document already holds one empty block, so the first line only formats it and each
    // later line opens a new one.
    if (i == 0) {
      cursor.setBlockFormat(paragraph);
    } else {
      cursor.insertBlock(paragraph, plain);
    }
    const QString& line = lines[i];
    qsizetype done = 0;
    for (auto match = address.globalMatch(line); match.hasNext();) {
      const auto found = match.next();
      // For a line with a match spanning characters 4 to 12, this inserts characters 0 to 4 plain,
      // then 4 to 12 as a link, and sets done to 12; the rest follows after the loop.
      cursor.insertText(line.mid(done, found.capturedStart() - done), plain);
      link.setAnchorHref(found.captured());
      link.setToolTip(found.captured());
      cursor.insertText(found.captured(), link);
      done = found.capturedEnd();
    }
    cursor.insertText(line.mid(done), plain);
  }
}

}  // namespace

AboutDialogView::AboutDialogView(TfrmAbout& model, ErrorHandler& errors, QWidget* parent)
    : QDialog(parent), model_(model), errors_(errors) {
  setObjectName(ToQString(model_.Form.Name()));
  setWindowTitle(ToQString(model_.Form.Caption()));
  setFont(WindowFont());
  // Rounded corners are the window manager's choice here; Qt asks for none.
  setFixedSize(From120Dpi(737), From120Dpi(560));
  // Every bound control sends its input through Dispatch, so errors are reported and a set result
  // closes the dialog.
  const InputDispatch dispatch = [this](const std::function<void()>& input) { Dispatch(input); };
  const auto label = [&](TLabel& model) {
    auto* widget = new QLabel(this);
    widget->setObjectName(ToQString(model.Name()));
    widget->setAlignment(Qt::AlignHCenter);
    BindLabel(*widget, model, dispatch);
    return widget;
  };

  QLabel* name = label(model_.lblAppname);
  name->setFont(WindowFont(12));
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  QLabel* version = label(model_.lblVersion);
  QLabel* notice = label(model_.Label1);

  auto* text = new QTextBrowser(this);
  text->setObjectName(ToQString(model_.RichEdit1.Name()));
  text->setFrameShape(QFrame::NoFrame);
  text->setFocusPolicy(Qt::NoFocus);
  // Clicks never navigate inside the browser; they only emit anchorClicked, which is handed to the
  // model.
  text->setOpenLinks(false);
  text->setOpenExternalLinks(false);
  text->viewport()->setAutoFillBackground(false);
  text->setAttribute(Qt::WA_TranslucentBackground);
  FollowControl(*text, model_.RichEdit1);
  // The QPointer lets a change signal that arrives after the browser is gone do nothing.
  const auto showText = [view = QPointer<QTextBrowser>(text), this] {
    if (view) ShowRichText(*view, model_.RichEdit1.Caption());
  };
  model_.RichEdit1.Changed.Connect(showText);
  // Draws the current caption once; later changes arrive through the signal.
  showText();
  connect(text, &QTextBrowser::anchorClicked, this, [this, dispatch](const QUrl& url) {
    // The address is converted before dispatching and captured by value, so the queued input does
    // not depend on the QUrl.
    dispatch([this, url = FromQString(url.toString())] { model_.RichEdit1LinkClick(url); });
  });

  auto* close = new QPushButton(this);
  close->setObjectName(ToQString(model_.btnClose.Name()));
  close->setMinimumWidth(From120Dpi(94));
  BindButton(*close, model_.btnClose, dispatch);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(From120Dpi(16), From120Dpi(16), From120Dpi(16), From120Dpi(16));
  layout->setSpacing(From120Dpi(8));
  // Each label sizes itself to its text and stands centred, also after a
  // new text on the next showing.
  layout->addWidget(name, 0, Qt::AlignHCenter);
  layout->addWidget(version, 0, Qt::AlignHCenter);
  layout->addSpacing(From120Dpi(8));
  layout->addWidget(notice, 0, Qt::AlignHCenter);
  layout->addSpacing(From120Dpi(8));
  layout->addWidget(text, 1);
  layout->addWidget(close, 0, Qt::AlignHCenter);
}

void AboutDialogView::Dispatch(const std::function<void()>& input) {
  RunGuarded(errors_, input);
  // Any result the model sets closes the dialog as Rejected; the actual outcome stays in the
  // model.
  if (model_.ModalResult != TModalResult::mrNone) done(Rejected);
}

}  // namespace durnmark::ui
