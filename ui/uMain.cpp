#include "ui/uMain.h"

#include <QFile>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>

#include "toolkit/Fonts.h"
#include "toolkit/Glyphs.h"
#include "ui/uPalette.h"

TfrmMain* frmMain = nullptr;
TItemListObject* ItemList = nullptr;

namespace {

const char* const kCaption = "起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver1.10";
const char* const kBmpFilter = "ビットマップ(*.BMP)";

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

QFileDialog* BmpFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setAcceptMode(mode);
  // One file at a time; a name that does not exist may be typed.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QString::fromUtf8(kBmpFilter));
  return dialog;
}

// The chosen file as the platform's file name, or empty when cancelled.
std::string RunFileDialog(QFileDialog* dialog) {
  if (dialog->exec() != QDialog::Accepted) return std::string();
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return std::string();
  return QFile::encodeName(chosen.first()).toStdString();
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

  OpenDialog = BmpFileDialog(this, "OpenDialog", QFileDialog::AcceptOpen);
  SaveDialog = BmpFileDialog(this, "SaveDialog", QFileDialog::AcceptSave);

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

  // The list commands, and the palette window, from the list box's context menu.
  ListMenu = new QMenu(this);
  ListMenu->setObjectName(QStringLiteral("ListMenu"));
  const std::pair<const char*, void (TfrmMain::*)()> commands[] = {
      {"開く...", &TfrmMain::btnOpenClick},          {"区切り挿入", &TfrmMain::btnInsertClick},
      {"アイテム上へ", &TfrmMain::btnUpClick},       {"アイテム下へ", &TfrmMain::btnDownClick},
      {"アイテム削除", &TfrmMain::btnRemoveClick},   {"アイテム設定", &TfrmMain::btnPropertyClick}};
  for (const auto& [caption, handler] : commands)
    connect(ListMenu->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, handler);
  ListMenu->addSeparator();
  QAction* palette = ListMenu->addAction(QString::fromUtf8("パレットとアニメーション"));
  palette->setObjectName(QStringLiteral("mnuPalette"));
  palette->setShortcut(Qt::Key_F5);
  palette->setShortcutVisibleInContextMenu(true);
  connect(palette, &QAction::triggered, this, &TfrmMain::ShowPaletteWindow);
  addAction(palette);  // F5 anywhere in the window
  ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox, &QWidget::customContextMenuRequested, this, &TfrmMain::ListBoxContextPopup);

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
  if (FShown) return;
  FShown = true;
  // The outer size includes the window frame where the platform draws one.
  const QSize frame = frameGeometry().size() - geometry().size();
  if (!frame.isEmpty()) resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
  ListBox->setFocus();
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
  const std::string fileName = RunFileDialog(OpenDialog);
  if (fileName.empty()) return;
  ShowAdded(ItemList->AddPicture(fileName));
}

void TfrmMain::btnSaveAsClick() {
  const std::string fileName = RunFileDialog(SaveDialog);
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

void TfrmMain::ListBoxDblClick() { ItemList->EditItem(); }

void TfrmMain::ListBoxClick() { ItemList->ShowSelected(); }

void TfrmMain::btnPlayClick() { ItemList->Preview(); }

void TfrmMain::DropAcceptDropped(TComponent*) {
  const int count = DropAccept->Count();
  for (int index = 0; index < count; ++index) ShowAdded(ItemList->AddPicture(DropAccept->Files()[index]));
}

void TfrmMain::ShowPaletteWindow() {
  if (!frmPalette) frmPalette = new TfrmPalette(*ItemList, *edNumAnimColors, this);
  frmPalette->show();
  frmPalette->raise();
  frmPalette->activateWindow();
}

void TfrmMain::ListBoxContextPopup(const QPoint& Pos) { ListMenu->exec(ListBox->viewport()->mapToGlobal(Pos)); }

void TfrmMain::ShowAdded(const TAddResult& Result) {
  Status(Result.Status);
  if (Result.PreviewError) std::rethrow_exception(Result.PreviewError);
}
