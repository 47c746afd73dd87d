// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/uPalette.h"

#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "itemlist/OutputCheck.h"
#include "platform/fileext.h"
#include "toolkit/FileName.h"
#include "toolkit/Fonts.h"
#include "toolkit/Glyphs.h"

// Builds a window that shows a list composed into one indexed picture, with a map of its palette,
// a legend of the rows, the warnings and the exports. Recompose turns the list into FView and
// caches the composite and its frames as images; the legend, the count, the warnings and the
// picture are then drawn from that. Playback keeps its state in FStarted, FPlaying, FFramePos and
// FCycleStep: the handlers change these and then call ShowCurrent, which puts them on screen.
// Hovering highlights palette entries in the views and describes them in labelInfo. An export asks
// for a name, builds its files from FView and passes them to Export. FView must be filled before
// anything is drawn, so the constructor composes once at its end.
TfrmPalette* frmPalette = nullptr;

namespace {

const char* const kCaption = "パレットとアニメーション";
const char* const kHint = "パレットの地図や画像の上にポインタを置くと、番号と色とその番号を使う行を表示します。";
const char* const kTiming = "※ 再生の間隔はおおよそのもので、実機のタイミングとは一致しません。";
const char* const kBadOrder = "コマの順番は 1, 2, 4, 8 の数字を並べて書きます (例: 1, 2, 4, 8)。";
const char* const kNoPicture = "画像の行がないので書き出せません。";
const char* const kPngFilter = "PNG 画像 (*.png)";
const char* const kGplFilter = "GIMP パレット (*.gpl)";
const char* const kPngTitle = "合成した画像を PNG で書き出す";
const char* const kFramesTitle = "4コマを PNG で書き出す";
const char* const kMapTitle = "パレットの地図を PNG で書き出す";
const char* const kGplTitle = "パレットを GIMP パレットで書き出す";
// Both captions carry the same mnemonic, so the same key goes on toggling when SetPlaying swaps
// the text.
const char* const kPlayCaption = "再生(&P)";
const char* const kPauseCaption = "一時停止(&P)";

// The literals above and the strings of the list code are UTF-8; both overloads decode them for
// Qt.
QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }
QString U(const std::string& Utf8) { return QString::fromStdString(Utf8); }

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QSpinBox* IntervalBox(const char* name, int value) {
  auto* box = Named(new QSpinBox, name);
  // The range comes before the value: a new spin box allows 0 to 99, and a larger value set first
  // would be cut to 99.
  box->setRange(TfrmPalette::kMinInterval, TfrmPalette::kMaxInterval);
  box->setSingleStep(10);
  box->setSuffix(QStringLiteral(" ms"));
  box->setValue(value);
  return box;
}

// The timer is returned stopped; SetPlaying starts and stops it. A precise timer is asked for
// because Qt's default kind may shift its ticks by some percent to save wake-ups.
QTimer* PlayTimer(QObject* parent, const char* name, int interval) {
  auto* timer = Named(new QTimer(parent), name);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(interval);
  return timer;
}

// Gives the colour as "#RRGGBB" in capitals: red 255, green 128, blue 0 becomes "#FF8000".
QString ColorName(uint32_t Color) { return QColor(ColorValueRgb(Color)).name(QColor::HexRgb).toUpper(); }

// A small square of the row's hue for the legend; the free-entry row's with a ring.
QIcon HueSwatch(const QColor& Hue, bool Free) {
  QPixmap swatch(12, 12);
  swatch.fill(Hue);
  if (Free) {
    // The painter lives in this block alone, so painting has ended before the icon takes the
    // pixmap.
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawEllipse(QPoint(6, 6), 3, 3);
  }
  return QIcon(swatch);
}

// "ビット 4: 左下": the frame's bit and where its pixel lies in every 2 x 2 cell on screen.
QString FrameName(int32_t Bit) {
  // The place of the frame's pixel (0, 0) in the composite gives its place in the cell: an even X
  // is the left column, an even Y the upper row. (0, 1) therefore reads "左下".
  const TPoint at = FramePixelOnScreen(Bit, 0, 0);
  return U("ビット %1: %2%3").arg(Bit).arg(at.X % 2 == 0 ? U("左") : U("右"), at.Y % 2 == 0 ? U("上") : U("下"));
}

// A pane of the window: its layout on a page that scrolls when the pane is narrower
// or lower than the page needs.
QScrollArea* ScrollingPane(QLayout* Layout) {
  // Ownership passes along: the page takes the layout and the widgets in it, and the scroll area
  // takes the page. FitIntoScreen later reaches the page through the pane to ask for its size.
  auto* page = new QWidget;
  Layout->setContentsMargins(0, 0, 0, 0);
  page->setLayout(Layout);
  auto* pane = new QScrollArea;
  pane->setFrameShape(QFrame::NoFrame);
  // Lets the page grow with the pane, so the stretches in its layout take effect; below the page's
  // minimum size the scroll bars appear.
  pane->setWidgetResizable(true);
  pane->setWidget(page);
  pane->setFocusPolicy(Qt::NoFocus);  // the controls on it take the focus, not the pane
  return pane;
}

}  // namespace

// AnimCount is used for its change signal alone; the count itself is read through the list's
// NumAnimColorsEdit, so both have to be the same box. The list must outlive this window, because
// the destructor still writes to it.
TfrmPalette::TfrmPalette(TItemListObject& List, TEdit& AnimCount, QWidget* parent)
    : QWidget(parent, Qt::Window), FList(List) {
  setObjectName(QStringLiteral("frmPalette"));
  setWindowTitle(U(kCaption));
  setWindowIcon(ProgramIcon());
  setFont(ProportionalGothic12WithFallback());  // it names the pictures' files
  setAcceptDrops(false);

  // Left: the picture and what the pointer is over.
  ImageView = Named(new TIndexedView, "ImageView");
  // The size stays the same whether the composite or an enlarged frame is shown, so switching
  // between them does not move the layout.
  ImageView->setFixedSize(kBmpWidth, kBmpHeight);
  ImageView->setAccessibleName(U("合成した画像"));
  labelInfo = Named(new QLabel(U(kHint)), "labelInfo");
  labelInfo->setWordWrap(true);
  labelInfo->setFixedWidth(kBmpWidth);
  // Room for three lines whatever the text, so that the layout does not jump as the pointer moves
  // and the description gets longer or shorter.
  labelInfo->setFixedHeight(3 * QFontMetrics(font()).lineSpacing());
  labelInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* left = new QVBoxLayout;
  left->addWidget(ImageView);
  left->addWidget(labelInfo);
  left->addStretch();

  // Middle: the map, its key and the play controls.
  PaletteMap = Named(new TPaletteMap, "PaletteMap");
  PaletteMap->setAccessibleName(U("パレットの地図"));
  labelKey = Named(new QLabel, "labelKey");
  // ShowAnimCount writes exactly three lines here, one each for the free entries, the start of the
  // animation and the overlaps.
  labelKey->setFixedSize(TPaletteMap::kSide, 3 * QFontMetrics(font()).lineSpacing());

  chkFrames = Named(new QCheckBox(U("4コマ(&F)")), "chkFrames");
  chkFrames->setToolTip(U("合成した画像の代わりに、2 × 2 の各画素を 1 コマずつ 2 倍の大きさで順に表示します"));
  // This text is not parsed, since textChanged is connected further down. FOrder has to start out
  // with the same order, or the box and the playback would differ until the first edit.
  edFrameOrder = Named(new QLineEdit(QStringLiteral("1, 2, 4, 8")), "edFrameOrder");
  edFrameOrder->setToolTip(U(kBadOrder));
  edFrameOrder->setAccessibleName(U("コマの順番"));
  spFrameInterval = IntervalBox("spFrameInterval", kDefaultFrameInterval);
  spFrameInterval->setAccessibleName(U("コマの間隔"));
  chkCycle = Named(new QCheckBox(U("パレット回転(&C)")), "chkCycle");
  chkCycle->setToolTip(U("パレットの上から ｱﾆﾒｰｼｮﾝ色数 の色を 1 つずつずらして回します"));
  cbCycleDirection = Named(new QComboBox, "cbCycleDirection");
  // The position of the two entries matters: CycleDirection reads index 0 as +1 and the other as
  // -1.
  cbCycleDirection->addItem(U("上へ回す"));
  cbCycleDirection->addItem(U("下へ回す"));
  cbCycleDirection->setItemData(0, U("色を番号が増える向きにずらします"), Qt::ToolTipRole);
  cbCycleDirection->setItemData(1, U("色を番号が減る向きにずらします"), Qt::ToolTipRole);
  cbCycleDirection->setAccessibleName(U("回転の向き"));
  spCycleInterval = IntervalBox("spCycleInterval", kDefaultCycleInterval);
  spCycleInterval->setAccessibleName(U("回転の間隔"));
  btnPlay = Named(new QPushButton(U(kPlayCaption)), "btnPlay");
  btnStep = Named(new QPushButton(U("1 ステップ(&T)")), "btnStep");
  btnStop = Named(new QPushButton(U("停止(&S)")), "btnStop");
  labelPosition = Named(new QLabel, "labelPosition");
  // Its text changes with every step: a fixed size spares the window a new layout.
  labelPosition->setFixedSize(TPaletteMap::kSide - 24, QFontMetrics(font()).lineSpacing());
  labelTiming = Named(new QLabel(U(kTiming)), "labelTiming");
  labelTiming->setWordWrap(true);
  // A wrapped label does not tell the window how tall it gets: give it its lines.
  labelTiming->setMinimumHeight(2 * QFontMetrics(font()).lineSpacing());

  auto* play = Named(new QGroupBox(U("再生")), "groupPlay");
  auto* grid = new QGridLayout(play);
  grid->addWidget(chkFrames, 0, 0);
  grid->addWidget(edFrameOrder, 0, 1);
  grid->addWidget(spFrameInterval, 0, 2);
  grid->addWidget(chkCycle, 1, 0);
  grid->addWidget(cbCycleDirection, 1, 1);
  grid->addWidget(spCycleInterval, 1, 2);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnPlay);
  buttons->addWidget(btnStep);
  buttons->addWidget(btnStop);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->addWidget(labelPosition, 3, 0, 1, 3);
  grid->addWidget(labelTiming, 4, 0, 1, 3);
  play->setFixedWidth(TPaletteMap::kSide);

  auto* middle = new QVBoxLayout;
  middle->addWidget(PaletteMap);
  middle->addWidget(labelKey);
  middle->addWidget(play);
  middle->addStretch();

  // Right: the legend of the rows, the warnings and the exports.
  ListLegend = Named(new QTreeWidget, "ListLegend");
  ListLegend->setColumnCount(3);
  ListLegend->setHeaderLabels({U("範囲"), U("行"), U("減色")});
  ListLegend->setRootIsDecorated(false);
  ListLegend->setSelectionMode(QAbstractItemView::NoSelection);
  ListLegend->setFocusPolicy(Qt::NoFocus);
  // Without mouse tracking the tree sends itemEntered only while a mouse button is held down.
  ListLegend->setMouseTracking(true);
  // The tree has no signal for the pointer leaving the rows. The Leave event goes to the viewport
  // and not to the tree itself, so the filter sits there; eventFilter then clears the highlight.
  ListLegend->viewport()->installEventFilter(this);
  ListLegend->setAccessibleName(U("行とパレットの範囲"));
  labelWarnings = Named(new QLabel, "labelWarnings");
  labelWarnings->setWordWrap(true);
  // ShowWarnings joins its lines with <br>, which needs rich text; for the same reason it has to
  // escape the warning texts.
  labelWarnings->setTextFormat(Qt::RichText);
  labelWarnings->setMargin(6);
  // A label does not paint its background by default; without this the green or yellow that
  // ShowWarnings puts in the palette would not show.
  labelWarnings->setAutoFillBackground(true);
  btnFitColours = Named(new QPushButton(U("色数を合わせる(&A)…")), "btnFitColours");
  btnFitColours->setToolTip(U("静止画の行の色数を、いまの色数に比べて減らし、リストを 256 色に収めます"));
  btnExportPng = Named(new QPushButton(U("PNG で書き出す(&E)…")), "btnExportPng");
  btnExportFrames = Named(new QPushButton(U("4コマを PNG で(&R)…")), "btnExportFrames");
  btnExportMap = Named(new QPushButton(U("地図を PNG で(&M)…")), "btnExportMap");
  btnExportGpl = Named(new QPushButton(U("GIMP パレット(&G)…")), "btnExportGpl");
  auto* exports = new QGridLayout;
  exports->addWidget(btnExportPng, 0, 0);
  exports->addWidget(btnExportFrames, 0, 1);
  exports->addWidget(btnExportMap, 1, 0);
  exports->addWidget(btnExportGpl, 1, 1);

  auto* right = new QVBoxLayout;
  auto* legendCaption = new QLabel(U("行とパレットの範囲 (上の行ほど手前に描かれます)"));
  legendCaption->setWordWrap(true);
  right->addWidget(legendCaption);
  right->addWidget(ListLegend, 1);
  right->addWidget(labelWarnings);
  right->addWidget(btnFitColours, 0, Qt::AlignLeft);
  right->addLayout(exports);

  // The three panes share the width; each scrolls when it is given less than it needs.
  Panes = Named(new QSplitter(Qt::Horizontal), "Panes");
  // A pane can be made narrow but not dragged shut, so none of the three disappears.
  Panes->setChildrenCollapsible(false);
  for (QLayout* pane : {static_cast<QLayout*>(left), static_cast<QLayout*>(middle), static_cast<QLayout*>(right)})
    Panes->addWidget(ScrollingPane(pane));
  // A window made smaller takes the room from the picture and the legend; the map keeps its own.
  Panes->setStretchFactor(0, 1);
  // The order of the panes is fixed by the loop above: 0 the picture, 1 the map, 2 the legend. The
  // stretch factors here and the widths in FitIntoScreen go by these numbers.
  Panes->setStretchFactor(1, 0);
  Panes->setStretchFactor(2, 1);
  StatusBar = Named(new TStatusBar, "StatusBar");
  StatusBar->setSizeGripEnabled(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 0);
  outer->addWidget(Panes, 1);
  outer->addWidget(StatusBar);

  FrameTimer = PlayTimer(this, "FrameTimer", kDefaultFrameInterval);
  CycleTimer = PlayTimer(this, "CycleTimer", kDefaultCycleInterval);

  actClose = new QAction(this);
  actClose->setObjectName(QStringLiteral("actClose"));
  actClose->setShortcut(Qt::Key_Escape);
  // The shortcut works only once the action belongs to the window. A plain QWidget, unlike a
  // QDialog, does not close on Escape by itself.
  addAction(actClose);
  connect(actClose, &QAction::triggered, this, &QWidget::close);

  connect(btnPlay, &QPushButton::clicked, this, &TfrmPalette::btnPlayClick);
  connect(btnStep, &QPushButton::clicked, this, &TfrmPalette::btnStepClick);
  connect(btnStop, &QPushButton::clicked, this, &TfrmPalette::btnStopClick);
  // clicked reports the user's own clicks only; code that calls setChecked has to call
  // AnimationsChanged itself.
  connect(chkFrames, &QCheckBox::clicked, this, &TfrmPalette::chkFramesClick);
  connect(chkCycle, &QCheckBox::clicked, this, &TfrmPalette::chkCycleClick);
  connect(edFrameOrder, &QLineEdit::textChanged, this, &TfrmPalette::edFrameOrderChange);
  // The new interval goes straight to the timer. A running timer goes on with it from now, a
  // stopped one stays stopped, and the place in the animation is kept.
  connect(spFrameInterval, &QSpinBox::valueChanged, FrameTimer, qOverload<int>(&QTimer::setInterval));
  connect(spCycleInterval, &QSpinBox::valueChanged, CycleTimer, qOverload<int>(&QTimer::setInterval));
  connect(FrameTimer, &QTimer::timeout, this, &TfrmPalette::FrameTimerTimer);
  connect(CycleTimer, &QTimer::timeout, this, &TfrmPalette::CycleTimerTimer);
  connect(PaletteMap, &TPaletteMap::EntryHovered, this, &TfrmPalette::PaletteMapHover);
  connect(ImageView, &TIndexedView::PixelHovered, this, &TfrmPalette::ImageViewHover);
  connect(ListLegend, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item, int) { ListLegendHover(item); });
  connect(btnFitColours, &QPushButton::clicked, this, &TfrmPalette::FitColoursRequested);
  connect(btnExportPng, &QPushButton::clicked, this, &TfrmPalette::btnExportPngClick);
  connect(btnExportFrames, &QPushButton::clicked, this, &TfrmPalette::btnExportFramesClick);
  connect(btnExportGpl, &QPushButton::clicked, this, &TfrmPalette::btnExportGplClick);
  connect(btnExportMap, &QPushButton::clicked, this, &TfrmPalette::btnExportMapClick);
  connect(&AnimCount, &QLineEdit::textChanged, this, &TfrmPalette::AnimCountChange);
  // There is one OnChanged, so this replaces a callback set before. The lambda holds this window's
  // pointer, which is why the destructor has to take it back.
  FList.OnChanged = [this] { ListChanged(); };
  chkFrames->setFocus();  // the map announces entries only once the user goes there

  // Fills FView.Composite, which ShowCurrent and the exports dereference without a check, before
  // an event can reach a handler.
  Recompose();
  UpdateControls();
}

// After this a change of the list no longer calls into the window that is going away.
TfrmPalette::~TfrmPalette() { FList.OnChanged = nullptr; }

// ---------------------------------------------------------------- following the list

void TfrmPalette::ListChanged() {
  // A hidden window catches up when it is shown again.
  if (!isVisible()) {
    // Several changes while hidden cost one Recompose, done by showEvent.
    FStale = true;
    return;
  }
  Recompose();
}

void TfrmPalette::AnimCountChange() {
  // While the view is stale its rows no longer match the list, so warnings made from it would be
  // wrong. Nothing is lost by waiting, as Recompose reads the count again.
  if (!FStale) ShowAnimCount();
}

void TfrmPalette::showEvent(QShowEvent* event) {
  // Done for the first showing only, so a size and place the user chose later are kept.
  if (!FFitted) FitIntoScreen();
  QWidget::showEvent(event);
  if (FStale) Recompose();
}

void TfrmPalette::FitIntoScreen() {
  FFitted = true;
  QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  // Half the margin on each side leaves kScreenMargin free in each direction, as room for the
  // window frame.
  const QRect available = screen->availableGeometry().adjusted(kScreenMargin / 2, kScreenMargin / 2,
                                                               -kScreenMargin / 2, -kScreenMargin / 2);
  // What each pane's page asks for, and the legend its row texts.
  QList<int> widths;
  int height = 0;
  for (int i = 0; i < Panes->count(); ++i) {
    const QSize page = static_cast<QScrollArea*>(Panes->widget(i))->widget()->sizeHint();
    // The tree's size hint does not follow the length of its row texts, so the legend's pane asks
    // for at least kLegendWidth.
    widths << (i == 2 ? std::max(page.width(), kLegendWidth) : page.width());
    height = std::max(height, page.height());
  }
  const QMargins margins = layout()->contentsMargins();
  // Three panes have two handles between them, hence the count less one.
  int width = margins.left() + margins.right() + (Panes->count() - 1) * Panes->handleWidth();
  for (int pane : widths) width += pane;
  height += margins.top() + margins.bottom() + layout()->spacing() + StatusBar->sizeHint().height();
  const QSize size = QSize(width, height).boundedTo(available.size());
  resize(size);
  // Short of room, the map stays whole, the legend keeps up to three tenths of the
  // room and the picture the rest; each scrolls.
  const int room = size.width() - (width - widths[0] - widths[1] - widths[2]);
  if (room < widths[0] + widths[1] + widths[2]) {
    // Example: the panes want 640, 300 and 400 and the room is 1000. The legend gets the larger of
    // min(400, 300) and 1000 - 640 - 300 = 60, so 300, and the picture 1000 - 300 - 300 = 400. The
    // second term matters when picture and map are small: with 200, 200 and 600 in a room of 900
    // the legend gets 500 instead of 270, and no room is left over.
    widths[2] = std::max(std::min(widths[2], room * 3 / 10), room - widths[0] - widths[1]);
    // With less room than map and legend need the difference is negative; the picture's width then
    // stops at 0.
    widths[0] = std::max(0, room - widths[1] - widths[2]);
  }
  Panes->setSizes(widths);
  // Over the main window when it fits there, else as near as the area allows.
  QPoint at = parentWidget() ? parentWidget()->geometry().topLeft() + QPoint(kScreenMargin, kScreenMargin)
                             : available.topLeft();
  // QRect::right() is the last pixel inside, hence the + 1: an area from 0 to 999 and a window 800
  // wide give 200 as the largest x. std::clamp needs its lower limit not above the upper one,
  // which holds because the size was bounded by the area.
  at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - size.width()));
  at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - size.height()));
  move(at);
}

void TfrmPalette::hideEvent(QHideEvent* event) {
  // No timer runs for a hidden window. This pauses and does not stop: the frame and the rotation
  // are still there when the window is shown again.
  SetPlaying(false);
  QWidget::hideEvent(event);
}

// Takes the list as it is now and renews everything derived from it. FStarted, FPlaying, FFramePos
// and FCycleStep are left alone, so a change of the list during playback does not start the
// animation again.
void TfrmPalette::Recompose() {
  FView = ComposeView(FList);
  FStale = false;
  const T256BmpObject& composite = *FView.Composite;
  FComposite = PictureImage(composite);
  for (size_t k = 0; k < kFrameBits.size(); ++k) {
    const TFrame frame = ExtractFrame(composite, kFrameBits[k]);
    // The lambda hands out the start of row y in the frame's pixels, which lie row after row,
    // kFrameWidth to a row.
    FFrames[k] = IndexedImage(kFrameWidth, kFrameHeight, [&frame](int y) { return frame.data() + y * kFrameWidth; });
  }
  // Neither -1, the composite, nor the number of a frame: ShowCurrent then finds a difference and
  // passes on the new image even when the same picture is due again.
  FShownPicture = -2;
  PaletteMap->SetLayout(FView.Layout);
  ShowLegend();
  // Also brings the warnings and the picture up to date, through ShowWarnings and ShowCurrent. It
  // needs the new FView and the reset of FShownPicture above.
  ShowAnimCount();
  UpdateControls();
}

// Reads the count as typed and carries it to the map, the key, the warnings and the shown colours.
// It works on the FView there is, so typing a count does not compose the list again.
void TfrmPalette::ShowAnimCount() {
  FAnimCount = ReadTypedAnimCount(FList.NumAnimColorsEdit.GetText());
  const int first = FirstAnimIndex(FAnimCount.Cycled());
  PaletteMap->SetFirstAnim(first);
  QString start;
  // Text that is no number is told apart from a count of 0, though no colour turns in either case.
  // A first index of kPaletteEntries or above lies past the palette and means that no entry is
  // animated.
  if (!FAnimCount.Integer)
    start = U("ｱﾆﾒｰｼｮﾝ色数「%1」は数ではないので、回す色はありません").arg(U(FAnimCount.Text));
  else if (first < kPaletteEntries)
    start = U("白い三角と縦線: ｱﾆﾒｰｼｮﾝの始まり (%1 番から上)").arg(first);
  else
    start = U("ｱﾆﾒｰｼｮﾝ色数が 0 なので、回す色はありません");
  labelKey->setText(U("○: 空き色の番号\n") + start + U("\n斜線と数字: 重なり (その番号を範囲に持つ行の数)"));
  ShowWarnings();
  ShowCurrent();
}

void TfrmPalette::ShowLegend() {
  ListLegend->clear();
  for (size_t i = 0; i < FView.Rows.size(); ++i) {
    const TRowView& row = FView.Rows[i];
    auto* item = new QTreeWidgetItem(ListLegend, {U(row.Range), U(row.Text), U(row.Reduction)});
    item->setIcon(0, HueSwatch(RangeHue(FView.Layout, static_cast<int>(i)), row.Free));
    item->setFont(1, FixedGothic12());
    // The index into FView.Rows, by which ListLegendHover finds the row again. It holds as long as
    // the legend is rebuilt whenever FView is, as Recompose does.
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    item->setToolTip(0, U(row.Label));
    item->setToolTip(1, U(row.Text));
  }
  // Comes after the rows are in, since the widths are taken from their contents.
  for (int column = 0; column < ListLegend->columnCount(); ++column) ListLegend->resizeColumnToContents(column);
}

void TfrmPalette::ShowWarnings() {
  const std::vector<TViewWarning> warnings = ViewWarnings(FView, FAnimCount);
  // Fitting the colours is offered only while the list is over-full; other warnings leave the
  // button hidden.
  btnFitColours->setVisible(std::any_of(warnings.begin(), warnings.end(), [](const TViewWarning& w) {
    return w.Code == TViewWarningCode::OverFull;
  }));
  QPalette colours = labelWarnings->palette();
  if (warnings.empty()) {
    labelWarnings->setText(U("このリストに問題はありません。"));
    colours.setColor(QPalette::Window, QColor(0xE8, 0xF4, 0xE8));
    colours.setColor(QPalette::WindowText, QColor(0x20, 0x50, 0x20));
  } else {
    QStringList lines;
    // Escaped because the label reads rich text: a "<" or "&" in a warning would otherwise be
    // taken as markup.
    for (const TViewWarning& warning : warnings) lines << U("・") + U(ViewWarningText(warning)).toHtmlEscaped();
    labelWarnings->setText(lines.join(QStringLiteral("<br>")));
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF2, 0xCC));
    colours.setColor(QPalette::WindowText, QColor(0x90, 0x10, 0x10));
  }
  labelWarnings->setPalette(colours);
}

// ---------------------------------------------------------------- playback

int32_t TfrmPalette::ShownFrame() const { return FStarted && chkFrames->isChecked() ? FOrder[FFramePos] : 0; }

// The one place that puts the playback state on screen. It changes none of that state, so it can
// be called after any change, also when nothing moved.
void TfrmPalette::ShowCurrent() {
  const int32_t bit = ShownFrame();
  // Stays -1, the composite, when the bit is that of no frame, as with the 0 that ShownFrame gives
  // while stopped or with the frames switched off.
  int picture = -1;
  for (size_t k = 0; k < kFrameBits.size(); ++k)
    if (kFrameBits[k] == bit) picture = static_cast<int>(k);
  // A step of the rotation alone leaves the picture as it is; only the colours below are
  // exchanged.
  if (picture != FShownPicture) {
    FShownPicture = picture;
    if (picture < 0)
      ImageView->SetPicture(FComposite, 1);
    else
      ImageView->SetPicture(FFrames[static_cast<size_t>(picture)], kFrameScale);
  }
  const bool cycling = FStarted && chkCycle->isChecked();
  // Worked out from the composite's own colours and the total number of steps, not from the
  // colours last shown. So a changed count or a new list applies at once, and stopping needs
  // nothing undone.
  FShownColors =
      cycling ? CyclePalette(FView.Composite->Colors, FAnimCount.Cycled(), FCycleStep) : FView.Composite->Colors;
  ImageView->SetColors(FShownColors);
  PaletteMap->SetColors(FShownColors);

  // While playing, the position is not written out: a text laid out 60 times a
  // second would cost more than the picture.
  QString text = U("再生中");
  if (!FPlaying) {
    QStringList position;
    // The position is counted from 1 for the user: in the order 1, 2, 4, 8 an FFramePos of 2 is
    // bit 4 and reads "3 番目".
    position << (bit != 0 ? U("コマ: %1 (%2 番目)").arg(FrameName(bit)).arg(FFramePos + 1) : U("コマ: 合成した画像"));
    if (cycling) position << U("回転: %1 ステップ").arg(FCycleStep);
    text = position.join(QStringLiteral("　"));
  }
  if (labelPosition->text() != text) labelPosition->setText(text);
}

void TfrmPalette::SetPlaying(bool Playing) {
  // Playing needs at least one animation switched on, so switching off the last one also pauses.
  FPlaying = Playing && (chkFrames->isChecked() || chkCycle->isChecked());
  if (FPlaying && chkFrames->isChecked()) {
    // A timer that already runs is not started again, as that would begin its interval anew:
    // switching one animation on or off leaves the beat of the other alone.
    if (!FrameTimer->isActive()) FrameTimer->start();
  } else {
    FrameTimer->stop();
  }
  if (FPlaying && chkCycle->isChecked()) {
    if (!CycleTimer->isActive()) CycleTimer->start();
  } else {
    CycleTimer->stop();
  }
  btnPlay->setText(FPlaying ? U(kPauseCaption) : U(kPlayCaption));
}

void TfrmPalette::UpdateControls() {
  const bool animated = chkFrames->isChecked() || chkCycle->isChecked();
  btnPlay->setEnabled(animated);
  btnStep->setEnabled(animated);
  btnStop->setEnabled(FStarted);
  // Without a loaded picture there is nothing to write: the export buttons are off and their
  // tooltip says why. With one the tooltip is cleared again.
  const bool pictures = FView.Composite && FView.Composite->Loaded;
  for (QPushButton* button : {btnExportPng, btnExportFrames, btnExportMap, btnExportGpl}) {
    button->setEnabled(pictures);
    button->setToolTip(pictures ? QString() : U(kNoPicture));
  }
}

void TfrmPalette::btnPlayClick() {
  // Set when starting and kept when pausing, so a pause holds the frame and the turned colours on
  // screen; only btnStopClick takes it back.
  if (!FPlaying) FStarted = true;
  SetPlaying(!FPlaying);
  UpdateControls();
  ShowCurrent();
}

// One tick of each animation that is on; the first after a stop shows the first frame.
void TfrmPalette::btnStepClick() {
  SetPlaying(false);
  // Remembers whether this is the first step after a stop. With the order 1, 2, 4, 8 the first
  // click then shows bit 1 and the second bit 2. The rotation has no such first showing and goes
  // from step 0 to step 1 on the first click.
  const bool started = FStarted;
  FStarted = true;
  if (started && chkFrames->isChecked()) FFramePos = (FFramePos + 1) % FOrder.size();
  if (chkCycle->isChecked()) StepCycle();
  UpdateControls();
  ShowCurrent();
}

void TfrmPalette::btnStopClick() {
  SetPlaying(false);
  // With this off, ShowCurrent falls back to the composite in its own colours; the two counters go
  // to 0 so that the next start begins at the beginning.
  FStarted = false;
  FFramePos = 0;
  FCycleStep = 0;
  UpdateControls();
  ShowCurrent();
}

int TfrmPalette::CycleDirection() const { return cbCycleDirection->currentIndex() == 0 ? 1 : -1; }

// An animation switched on or off: the timers, the buttons and the picture follow.
void TfrmPalette::AnimationsChanged() {
  // Asks again for the present state so that the timers are matched to the check boxes. While
  // paused, switching an animation on does not start it.
  SetPlaying(FPlaying);
  UpdateControls();
  ShowCurrent();
}

void TfrmPalette::chkFramesClick() { AnimationsChanged(); }

void TfrmPalette::chkCycleClick() { AnimationsChanged(); }

// Runs on each keystroke, so half-typed orders are normal here: they turn the text red and bring
// up the hint, while playback goes on with the last valid order.
void TfrmPalette::edFrameOrderChange() {
  const auto order = ParseFrameOrder(edFrameOrder->text().toStdString());
  QPalette colours = edFrameOrder->palette();
  colours.setColor(QPalette::Text, order ? palette().color(QPalette::Text) : QColor(0xC0, 0, 0));
  edFrameOrder->setPalette(colours);
  if (!order) {
    StatusBar->showMessage(U(kBadOrder));
    return;
  }
  StatusBar->clearMessage();
  FOrder = *order;
  // A shorter order may end before the present position: position 3 with the new order "1, 2"
  // becomes 3 % 2 = 1, which is bit 2. FOrder must hold at least one frame, as its size is the
  // divisor here and in both places that step the frame.
  FFramePos %= FOrder.size();
  ShowCurrent();
}

void TfrmPalette::FrameTimerTimer() {
  // Goes back to 0 after the last frame: with four frames 3 becomes 0.
  FFramePos = (FFramePos + 1) % FOrder.size();
  ShowCurrent();
}

void TfrmPalette::CycleTimerTimer() {
  StepCycle();
  ShowCurrent();
}

// The rotation counts only steps that move colours.
void TfrmPalette::StepCycle() {
  // The step is signed and is not wrapped here: turning down from 0 gives -1, then -2, and a
  // change of direction walks back over the same steps. With no colour to turn it stays put, so
  // the position shown does not count.
  if (FAnimCount.Cycled() > 0) FCycleStep += CycleDirection();
}

// ---------------------------------------------------------------- hovering

void TfrmPalette::Highlight(const TEntrySet& Entries) {
  // Both views get the same set, and an empty one clears them.
  ImageView->SetHighlight(Entries);
  PaletteMap->SetHighlight(Entries);
}

void TfrmPalette::ShowEntryInfo(int Index, const QString& Where) {
  // Takes the colour as shown at this moment, which during a rotation may differ from the
  // composite's own colour at that number. Index must be a valid entry; the callers sort out
  // negative ones first.
  const QString colour = ColorName(FShownColors[static_cast<size_t>(Index)]);
  labelInfo->setText(Where + U("番号 %1　%2　%3").arg(Index).arg(colour, U(FView.OwnerText(Index))));
}

void TfrmPalette::PaletteMapHover(int Index) {
  // A negative index means that the pointer is on no entry: the highlight goes and the hint comes
  // back.
  if (Index < 0) {
    Highlight(TEntrySet());
    labelInfo->setText(U(kHint));
    return;
  }
  TEntrySet entry;
  entry.set(static_cast<size_t>(Index));
  Highlight(entry);
  ShowEntryInfo(Index, QString());
  PaletteMap->setAccessibleDescription(labelInfo->text());  // read out as the entry changes
}

void TfrmPalette::ImageViewHover(QPoint Pixel) {
  // Gives the palette number of the pixel, negative where there is none. Only the map is
  // highlighted for it; unlike PaletteMapHover, this sets nothing on the picture.
  const int index = ImageView->IndexAt(Pixel);
  if (index < 0) {
    PaletteMap->SetHighlight(TEntrySet());
    labelInfo->setText(U(kHint));
    return;
  }
  TEntrySet entry;
  entry.set(static_cast<size_t>(index));
  PaletteMap->SetHighlight(entry);
  const int32_t bit = ShownFrame();
  QString where;
  if (bit != 0) {
    // While a frame is shown, Pixel counts the frame's own pixels; this turns it into the place
    // that pixel has in the composite, which is what the text names.
    const TPoint at = FramePixelOnScreen(bit, Pixel.x(), Pixel.y());
    where = U("コマ %1 の画素 (%2, %3)　").arg(bit).arg(at.X).arg(at.Y);
  } else {
    where = U("画素 (%1, %2)　").arg(Pixel.x()).arg(Pixel.y());
  }
  ShowEntryInfo(index, where);
}

void TfrmPalette::ListLegendHover(QTreeWidgetItem* Item) {
  const int row = Item->data(0, Qt::UserRole).toInt();
  TEntrySet owned;
  // An entry has one owner even where several rows' ranges cover it, so the set, and the count
  // shown from it, can be smaller than the row's range.
  for (int i = 0; i < kPaletteEntries; ++i)
    if (FView.Layout.Slots[static_cast<size_t>(i)].Owner == row) owned.set(static_cast<size_t>(i));
  Highlight(owned);
  const TRowView& shown = FView.Rows[static_cast<size_t>(row)];
  labelInfo->setText(U("%1 行目 %2: %3　(%4 個の番号を持っています)")
                         .arg(row + 1)
                         .arg(U(shown.Label), U(shown.Range))
                         .arg(owned.count()));
}

bool TfrmPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListLegend->viewport() && event->type() == QEvent::Leave) {
    Highlight(TEntrySet());
    labelInfo->setText(U(kHint));
  }
  // The event is only watched and still goes on to the viewport.
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- exports

QString TfrmPalette::ChooseFile(const QString& Title, const QString& Filter, const QString& Suffix,
                                bool ConfirmOverwrite) {
  // Made on the first export, as a file dialog costs more than the rest of the window;
  // the filter, the title and the question before a file is replaced are set for each.
  if (!SaveDialog) SaveDialog = new TFileDialog(this, QStringLiteral("SaveDialog"), QFileDialog::AcceptSave, QString());
  SaveDialog->setWindowTitle(Title);
  SaveDialog->setNameFilter(Filter);
  SaveDialog->setDefaultSuffix(Suffix);
  // The Qt option is worded the other way round, hence the negation. It is set on each call
  // because the dialog is shared and would keep the choice of the last export.
  SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, !ConfirmOverwrite);
  // An empty result stands for a cancelled dialog; the export handlers then return without
  // writing.
  if (SaveDialog->exec() != QDialog::Accepted) return QString();
  const QStringList chosen = SaveDialog->selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

namespace {

// Asks before an export replaces one of the list's own pictures; true to go on.
bool ConfirmReplacingPictures(QWidget* Parent, TItemListObject& List, const std::vector<TExportFile>& Files) {
  // One check takes all the files of the export in turn. Only clashes with a picture of the list
  // matter here; its rows count from 0, the message from 1.
  TOutputCheck check(List);
  QStringList pictures;
  for (const TExportFile& file : Files) {
    const TOutputClash clash = check.Add(file.Path);
    if (clash.Kind == TOutputClash::TKind::Picture)
      pictures << U("%1 (%2 行目の画像)").arg(QtFileName(file.Path)).arg(clash.Row + 1);
  }
  // With no picture among the files the answer is true without a question. Otherwise No is the
  // default button, so pressing Enter by habit replaces nothing.
  return pictures.isEmpty() ||
         QMessageBox::question(Parent, Parent->windowTitle(),
                               U("次のファイルはリストの画像です。置き換えると、その画像はなくなります。置き換えますか？\n") +
                                   pictures.join('\n'),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

void TfrmPalette::Export(const std::vector<TExportFile>& Files) {
  // Comes before the first write, so a No leaves the files and the status bar as they were.
  if (!ConfirmReplacingPictures(this, FList, Files)) return;
  TExportSave save;
  // Commit follows only when Write has succeeded for the whole set. The status text is read after
  // both, so it tells of a failure as well as of success.
  if (save.Write(Files)) save.Commit();
  StatusBar->showMessage(U(save.StatusText()));
}

void TfrmPalette::btnExportPngClick() {
  const QString chosen = ChooseFile(U(kPngTitle), U(kPngFilter), QStringLiteral("png"), true);
  if (chosen.isEmpty()) return;
  // Built from the composite and not from FShownColors, so neither the frame on screen nor the
  // turn of the rotation gets into the file.
  Export({CompositePngExport(*FView.Composite, CoreFileName(chosen))});
}

// The name chosen, without ".png", is the start of the four files' names.
void TfrmPalette::btnExportFramesClick() {
  // The dialog's own question is switched off, since the name chosen is only a start and not the
  // file that gets written. The names really used are checked below.
  const QString chosen = ChooseFile(U(kFramesTitle), U(kPngFilter), QStringLiteral("png"), false);
  if (chosen.isEmpty()) return;
  std::string prefix = CoreFileName(chosen);
  // The dialog's default suffix adds ".png" to a name typed without an extension, so it is taken
  // off here: "pic.png" becomes "pic", and "pic.v2.png" keeps "pic.v2".
  if (SameTextAscii(ExtractFileExt(prefix), ".png")) prefix.resize(prefix.size() - 4);
  // The files are made before the question, as their paths come out of this call; nothing is on
  // disk until Export runs.
  const std::vector<TExportFile> files = FramePngExports(*FView.Composite, prefix);
  QStringList existing;
  for (const TExportFile& file : files)
    if (QFile::exists(QtFileName(file.Path)))
      existing << QtFileName(file.Path);
  if (!existing.isEmpty() && QMessageBox::question(this, windowTitle(),
                                                   U("次のファイルはもうあります。置き換えますか？\n") +
                                                       existing.join('\n')) != QMessageBox::Yes)
    return;
  // Export may still ask about pictures of the list. That is a second question, and both must be
  // answered with Yes before a file is replaced.
  Export(files);
}

void TfrmPalette::btnExportGplClick() {
  const QString chosen = ChooseFile(U(kGplTitle), U(kGplFilter), QStringLiteral("gpl"), true);
  if (chosen.isEmpty()) return;
  // Unlike the PNG exports this one takes the whole view, with the rows and their layout, and the
  // number of turning colours as typed at present.
  Export({GimpPaletteExport(FView, FAnimCount.Cycled(), CoreFileName(chosen))});
}

void TfrmPalette::btnExportMapClick() {
  const QString chosen = ChooseFile(U(kMapTitle), U(kPngFilter), QStringLiteral("png"), true);
  if (chosen.isEmpty()) return;
  Export({PaletteMapExport(*FView.Composite, CoreFileName(chosen))});
}
