// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window "パレットとアニメーション": the composite as the list would save it, its
// 16 x 16 palette map with every row's range, warnings about the list, playback of
// the four frames and of the palette cycling, and exports. It follows the list live:
// every command that changes the list, and every change of the animation count,
// shows at once. Nothing is written but what the user exports.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>

#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <vector>

#include "itemlist/Exports.h"
#include "itemlist/PaletteView.h"
#include "itemlist/uListObj.h"
#include "toolkit/Edit.h"
#include "toolkit/FileDialog.h"
#include "toolkit/IndexedView.h"
#include "toolkit/PaletteMap.h"
#include "toolkit/StatusBar.h"

class TfrmPalette : public QWidget {
  Q_OBJECT

 public:
  // Follows List and the animation count box AnimCount, whose text List reads too.
  // Parent, when given, is the window it belongs to; it stays a window of its own.
  TfrmPalette(TItemListObject& List, TEdit& AnimCount, QWidget* parent = nullptr);
  ~TfrmPalette() override;

  static constexpr int kFrameScale = 2;              // a 160 x 200 frame is shown at 320 x 400
  static constexpr int kDefaultFrameInterval = 200;  // milliseconds
  static constexpr int kDefaultCycleInterval = 100;
  static constexpr int kMinInterval = 16;  // about 60 steps a second
  static constexpr int kMaxInterval = 5000;
  static constexpr int kLegendWidth = 480;  // a whole row text in the fixed-pitch font
  static constexpr int kScreenMargin = 48;  // kept free around the window for its frame

  TIndexedView* ImageView;
  QLabel* labelInfo;
  TPaletteMap* PaletteMap;
  QLabel* labelKey;
  QCheckBox* chkFrames;
  QLineEdit* edFrameOrder;
  QSpinBox* spFrameInterval;
  QCheckBox* chkCycle;
  QComboBox* cbCycleDirection;  // 0: up (towards 255), 1: down
  QSpinBox* spCycleInterval;
  QPushButton* btnPlay;
  QPushButton* btnStep;
  QPushButton* btnStop;
  QLabel* labelPosition;
  QLabel* labelTiming;
  QTreeWidget* ListLegend;
  QLabel* labelWarnings;
  QPushButton* btnExportPng;
  QPushButton* btnExportFrames;
  QPushButton* btnExportGpl;
  QPushButton* btnExportMap;  // the palette map as a picture
  QPushButton* btnFitColours;  // shown while the list is over-full: FitColoursRequested
  QSplitter* Panes;           // the picture, the map, the legend: each scrolls
  QAction* actClose;          // Esc
  TStatusBar* StatusBar;
  TFileDialog* SaveDialog = nullptr;  // made on the first export
  QTimer* FrameTimer;
  QTimer* CycleTimer;

  // What is shown now.
  const TPaletteView& View() const { return FView; }
  const TTypedAnimCount& AnimCount() const { return FAnimCount; }
  bool Playing() const { return FPlaying; }
  // The frame shown (a mask bit), or 0 while the composite is shown.
  int32_t ShownFrame() const;
  int64_t CycleStep() const { return FCycleStep; }
  // The palette the picture and the map are drawn with now.
  const TPalette& ShownColors() const { return FShownColors; }

 signals:
  // "色数を合わせる": the still pictures' colour limits are to be lowered until the list
  // fits; the main window does it, so that it can be undone.
  void FitColoursRequested();

 public slots:
  void ListChanged();
  void AnimCountChange();
  void btnPlayClick();
  void btnStepClick();
  void btnStopClick();
  void chkFramesClick();
  void chkCycleClick();
  void edFrameOrderChange();
  void FrameTimerTimer();
  void CycleTimerTimer();
  void PaletteMapHover(int Index);
  void ImageViewHover(QPoint Pixel);
  void ListLegendHover(QTreeWidgetItem* Item);
  void btnExportPngClick();
  void btnExportFramesClick();
  void btnExportGplClick();
  void btnExportMapClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Recompose();
  void ShowAnimCount();
  void ShowLegend();
  void ShowWarnings();
  void ShowCurrent();
  void Highlight(const TEntrySet& Entries);
  void SetPlaying(bool Playing);
  void AnimationsChanged();
  int CycleDirection() const;  // 1 up, -1 down
  void StepCycle();
  void UpdateControls();
  void ShowEntryInfo(int Index, const QString& Where);
  // The file the user chooses in SaveDialog, or empty; Suffix is added when the
  // name has none.
  QString ChooseFile(const QString& Title, const QString& Filter, const QString& Suffix, bool ConfirmOverwrite);
  // The size the panes ask for, within the screen's available area, and the window
  // moved inside that area.
  void FitIntoScreen();
  void Export(const std::vector<TExportFile>& Files);

  TItemListObject& FList;
  TPaletteView FView;
  TTypedAnimCount FAnimCount;
  bool FStale = true;  // the list changed while the window was hidden
  QImage FComposite;
  std::array<QImage, 4> FFrames;  // in the order of kFrameBits
  std::vector<int32_t> FOrder{kFrameBits.begin(), kFrameBits.end()};
  bool FPlaying = false;
  bool FStarted = false;  // played or stepped since the last stop
  size_t FFramePos = 0;
  int64_t FCycleStep = 0;
  int FShownPicture = -2;  // -1 the composite, 0..3 a frame; -2 none yet
  TPalette FShownColors{};
  bool FFitted = false;  // placed on the screen at its first showing
};

extern TfrmPalette* frmPalette;
