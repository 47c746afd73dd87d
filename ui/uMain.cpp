// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uMain.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "itemlist/ListBuilder.h"
#include "itemlist/Reload.h"
#include "items/PictureFailure.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "toolkit/Glyphs.h"
#include "ui/ListCommands.h"
#include "ui/uFitColoursDlg.h"
#include "ui/uPalette.h"
#include "ui/uReduceDlg.h"

// Set and deleted by MireluMain; null before the window is made and after the event loop has
// ended.
TfrmMain* frmMain = nullptr;
// Lives from FormCreate to FormDestroy and is null outside that span.
TItemListObject* ItemList = nullptr;

namespace {

const char* const kCaption = "起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver1.10";
const char* const kBmpFilter = "ビットマップ(*.BMP)";
// The pictures the loader opens, named by their extensions: "画像 (*.BMP *.PNG)".
const std::string kPictureFilter = "画像 (" + PictureNamePatterns() + ")";
const char* const kListFilter = "リストファイル (*.txt);;すべてのファイル (*)";
const char* const kListSuffix = "txt";  // added to a list name typed without one
const char* const kArgumentsFailed = "次のファイルを開けませんでした。";

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height) {
  // The widget comes back in its own type, so that creating, naming and placing it fit into one
  // expression.
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, width, height);
  return widget;
}

// A bitmap button with its caption and the glyph of the same name.
TBitButton* BitButton(QWidget* panel, TBitButton::TLayout layout, const char* name, const char* caption, int x,
                      int y, int width, int height) {
  auto* button = Place(new TBitButton(layout, panel), name, x, y, width, height);
  button->setText(QString::fromUtf8(caption));
  button->setIcon(ButtonGlyph(QString::fromLatin1(name)));
  return button;
}

// A button with its glyph above the caption.
TBitButton* LargeButton(QWidget* panel, const char* name, const char* caption, int x, int y) {
  return BitButton(panel, TBitButton::TLayout::GlyphTop, name, caption, x, y, 49, 41);
}

// A button with its glyph left of the caption.
TBitButton* WideButton(QWidget* panel, const char* name, const char* caption, int x, int y) {
  return BitButton(panel, TBitButton::TLayout::GlyphLeft, name, caption, x, y, 161, 25);
}

// Sets no geometry: resizeEvent lays out both panels.
QFrame* LoweredPanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  return panel;
}

// Labels draw with WindowText and the list with Text, so both roles are set.
void BlackText(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  widget->setPalette(palette);
}

// The dialog in Slot, made on first use. Suffix, when given, is added to a name
// typed without an extension.
TFileDialog* MadeOnFirstUse(TFileDialog*& Slot, QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                            const char* filter, const char* suffix = nullptr) {
  // Slot refers to the window's member, so a later call returns the same dialog and ignores the
  // other arguments. The parent owns the dialog.
  if (Slot) return Slot;
  Slot = new TFileDialog(parent, QString::fromLatin1(name), mode, QString::fromUtf8(filter));
  if (suffix) Slot->setDefaultSuffix(QString::fromLatin1(suffix));
  return Slot;
}

// Raises the errors of the preview image gathered during one command, in one box:
// the error itself when there is one, else their messages one to a line.
void RaiseOnce(const std::vector<std::exception_ptr>& Errors) {
  if (Errors.empty()) return;
  // A single error is rethrown as it is and so keeps its type; several become one
  // std::runtime_error.
  if (Errors.size() == 1) std::rethrow_exception(Errors.front());
  std::vector<std::string> messages;
  for (const std::exception_ptr& error : Errors) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      // The same message is kept once: errors A, B, A give the two lines A and B. Something thrown
      // that is not a std::exception is not caught here and leaves the function at once.
      if (std::find(messages.begin(), messages.end(), e.what()) == messages.end()) messages.push_back(e.what());
    }
  }
  std::string text;
  for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
  throw std::runtime_error(text);
}

}  // namespace

// Builds the widgets first, then the actions, and calls FormCreate last. Editor is not owned; it
// is handed on to the item list and must outlive the window.
TfrmMain::TfrmMain(TItemEditor* Editor, QWidget* parent) : QWidget(parent), FEditor(Editor) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowIcon(ProgramIcon());
  setFont(ProportionalGothic12());
  setAcceptDrops(false);
  resize(kOuterWidth, kOuterHeight);

  PanelList = LoweredPanel(this, "PanelList");
  ListBox = new TListBox(PanelList);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  ListBox->setFont(FixedGothic12());
  BlackText(ListBox);

  PanelBtn = LoweredPanel(this, "PanelBtn");
  btnNew = LargeButton(PanelBtn, "btnNew", "新規(&N)", 16, 8);
  btnOpen = LargeButton(PanelBtn, "btnOpen", "開く(&O)", 64, 8);
  btnSaveAs = LargeButton(PanelBtn, "btnSaveAs", "保存(&A)", 112, 8);
  btnUp = WideButton(PanelBtn, "btnUp", "アイテム上へ(&U)", 8, 56);
  btnDown = WideButton(PanelBtn, "btnDown", "アイテム下へ(&D)", 8, 80);
  btnInsert = WideButton(PanelBtn, "btnInsert", "区切り挿入(&I)", 8, 112);
  btnRemove = WideButton(PanelBtn, "btnRemove", "アイテム削除(&R)", 8, 136);
  btnProperty = WideButton(PanelBtn, "btnProperty", "アイテム設定(&P)", 8, 168);
  btnPlay = WideButton(PanelBtn, "btnPlay", "プレビュー(&P)", 8, 200);
  btnPlay->setVisible(false);

  Label1 = Place(new QLabel(QString::fromUtf8("総使用色数"), PanelBtn), "Label1", 32, 240, 60, 12);
  Label1->setFont(FixedGothic12());
  BlackText(Label1);
  edNumColors = Place(new TEdit(PanelBtn), "edNumColors", 96, 240, 41, 20);
  edNumColors->setText(QStringLiteral("0"));
  edNumColors->setReadOnly(true);
  Label2 = Place(new QLabel(QString::fromUtf8("ｱﾆﾒｰｼｮﾝ色数"), PanelBtn), "Label2", 24, 264, 66, 12);
  Label2->setFont(FixedGothic12());
  BlackText(Label2);
  edNumAnimColors = Place(new TEdit(PanelBtn), "edNumAnimColors", 96, 264, 41, 20);
  UpDownAnim = Place(new TUpDown(PanelBtn), "UpDownAnim", 137, 264, 15, 20);
  UpDownAnim->SetMin(0);
  UpDownAnim->SetMax(254);
  UpDownAnim->SetWrap(false);
  UpDownAnim->SetPosition(0);
  UpDownAnim->SetAssociate(edNumAnimColors);
  Image = Place(new TImage(PanelBtn), "Image", 8, 296, 160, 100);
  // Names for screen readers: the list, and the count boxes by their labels.
  ListBox->setAccessibleName(QString::fromUtf8("アイテムのリスト"));
  Label1->setBuddy(edNumColors);
  Label2->setBuddy(edNumAnimColors);
  Image->setAccessibleName(QString::fromUtf8("プレビュー"));

  StatusBar = new TStatusBar(this);
  StatusBar->SetMessageFont(ProportionalGothic12WithFallback());  // its texts name files
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(true);

  // The list panel comes first; within the button panel the order is fixed.
  QWidget::setTabOrder(ListBox, btnOpen);
  // Each call links one pair and starts from the widget where the call before ended. Moving a
  // widget within the order therefore means changing the calls on both sides of it.
  QWidget::setTabOrder(btnOpen, btnSaveAs);
  QWidget::setTabOrder(btnSaveAs, btnInsert);
  QWidget::setTabOrder(btnInsert, btnUp);
  QWidget::setTabOrder(btnUp, btnDown);
  QWidget::setTabOrder(btnDown, btnProperty);
  QWidget::setTabOrder(btnProperty, edNumColors);
  QWidget::setTabOrder(edNumColors, edNumAnimColors);
  QWidget::setTabOrder(edNumAnimColors, btnRemove);
  QWidget::setTabOrder(btnRemove, btnPlay);
  QWidget::setTabOrder(btnPlay, btnNew);

  // Must come before FormCreate, whose UpdateUndoActions already uses actUndo and actRedo.
  MakeListActions();
  ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox, &QWidget::customContextMenuRequested, this, &TfrmMain::ListBoxContextPopup);

  connect(btnNew, &QAbstractButton::clicked, this, &TfrmMain::btnNewClick);
  connect(btnOpen, &QAbstractButton::clicked, this, &TfrmMain::btnOpenClick);
  connect(btnSaveAs, &QAbstractButton::clicked, this, &TfrmMain::btnSaveAsClick);
  connect(btnUp, &QAbstractButton::clicked, this, &TfrmMain::btnUpClick);
  connect(btnDown, &QAbstractButton::clicked, this, &TfrmMain::btnDownClick);
  connect(btnInsert, &QAbstractButton::clicked, this, &TfrmMain::btnInsertClick);
  connect(btnRemove, &QAbstractButton::clicked, this, &TfrmMain::btnRemoveClick);
  connect(btnProperty, &QAbstractButton::clicked, this, &TfrmMain::btnPropertyClick);
  connect(btnPlay, &QAbstractButton::clicked, this, &TfrmMain::btnPlayClick);
  connect(ListBox, &TListBox::UserSelected, this, &TfrmMain::ListBoxClick);
  connect(ListBox, &TListBox::DoubleClicked, this, &TfrmMain::ListBoxDblClick);

  DropAccept = new TDropAccept(this);
  DropAccept->setObjectName(QStringLiteral("DropAccept"));
  DropAccept->SetEnabled(true);
  DropAccept->SetOnDropped([this](TComponent* Sender) { DropAcceptDropped(Sender); });

  // Comes last because the item list is built on the list box, the count boxes and the image made
  // above.
  FormCreate();
}

// The child widgets are deleted by the base class after this body, so FormDestroy still finds the
// list box and the other widgets that ItemList refers to.
TfrmMain::~TfrmMain() { FormDestroy(); }

// The status bar takes the bottom strip, the button panel a fixed width at the right, and the list
// panel the rest. The std::max calls keep sizes from going negative: in a window narrower than the
// button panel, that panel starts at 0 and the list panel gets width 0.
void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = this->width();
  const int above = std::max(0, height() - kStatusBarHeight);
  StatusBar->setGeometry(0, above, width, kStatusBarHeight);
  PanelBtn->setGeometry(std::max(0, width - kPanelBtnWidth), 0, kPanelBtnWidth, above);
  PanelList->setGeometry(0, 0, std::max(0, width - kPanelBtnWidth), above);
  // Measured from PanelList, so it has to follow the line that gives the panel its new size.
  ListBox->setGeometry(kPanelListInset, kPanelListInset, std::max(0, PanelList->width() - 2 * kPanelListInset),
                       std::max(0, PanelList->height() - 2 * kPanelListInset));
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The frame may not be known yet at this point; then the attempt is repeated from event() when a
  // move arrives.
  FitOuterSize();
  if (FShown) return;
  // Only the first showing puts the focus on the list; when the window is hidden and shown again,
  // the focus is left alone.
  FShown = true;
  ListBox->setFocus();
}

bool TfrmMain::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A window manager reports the frame when it has put the window on screen,
  // which Qt follows with a move.
  if (event->type() == QEvent::Move) FitOuterSize();
  return handled;
}

// Shrinks the window once so that kOuterWidth and kOuterHeight include its frame. With a frame
// that adds 8 pixels across and 30 down, the inside becomes kOuterWidth - 8 by kOuterHeight - 30.
// After that FOuterFitted keeps later moves from undoing a size chosen by the user.
void TfrmMain::FitOuterSize() {
  if (FOuterFitted || !isVisible()) return;
  const QSize frame = frameGeometry().size() - size();
  // No frame so far: the flag stays unset and a later move tries again. A window that never gets a
  // frame simply keeps the size from the constructor.
  if (frame == QSize(0, 0)) return;
  // Set before the resize, so that events caused by it find the work done.
  FOuterFitted = true;
  resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
}

TFileDialog* TfrmMain::OpenDialog() {
  return MadeOnFirstUse(FOpenDialog, this, "OpenDialog", QFileDialog::AcceptOpen, kPictureFilter.c_str());
}

TFileDialog* TfrmMain::SaveDialog() {
  return MadeOnFirstUse(FSaveDialog, this, "SaveDialog", QFileDialog::AcceptSave, kBmpFilter);
}

TFileDialog* TfrmMain::OpenListDialog() {
  return MadeOnFirstUse(FOpenListDialog, this, "OpenListDialog", QFileDialog::AcceptOpen, kListFilter);
}

TFileDialog* TfrmMain::SaveListDialog() {
  return MadeOnFirstUse(FSaveListDialog, this, "SaveListDialog", QFileDialog::AcceptSave, kListFilter, kListSuffix);
}

void TfrmMain::Status(const std::string& Text) { StatusBar->showMessage(QString::fromStdString(Text)); }

// Makes the objects behind the window in the order of their dependencies: the history refers to
// the item list, and the undo actions read the history's stack.
void TfrmMain::FormCreate() {
  ItemList = new TItemListObject(*ListBox, *edNumColors, *edNumAnimColors, *Image, FEditor);
  Watcher = new TPictureWatcher(this);
  connect(Watcher, &TPictureWatcher::Changed, this, &TfrmMain::PicturesChanged);
  History = new TListHistory(*ItemList, *edNumAnimColors, this);
  connect(History->Stack(), &QUndoStack::canUndoChanged, this, &TfrmMain::UpdateUndoActions);
  connect(History->Stack(), &QUndoStack::canRedoChanged, this, &TfrmMain::UpdateUndoActions);
  connect(History->Stack(), &QUndoStack::undoTextChanged, this, &TfrmMain::UpdateUndoActions);
  connect(History->Stack(), &QUndoStack::redoTextChanged, this, &TfrmMain::UpdateUndoActions);
  // The set of files in the list can change with a step that is done, undone or redone, so the
  // watcher is refreshed from the stack as well as from Recorded.
  connect(History->Stack(), &QUndoStack::indexChanged, this, &TfrmMain::FollowPictures);
  connect(History, &TListHistory::Recorded, this, &TfrmMain::FollowPictures);
  // No signal has come from the new stack yet, so the first texts and enabled states are set
  // directly.
  UpdateUndoActions();
}

// Takes down what FormCreate made, users before the things they use. The watcher is a child of the
// window and goes with it.
void TfrmMain::FormDestroy() {
  delete frmPalette;  // it follows the list, so it goes first
  frmPalette = nullptr;
  History->Stack()->disconnect(this);  // the stack's last signals come while it goes
  History->disconnect(this);
  delete History;  // it holds items taken out of the list
  History = nullptr;
  // After the palette window and the history, which both refer to it.
  delete ItemList;
  ItemList = nullptr;
}

void TfrmMain::btnNewClick() {
  ItemList->NewList();
  History->Clear();
  // Asked for directly, because clearing a QUndoStack that is already empty sends no indexChanged.
  FollowPictures();
  Status("新規作成");
}

void TfrmMain::btnOpenClick() {
  const std::string fileName = OpenDialog()->Execute();
  if (fileName.empty()) return;
  // Takes the same path as dropped files. With false the file is tried as a picture whatever its
  // name ends in.
  OpenFiles({fileName}, false);
}

void TfrmMain::btnSaveAsClick() {
  const std::string fileName = SaveDialog()->Execute();
  if (fileName.empty()) return;
  Status(ItemList->SaveAs(BmpSaveName(fileName)));
}

void TfrmMain::btnUpClick() { MoveSelected(&TItemListObject::MoveUp, &TfrmMain::btnUpClick); }

void TfrmMain::btnDownClick() { MoveSelected(&TItemListObject::MoveDown, &TfrmMain::btnDownClick); }

// Runs Move on the list and records the step if the selected index has changed: row 3 moved up is
// recorded as from 3 to 2. If the index stays the same, no step is recorded. Handler serves only
// to find the step's text in the command table.
void TfrmMain::MoveSelected(void (TItemListObject::*Move)(), void (TfrmMain::*Handler)()) {
  const int from = ListBox->ItemIndex();
  std::exception_ptr previewError;
  try {
    (ItemList->*Move)();
  } catch (...) {
    previewError = std::current_exception();  // the row has moved all the same
  }
  if (ListBox->ItemIndex() != from) History->Moved(StepText(Handler), from, ListBox->ItemIndex());
  // Raised only after the step is recorded, so that the history agrees with the list even when the
  // preview failed.
  if (previewError) std::rethrow_exception(previewError);
}

void TfrmMain::btnInsertClick() {
  // Read before the insertion, because the history is given the selection as it was then.
  const int selected = ListBox->ItemIndex();
  Status(ItemList->InsertGap());
  History->Inserted(StepText(&TfrmMain::btnInsertClick), selected);
}

void TfrmMain::btnRemoveClick() {
  // Read before TakeSelected, which takes the row out of the list.
  const int row = ListBox->ItemIndex();
  // The item's ownership passes from the list to the history. A null result means that nothing was
  // taken, and no step is recorded.
  if (std::unique_ptr<TItemBaseObject> removed = ItemList->TakeSelected())
    History->Removed(StepText(&TfrmMain::btnRemoveClick), row, std::move(removed));
}

void TfrmMain::btnPropertyClick() {
  if (ListBox->ItemIndex() >= 0) EditSelected();
}

void TfrmMain::ListBoxDblClick() { EditSelected(); }

// Finds out whether anything was edited by comparing the row's settings before and after, so a
// cancelled dialog, or one confirmed without a change, leaves no undo step.
void TfrmMain::EditSelected() {
  const int row = ListBox->ItemIndex();
  TItemBaseObject* item = row >= 0 ? ListBox->Object(row) : nullptr;
  // A copy by value, since the edit changes the item itself.
  const TRowSettings before = item ? RowSettings(*item) : TRowSettings();
  std::exception_ptr error;
  try {
    ItemList->EditItem();
  } catch (...) {
    error = std::current_exception();  // a typed value that is not a number may have stored some settings
  }
  // Reads the item through the pointer fetched before the edit, so EditItem must go on changing
  // the row's object in place. A double click is recorded with the same text as the button.
  if (item && RowSettings(*item) != before) History->SettingsChanged(StepText(&TfrmMain::btnPropertyClick), row, before);
  if (error) std::rethrow_exception(error);
}

// Sets the selected picture's colour limit and loads it again with it.
void TfrmMain::ReduceClick() {
  const int row = ListBox->ItemIndex();
  // Null for a row that is not a picture as well as when nothing is selected; the command then
  // does nothing.
  auto* picture = row >= 0 ? dynamic_cast<TBmpItemObject*>(ListBox->Object(row)) : nullptr;
  if (!picture) return;
  TfrmReduceDlg dialog(this);
  dialog.Show(picture->Bmp->Settings());
  if (dialog.exec() != QDialog::Accepted) return;
  const std::optional<int32_t> limit = dialog.TypedLimit();
  // The dialog was accepted but gave no usable limit. The status bar names the range and the
  // picture stays as it was.
  if (!limit) {
    Status("Error!!色数は " + std::to_string(kMinColorLimit) + " から " + std::to_string(kMaxColorLimit) +
           " までです");
    return;
  }
  // Receives the replaced item, if there is one. It is tested apart from the failure text, so that
  // a step is recorded exactly when an old item came back.
  std::unique_ptr<TItemBaseObject> old;
  const std::string failure = ItemList->ReduceItem(*limit, dialog.chkDither->isChecked(), old);
  if (!failure.empty()) Status(failure);
  if (old) {
    std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> swapped;
    // Added with emplace_back because an initializer list would have to copy the unique_ptr.
    swapped.emplace_back(row, std::move(old));
    History->Swapped(StepText(&TfrmMain::ReduceClick), std::move(swapped));
  }
}

// Plans first and changes the list only afterwards: a palette that fits already, one that cannot
// be made to fit, and a declined question all return with the rows untouched. Otherwise the rows
// are fitted at once, and KeepOrPutBack lets the user judge the result.
void TfrmMain::FitColoursClick() {
  // Its questions and its result go over the window it was asked from.
  QWidget* owner = frmPalette && frmPalette->isActiveWindow() ? static_cast<QWidget*>(frmPalette) : this;
  const QString title = UndoText(*FindListCommand(QStringLiteral("actFitColours")));
  TPaletteLayout layout;
  ItemList->Compose(layout);
  const TFitPlan plan = PlanColourFit(layout, false);
  if (plan.Code == TFitCode::Fits) {
    Status(kFitsText);
    return;
  }
  if (plan.Code == TFitCode::CannotFit) {
    Status(kCannotFitText);
    QMessageBox::information(owner, title, QString::fromUtf8(kCannotFitText));
    return;
  }
  if (plan.Code == TFitCode::NeedsUnlimited &&
      QMessageBox::question(owner, title,
                            QString::fromUtf8("色数の設定がない画像の行が %1 行あり、その色数も減らさないと 256 色に"
                                              "収まりません。その行にも色数を設定しますか？")
                                .arg(plan.Unlimited),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);  // each row's file is reduced again
  // The second argument is true only after the user has agreed above to limits on rows that had
  // none.
  TColourFit fit = FitColours(*ItemList, plan.Code == TFitCode::NeedsUnlimited);
  // Restored before the result dialog opens, which would otherwise show the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  // Nothing changed (the files failed): the status says why.
  const bool kept = fit.Old.empty() || KeepOrPutBack(owner, fit);
  // When the old rows were put back there is nothing to report, so the status is cleared.
  Status(kept ? FitStatus(fit) : std::string());
}

// Shows the fitted result and returns whether it is kept. Either way the old items are moved out
// of Fit.Old, so the caller must not use them afterwards.
bool TfrmMain::KeepOrPutBack(QWidget* Owner, TColourFit& Fit) {
  TfrmFitColoursDlg dialog(Owner);
  dialog.Show(Fit);
  const bool keep = dialog.exec() == QDialog::Accepted;
  if (keep) {
    // The rows were exchanged before the dialog opened; only the confirmed result becomes an undo
    // step.
    History->Swapped(StepText(&TfrmMain::FitColoursClick), std::move(Fit.Old));
  } else {
    // The list gets its old item back, and the fitted one that SwapRow returns is destroyed here.
    // No step is recorded.
    for (auto& [row, item] : Fit.Old) ItemList->SwapRow(row, std::move(item));
  }
  // The selected row's picture, as it is now.
  if (ListBox->ItemIndex() >= 0) ItemList->SelectItem(ListBox->ItemIndex(), true);
  return keep;
}

void TfrmMain::ListBoxClick() { ItemList->ShowSelected(); }

void TfrmMain::btnPlayClick() { ItemList->Preview(); }

void TfrmMain::DropAcceptDropped(TComponent*) {
  const int count = DropAccept->Count();
  // Copies the first Count() names, so the loop in OfferFiles works on a list of its own.
  OpenFiles(std::vector<std::string>(DropAccept->Files().begin(), DropAccept->Files().begin() + count), false);
}

// Adds or opens the files in order and returns what went wrong instead of throwing, so one bad
// file does not stop those after it. Failures are files that were not taken in; PreviewErrors come
// from drawing the preview. The callers decide how to show either.
TfrmMain::TOffered TfrmMain::OfferFiles(const std::vector<std::string>& Files, bool Lists) {
  TOffered offered;
  // Has to be matched by EndGroup below, so do not leave the loop with a return.
  History->BeginGroup();
  for (const std::string& file : Files) {
    std::exception_ptr previewError;
    // Read anew for each file, since the one before may have moved the selection.
    const int selected = ListBox->ItemIndex();
    // With Lists set, a.png is added as a picture and b.txt is opened as a list; without it, b.txt
    // is tried as a picture too.
    if (Lists && !IsPictureName(file)) {
      TListHistory::TApplying opening(*History);  // the list's animation count goes with it
      TListFileResult opened = OpenListFile(*ItemList, file);
      Status(opened.Status);
      previewError = opened.PreviewError;
      if (opened.Done)
        History->Replaced(StepText(&TfrmMain::OpenListClick), std::move(opened.Replaced), opened.ReplacedAnimCount,
                          selected);
      else
        offered.Failures.push_back(opened.Status);  // it names the list already
    } else {
      TAddResult added = ItemList->AddPicture(file);
      // Overwritten by each file in turn, so after several files the status bar shows the text of
      // the last one.
      Status(added.Status);
      previewError = added.PreviewError;
      if (added.Added())
        History->Inserted(StepText(&TfrmMain::btnOpenClick), selected);
      else
        offered.Failures.push_back(FailureText(TPictureFailure{0, file, added.Status}));
    }
    // Kept apart from Failures: the file may well have been taken in and recorded although the
    // preview could not be drawn.
    if (previewError) offered.PreviewErrors.push_back(previewError);
  }
  History->EndGroup();
  return offered;
}

// Raises only the preview errors. A file that failed has already been named in the status bar by
// OfferFiles.
void TfrmMain::OpenFiles(const std::vector<std::string>& Files, bool Lists) {
  RaiseOnce(OfferFiles(Files, Lists).PreviewErrors);
}

// For the command line, failures go to standard error as well as into one box, since with several
// files the status bar would show only the last.
void TfrmMain::OpenArguments(const std::vector<std::string>& Files) {
  const TOffered offered = OfferFiles(Files, true);
  if (!offered.Failures.empty()) {
    std::string text;
    for (const std::string& line : offered.Failures) {
      std::cerr << line << '\n';
      text += (text.empty() ? "" : "\n") + line;
    }
    std::cerr.flush();
    // Falls back to the window's title when there is no application object.
    QMessageBox box(QMessageBox::Critical, Application() ? Application()->Title() : windowTitle(),
                    QString::fromUtf8(kArgumentsFailed), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ArgumentsBox"));
    box.setInformativeText(QString::fromStdString(text));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
  }
  // Comes after the box has been closed, so the two reports do not overlap.
  RaiseOnce(offered.PreviewErrors);
}

void TfrmMain::OpenListClick() {
  const std::string fileName = OpenListDialog()->Execute();
  // The dialog also offers all files, so a picture chosen in it is added to the list instead of
  // being read as a list file.
  if (!fileName.empty()) OpenFiles({fileName}, true);
}

void TfrmMain::SaveListClick() {
  const std::string fileName = SaveListDialog()->Execute();
  if (!fileName.empty()) Status(SaveListFile(*ItemList, fileName).Status);
}

// Makes one action for each entry of the command table. The window owns them, and the context menu
// and the shortcuts share them.
void TfrmMain::MakeListActions() {
  for (const TListCommand& command : ListCommands()) {
    auto* action = new QAction(MenuText(command), this);
    // The key by which ListAction finds the action again.
    action->setObjectName(QString::fromLatin1(command.Name));
    action->setShortcuts(CommandShortcuts(command));
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);  // its shortcuts work anywhere in the window
    connect(action, &QAction::triggered, this, command.Handler);
  }
  // These names must match the command table: ListAction returns null for an unknown one, and
  // UpdateUndoActions uses actUndo and actRedo without a check.
  actOpenList = ListAction("actOpenList");
  actSaveList = ListAction("actSaveList");
  mnuPalette = ListAction("mnuPalette");
  actUndo = ListAction("actUndo");
  actRedo = ListAction("actRedo");
  // Made outside the command table, so the action that opens the menu is not listed in it.
  actListMenu = new QAction(this);
  actListMenu->setObjectName(QStringLiteral("actListMenu"));
  actListMenu->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
  addAction(actListMenu);
  connect(actListMenu, &QAction::triggered, this, &TfrmMain::ListMenuKey);
  // The animation count's box would take Ctrl+Z for its own undo; the window's is
  // the one that knows the count's history.
  edNumAnimColors->installEventFilter(this);
}

QAction* TfrmMain::ListAction(const char* Name) const {
  // The actions are direct children of the window; the search leaves out whatever lies inside its
  // child widgets.
  return findChild<QAction*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
}

// Compares member function pointers and takes the first command that has this handler. A handler
// missing from the table gives an empty text, so a command that records steps needs an entry
// there.
QString TfrmMain::StepText(void (TfrmMain::*Handler)()) const {
  for (const TListCommand& command : ListCommands())
    if (command.Handler == Handler) return UndoText(command);
  return QString();
}

void TfrmMain::BuildListMenu(QMenu& Menu) {
  for (const TListCommand& command : ListCommands()) {
    if (command.GroupStart) Menu.addSeparator();
    // Adds the window's own actions, not copies, so the menu shows the undo and redo texts and
    // enabled states that UpdateUndoActions has set.
    Menu.addAction(ListAction(command.Name));
  }
}

// Qt asks the focused widget with ShortcutOverride whether it wants a key before it tries the
// shortcuts. Returning true keeps the question from the count box, which therefore cannot claim
// the key.
bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edNumAnimColors && Event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(Event);
    // The command table may give actRedo keys beyond the platform's standard ones, so its own
    // shortcuts are checked as well.
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        actRedo->shortcuts().contains(QKeySequence(key->keyCombination())))
      return true;  // not taken by the box: the window's shortcut follows
  }
  return QWidget::eventFilter(Watched, Event);
}

// The stack's signals do the rest: they lead to UpdateUndoActions and FollowPictures.
void TfrmMain::UndoClick() { History->Stack()->undo(); }

void TfrmMain::RedoClick() { History->Stack()->redo(); }

void TfrmMain::UpdateUndoActions() {
  // Joins the command's caption and the step, as in "caption: step", or gives the caption alone
  // when there is no step. Command is dereferenced, so the action's object name must be in the
  // command table.
  const auto text = [](const TListCommand* Command, const QString& Step) {
    const QString caption = UndoText(*Command);
    return Step.isEmpty() ? caption : caption + QStringLiteral(": ") + Step;
  };
  QUndoStack* stack = History->Stack();
  actUndo->setText(text(FindListCommand(actUndo->objectName()), stack->canUndo() ? stack->undoText() : QString()));
  actUndo->setEnabled(stack->canUndo());
  actRedo->setText(text(FindListCommand(actRedo->objectName()), stack->canRedo() ? stack->redoText() : QString()));
  actRedo->setEnabled(stack->canRedo());
}

void TfrmMain::ReloadClick() { ReloadFiles({}); }

void TfrmMain::ReloadFiles(const std::vector<std::string>& Files) {
  TReloadResult reloaded = ReloadPictures(*ItemList, Files);
  std::vector<std::pair<int, std::unique_ptr<TItemBaseObject>>> old;
  // SwapRow puts the new item in and returns the old one. An exchange does not shift any rows, so
  // the row numbers in the result stay valid throughout the loop.
  for (TReloadedRow& row : reloaded.Rows) old.emplace_back(row.Row, ItemList->SwapRow(row.Row, std::move(row.Item)));
  // All exchanged rows go to the history in one call; when no row was reloaded, no step is
  // recorded.
  if (!old.empty()) History->Swapped(StepText(&TfrmMain::ReloadClick), std::move(old));
  Status(ReloadStatus(reloaded));
  // The selected row's picture, as it is now.
  if (ListBox->ItemIndex() >= 0 && !reloaded.Rows.empty()) ItemList->SelectItem(ListBox->ItemIndex(), true);
}

// Collects the file of each picture row; rows of another kind fail the cast and are skipped.
// Several rows may name the same file, as Watch removes duplicates.
void TfrmMain::FollowPictures() {
  QStringList files;
  for (int i = 0; i < ListBox->Count(); ++i)
    if (auto* picture = dynamic_cast<TBmpItemObject*>(ListBox->Object(i)))
      files << QString::fromStdString(picture->GetFileName());
  Watcher->Watch(files);
}

// Reloads only the files reported by the watcher. It goes through ReloadFiles, so a change on disk
// becomes an undo step just like a reload by hand.
void TfrmMain::PicturesChanged(const QStringList& Files) {
  std::vector<std::string> files;
  for (const QString& file : Files) files.push_back(file.toStdString());
  ReloadFiles(files);
}

void TfrmMain::ShowPaletteWindow() {
  if (!frmPalette) {
    // Made on first use and then reused. It holds references to the item list and the count box,
    // which is why FormDestroy deletes it before the list.
    frmPalette = new TfrmPalette(*ItemList, *edNumAnimColors, this);
    connect(frmPalette, &TfrmPalette::FitColoursRequested, this, &TfrmMain::FitColoursClick);
  }
  frmPalette->show();
  frmPalette->raise();
  frmPalette->activateWindow();
}

// Opens the menu from the keyboard just below the selected row, or at the list's top-left corner
// when no row is selected.
void TfrmMain::ListMenuKey() {
  const int row = ListBox->ItemIndex();
  QListWidgetItem* item = row >= 0 ? ListBox->item(row) : nullptr;
  const QRect at = item ? ListBox->visualItemRect(item) : QRect();
  ListBox->setFocus();
  ListBoxContextPopup(item ? at.bottomLeft() : QPoint(0, 0));
}

// At is in the coordinates of the list's viewport, as Qt sends it for a scroll area and as
// ListMenuKey computes it.
void TfrmMain::ListBoxContextPopup(const QPoint& At) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ListMenu"));
  // Filled anew each time. The menu goes at the end of this function, while its actions belong to
  // the window and stay.
  BuildListMenu(menu);
  menu.exec(ListBox->viewport()->mapToGlobal(At));
}
