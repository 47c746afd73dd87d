// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the item list on the left, the command buttons, the two colour
// counts and the preview on the right, the status bar along the bottom. Every
// command is one call into ItemList. The list box's context menu offers the list
// commands and the list files, which Ctrl+O and Ctrl+S open and save too; the list
// commands come from one table (ListCommands.h), and every change of the list can be
// undone. The window follows the picture files and reads a changed one again.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <exception>
#include <string>
#include <vector>

#include "dropacc/DropAcc.h"
#include "itemlist/FitColours.h"
#include "itemlist/uListObj.h"
#include "toolkit/BitButton.h"
#include "toolkit/Edit.h"
#include "toolkit/FileDialog.h"
#include "toolkit/Image.h"
#include "toolkit/ListBox.h"
#include "toolkit/StatusBar.h"
#include "toolkit/UpDown.h"
#include "ui/ListHistory.h"
#include "ui/PictureWatcher.h"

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
  TStatusBar* StatusBar;  // the whole message as its tooltip and, on a click, in a box
  TDropAccept* DropAccept;
  QAction* actOpenList;  // Ctrl+O
  QAction* actSaveList;  // Ctrl+S
  QAction* mnuPalette;   // F5: the window "パレットとアニメーション"
  QAction* actUndo;      // Ctrl+Z: "元に戻す: <the step>"
  QAction* actRedo;      // Ctrl+Shift+Z, Ctrl+Y
  QAction* actListMenu;  // Shift+F10 and the Menu key: the list box's context menu
  TListHistory* History;
  TPictureWatcher* Watcher;

  // The action of the list command called Name (ListCommands.h).
  QAction* ListAction(const char* Name) const;

  // The file dialogs, each made when it is first used.
  TFileDialog* OpenDialog();      // pictures: "画像 (*.BMP *.PNG)"
  TFileDialog* SaveDialog();      // the result: "ビットマップ(*.BMP)"
  TFileDialog* OpenListDialog();  // list files
  TFileDialog* SaveListDialog();

  // The entries of the list box's context menu.
  void BuildListMenu(QMenu& Menu);

  // Offers every file in order as a drop does: each as a picture with its status
  // text; with Lists, a file whose name is no picture's (IsPictureName) is opened as a list
  // file instead. The files after one that the preview image cannot show are still
  // offered; the preview's error is raised once, after the last file.
  void OpenFiles(const std::vector<std::string>& Files, bool Lists);
  // The files named on the command line, opened as OpenFiles with lists. Every file
  // that could not be added or opened is reported once, after the last: one line
  // "<file>: <reason>" each, on standard error and together in one error box.
  void OpenArguments(const std::vector<std::string>& Files);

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
  // Lowers the colour limits of the still pictures until the list fits the palette
  // (asking first before pictures without one get one), shows what changed, and
  // keeps it on OK or puts the old rows back on Cancel.
  void FitColoursClick();
  void ListBoxDblClick();
  void ListBoxClick();
  void btnPlayClick();
  void DropAcceptDropped(TComponent* Sender);
  void OpenListClick();
  void SaveListClick();
  // F5 and the list box's context menu: the window "パレットとアニメーション".
  void ShowPaletteWindow();
  void ListBoxContextPopup(const QPoint& At);
  // Shift+F10 and the Menu key: the context menu at the selected row.
  void ListMenuKey();
  // Ctrl+R: every picture row read again from its file.
  void ReloadClick();
  // Reads the picture rows of Files (all of them when empty) again, as one step.
  void ReloadFiles(const std::vector<std::string>& Files);
  void UndoClick();
  void RedoClick();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Makes the outer size 597 x 452 once the window frame's size is known, which
  // under a window manager is only after the window was shown.
  void FitOuterSize();
  // What offering Files came to: a line for every file that failed, and the
  // preview's errors.
  struct TOffered {
    std::vector<std::string> Failures;
    std::vector<std::exception_ptr> PreviewErrors;
  };
  TOffered OfferFiles(const std::vector<std::string>& Files, bool Lists);
  void MakeListActions();
  // Shows what fitting the colours did over Owner: OK keeps it as one step of the
  // history, Cancel puts the old rows back. Whether it was kept.
  bool KeepOrPutBack(QWidget* Owner, TColourFit& Fit);
  // The undo text of the command whose handler is Handler.
  QString StepText(void (TfrmMain::*Handler)()) const;
  void MoveSelected(void (TItemListObject::*Move)(), void (TfrmMain::*Handler)());
  void EditSelected();
  void UpdateUndoActions();
  // Follows the files of the list's picture rows as they are now.
  void FollowPictures();
  void PicturesChanged(const QStringList& Files);
  bool eventFilter(QObject* Watched, QEvent* Event) override;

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
