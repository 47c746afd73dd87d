// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uMain.h"

#include <QMenu>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <stdexcept>

#include "itemlist/ListBuilder.h"
#include "toolkit/Fonts.h"
#include "toolkit/Glyphs.h"
#include "ui/uPalette.h"
#include "ui/uReduceDlg.h"

TfrmMain* frmMain = nullptr;
TItemListObject* ItemList = nullptr;

namespace {

const char* const kCaption = "起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver1.10";
const char* const kBmpFilter = "ビットマップ(*.BMP)";
const char* const kListFilter = "リストファイル (*.txt);;すべてのファイル (*)";
const char* const kListSuffix = "txt";  // added to a list name typed without one

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height) {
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

QFrame* LoweredPanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  return panel;
}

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
  if (Slot) return Slot;
  Slot = new TFileDialog(parent, QString::fromLatin1(name), mode, QString::fromUtf8(filter));
  if (suffix) Slot->setDefaultSuffix(QString::fromLatin1(suffix));
  return Slot;
}

// Raises the errors of the preview image gathered during one command, in one box:
// the error itself when there is one, else their messages one to a line.
void RaiseOnce(const std::vector<std::exception_ptr>& Errors) {
  if (Errors.empty()) return;
  if (Errors.size() == 1) std::rethrow_exception(Errors.front());
  std::vector<std::string> messages;
  for (const std::exception_ptr& error : Errors) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      if (std::find(messages.begin(), messages.end(), e.what()) == messages.end()) messages.push_back(e.what());
    }
  }
  std::string text;
  for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
  throw std::runtime_error(text);
}

}  // namespace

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

  StatusBar = new QStatusBar(this);
  StatusBar->setFont(ProportionalGothic12WithFallback());  // its texts name files
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(true);

  // The list panel comes first; within the button panel the order is fixed.
  QWidget::setTabOrder(ListBox, btnOpen);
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

  actOpenList = new QAction(QString::fromUtf8("リストを開く(&L)..."), this);
  actOpenList->setObjectName(QStringLiteral("actOpenList"));
  actOpenList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actSaveList = new QAction(QString::fromUtf8("リストを保存(&S)..."), this);
  actSaveList->setObjectName(QStringLiteral("actSaveList"));
  actSaveList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  addAction(actOpenList);
  addAction(actSaveList);
  connect(actOpenList, &QAction::triggered, this, &TfrmMain::OpenListClick);
  connect(actSaveList, &QAction::triggered, this, &TfrmMain::SaveListClick);
  mnuPalette = new QAction(QString::fromUtf8("パレットとアニメーション"), this);
  mnuPalette->setObjectName(QStringLiteral("mnuPalette"));
  mnuPalette->setShortcut(Qt::Key_F5);
  mnuPalette->setShortcutVisibleInContextMenu(true);
  addAction(mnuPalette);  // F5 anywhere in the window
  connect(mnuPalette, &QAction::triggered, this, &TfrmMain::ShowPaletteWindow);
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

  FormCreate();
}

TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = this->width();
  const int above = std::max(0, height() - kStatusBarHeight);
  StatusBar->setGeometry(0, above, width, kStatusBarHeight);
  PanelBtn->setGeometry(std::max(0, width - kPanelBtnWidth), 0, kPanelBtnWidth, above);
  PanelList->setGeometry(0, 0, std::max(0, width - kPanelBtnWidth), above);
  ListBox->setGeometry(kPanelListInset, kPanelListInset, std::max(0, PanelList->width() - 2 * kPanelListInset),
                       std::max(0, PanelList->height() - 2 * kPanelListInset));
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize();
  if (FShown) return;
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

void TfrmMain::FitOuterSize() {
  if (FOuterFitted || !isVisible()) return;
  const QSize frame = frameGeometry().size() - size();
  if (frame == QSize(0, 0)) return;
  FOuterFitted = true;
  resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
}

TFileDialog* TfrmMain::OpenDialog() {
  return MadeOnFirstUse(FOpenDialog, this, "OpenDialog", QFileDialog::AcceptOpen, kBmpFilter);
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

void TfrmMain::FormCreate() {
  ItemList = new TItemListObject(*ListBox, *edNumColors, *edNumAnimColors, *Image, FEditor);
}

void TfrmMain::FormDestroy() {
  delete frmPalette;  // it follows the list, so it goes first
  frmPalette = nullptr;
  delete ItemList;
  ItemList = nullptr;
}

void TfrmMain::btnNewClick() {
  ItemList->NewList();
  Status("新規作成");
}

void TfrmMain::btnOpenClick() {
  const std::string fileName = OpenDialog()->Execute();
  if (fileName.empty()) return;
  OpenFiles({fileName}, false);
}

void TfrmMain::btnSaveAsClick() {
  const std::string fileName = SaveDialog()->Execute();
  if (fileName.empty()) return;
  Status(ItemList->SaveAs(BmpSaveName(fileName)));
}

void TfrmMain::btnUpClick() { ItemList->MoveUp(); }

void TfrmMain::btnDownClick() { ItemList->MoveDown(); }

void TfrmMain::btnInsertClick() { Status(ItemList->InsertGap()); }

void TfrmMain::btnRemoveClick() { ItemList->RemoveItem(); }

void TfrmMain::btnPropertyClick() {
  if (ListBox->ItemIndex() >= 0) ItemList->EditItem();
}

// Sets the selected picture's colour limit and loads it again with it.
void TfrmMain::ReduceClick() {
  auto* picture = dynamic_cast<TBmpItemObject*>(ListBox->Object(ListBox->ItemIndex()));
  if (!picture) return;
  TfrmReduceDlg dialog(this);
  dialog.Show(picture->Bmp->Settings());
  if (dialog.exec() != QDialog::Accepted) return;
  const std::optional<int32_t> limit = dialog.TypedLimit();
  if (!limit) {
    Status("Error!!色数は " + std::to_string(kMinColorLimit) + " から " + std::to_string(kMaxColorLimit) +
           " までです");
    return;
  }
  const std::string failure = ItemList->ReduceItem(*limit, dialog.chkDither->isChecked());
  if (!failure.empty()) Status(failure);
}

void TfrmMain::ListBoxDblClick() { ItemList->EditItem(); }

void TfrmMain::ListBoxClick() { ItemList->ShowSelected(); }

void TfrmMain::btnPlayClick() { ItemList->Preview(); }

void TfrmMain::DropAcceptDropped(TComponent*) {
  const int count = DropAccept->Count();
  OpenFiles(std::vector<std::string>(DropAccept->Files().begin(), DropAccept->Files().begin() + count), false);
}

void TfrmMain::OpenFiles(const std::vector<std::string>& Files, bool Lists) {
  std::vector<std::exception_ptr> previewErrors;
  for (const std::string& file : Files) {
    std::exception_ptr previewError;
    if (Lists && !IsBmpName(file)) {
      TListFileResult opened = OpenListFile(*ItemList, file);
      Status(opened.Status);
      previewError = opened.PreviewError;
    } else {
      TAddResult added = ItemList->AddPicture(file);
      Status(added.Status);
      previewError = added.PreviewError;
    }
    if (previewError) previewErrors.push_back(previewError);
  }
  RaiseOnce(previewErrors);
}

void TfrmMain::OpenListClick() {
  const std::string fileName = OpenListDialog()->Execute();
  if (!fileName.empty()) OpenFiles({fileName}, true);
}

void TfrmMain::SaveListClick() {
  const std::string fileName = SaveListDialog()->Execute();
  if (!fileName.empty()) Status(SaveListFile(*ItemList, fileName).Status);
}

void TfrmMain::BuildListMenu(QMenu& Menu) {
  Menu.addAction(QString::fromUtf8("新規(&N)"), this, &TfrmMain::btnNewClick);
  Menu.addAction(QString::fromUtf8("画像を開く(&O)..."), this, &TfrmMain::btnOpenClick);
  Menu.addAction(QString::fromUtf8("BMPに保存(&A)..."), this, &TfrmMain::btnSaveAsClick);
  Menu.addSeparator();
  Menu.addAction(QString::fromUtf8("アイテム上へ(&U)"), this, &TfrmMain::btnUpClick);
  Menu.addAction(QString::fromUtf8("アイテム下へ(&D)"), this, &TfrmMain::btnDownClick);
  Menu.addAction(QString::fromUtf8("区切り挿入(&I)"), this, &TfrmMain::btnInsertClick);
  Menu.addAction(QString::fromUtf8("アイテム削除(&R)"), this, &TfrmMain::btnRemoveClick);
  Menu.addAction(QString::fromUtf8("アイテム設定(&P)"), this, &TfrmMain::btnPropertyClick);
  Menu.addAction(QString::fromUtf8("色数を減らす(&C)…"), this, &TfrmMain::ReduceClick);
  Menu.addSeparator();
  Menu.addAction(actOpenList);
  Menu.addAction(actSaveList);
  Menu.addSeparator();
  Menu.addAction(mnuPalette);
}

void TfrmMain::ShowPaletteWindow() {
  if (!frmPalette) frmPalette = new TfrmPalette(*ItemList, *edNumAnimColors, this);
  frmPalette->show();
  frmPalette->raise();
  frmPalette->activateWindow();
}

void TfrmMain::ListBoxContextPopup(const QPoint& At) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ListMenu"));
  BuildListMenu(menu);
  menu.exec(ListBox->viewport()->mapToGlobal(At));
}
