#pragma once
// The main window: the item list on the left, the command buttons, the two colour
// counts and the preview on the right, the status bar along the bottom. Every
// command is one call into ItemList.
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>
#include <string>

#include "dropacc/DropAcc.h"
#include "itemlist/uListObj.h"
#include "toolkit/BitButton.h"
#include "toolkit/Edit.h"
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
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;
  QMenu* ListMenu;  // the list box's context menu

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
  void ListBoxDblClick();
  void ListBoxClick();
  void btnPlayClick();
  void DropAcceptDropped(TComponent* Sender);
  // F5 and the list box's context menu: the window "パレットとアニメーション".
  void ShowPaletteWindow();
  void ListBoxContextPopup(const QPoint& Pos);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Shows the status text of an added picture, then raises the preview's error.
  void ShowAdded(const TAddResult& Result);

  TItemEditor* const FEditor;
  bool FShown = false;
};

// The main window and the program's one item list.
extern TfrmMain* frmMain;
extern TItemListObject* ItemList;
