// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the item list on the left, the command buttons, the two colour
// counts and the preview on the right, the status bar along the bottom. Every
// command is one call into ItemList. The list box's context menu offers the list
// commands and the list files, which Ctrl+O and Ctrl+S open and save too.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>
#include <string>
#include <vector>

#include "dropacc/DropAcc.h"
#include "itemlist/uListObj.h"
#include "toolkit/BitButton.h"
#include "toolkit/Edit.h"
#include "toolkit/FileDialog.h"
#include "toolkit/Image.h"
#include "toolkit/ListBox.h"
#include "toolkit/UpDown.h"

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and its parts (the drop acceptor enabled), then FormCreate.
  // Editor opens the items' settings dialogs.
  explicit TfrmMain(TItemEditor* Editor = nullptr, QWidget* parent = nullptr);
  // FormDestroy, then the window and its parts.
  ~TfrmMain() override;

  // Sizes in pixels, fixed whatever the system font.
  static constexpr int kOuterWidth = 597;
  static constexpr int kOuterHeight = 452;
  static constexpr int kStatusBarHeight = 19;
  static constexpr int kPanelBtnWidth = 176;
  static constexpr int kPanelListInset = 1 + 5;  // lowered bevel, then the border

  QFrame* PanelList;
  TListBox* ListBox;
  QFrame* PanelBtn;
  TBitButton* btnNew;
  TBitButton* btnOpen;
  TBitButton* btnSaveAs;
  TBitButton* btnUp;
  TBitButton* btnDown;
  TBitButton* btnInsert;
  TBitButton* btnRemove;
  TBitButton* btnProperty;
  TBitButton* btnPlay;
  QLabel* Label1;
  TEdit* edNumColors;
  QLabel* Label2;
  TEdit* edNumAnimColors;
  TUpDown* UpDownAnim;
  TImage* Image;
  QStatusBar* StatusBar;
  TDropAccept* DropAccept;
  QAction* actOpenList;  // Ctrl+O
  QAction* actSaveList;  // Ctrl+S
  QAction* mnuPalette;   // F5: the window "パレットとアニメーション"

  // The file dialogs, each made when it is first used.
  TFileDialog* OpenDialog();      // pictures: "ビットマップ(*.BMP)"
  TFileDialog* SaveDialog();
  TFileDialog* OpenListDialog();  // list files
  TFileDialog* SaveListDialog();

  // The entries of the list box's context menu.
  void BuildListMenu(QMenu& Menu);

  // Offers every file in order as a drop does: each as a picture with its status
  // text; with Lists, a file whose name does not end in ".bmp" is opened as a list
  // file instead. The files after one that the preview image cannot show are still
  // offered; the preview's error is raised once, after the last file.
  void OpenFiles(const std::vector<std::string>& Files, bool Lists);

 public slots:
  // Puts Text (UTF-8) into the status bar, replacing what was there.
  void Status(const std::string& Text);

  void FormCreate();
  void FormDestroy();
  void btnNewClick();
  void btnOpenClick();
  void btnSaveAsClick();
  void btnUpClick();
  void btnDownClick();
  void btnInsertClick();
  void btnRemoveClick();
  void btnPropertyClick();
  void ReduceClick();
  void ListBoxDblClick();
  void ListBoxClick();
  void btnPlayClick();
  void DropAcceptDropped(TComponent* Sender);
  void OpenListClick();
  void SaveListClick();
  // F5 and the list box's context menu: the window "パレットとアニメーション".
  void ShowPaletteWindow();
  void ListBoxContextPopup(const QPoint& At);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Makes the outer size 597 x 452 once the window frame's size is known, which
  // under a window manager is only after the window was shown.
  void FitOuterSize();

  TItemEditor* const FEditor;
  TFileDialog* FOpenDialog = nullptr;
  TFileDialog* FSaveDialog = nullptr;
  TFileDialog* FOpenListDialog = nullptr;
  TFileDialog* FSaveListDialog = nullptr;
  bool FShown = false;
  bool FOuterFitted = false;
};

// The main window and the program's one item list.
extern TfrmMain* frmMain;
extern TItemListObject* ItemList;
