// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
constexpr int kSjisRole = Qt::UserRole;      // the row text as Shift-JIS bytes
constexpr int kItemRole = Qt::UserRole + 1;  // the row's item
constexpr int kTextLeft = 2;                 // pixels between the row's left edge and its text

// Draws the row's background as the style does, then its text on the fixed baseline.
class TRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QString text = background.text;
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QPoint(option.rect.left() + kTextLeft, option.rect.top() + TListBox::kBaseline), text);
    painter->restore();
  }
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TRowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAcceptDrops(false);
}

QListWidgetItem* TListBox::Row(int Index) const {
  return Index >= 0 && Index < count() ? item(Index) : nullptr;
}

void TListBox::SetRow(QListWidgetItem* Row, const std::string& SjisText, TItemBaseObject* Item) {
  // Every change of a row's data repaints it: set only what changed.
  Row->setText(QString::fromStdString(RowTextToUtf8(SjisText)));
  Row->setData(kSjisRole, QByteArray::fromStdString(SjisText));
  const QVariant item = QVariant::fromValue(reinterpret_cast<quintptr>(Item));
  if (Row->data(kItemRole) != item) Row->setData(kItemRole, item);
  // The font is fixed-pitch with a full-width character two half-width cells wide,
  // so the text is as wide as its Shift-JIS bytes; no need to lay it out here.
  const int cell = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const QSize size(static_cast<int>(SjisText.size()) * cell + 2 * kTextLeft, kRowHeight);
  if (Row->sizeHint() != size) Row->setSizeHint(size);
}

int TListBox::Count() const { return count(); }

TItemBaseObject* TListBox::Object(int Index) const {
  QListWidgetItem* row = Row(Index);
  return row ? reinterpret_cast<TItemBaseObject*>(row->data(kItemRole).value<quintptr>()) : nullptr;
}

std::string TListBox::Text(int Index) const {
  QListWidgetItem* row = Row(Index);
  return row ? row->data(kSjisRole).toByteArray().toStdString() : std::string();
}

void TListBox::Insert(int Index, const std::string& SjisText, TItemBaseObject* Item) {
  auto* row = new QListWidgetItem;
  SetRow(row, SjisText, Item);
  insertItem(Index, row);
}

void TListBox::Exchange(int Index1, int Index2) {
  QListWidgetItem* first = Row(Index1);
  QListWidgetItem* second = Row(Index2);
  if (!first || !second || first == second) return;
  // The rows stay where they are and swap their contents, so the selection stays.
  const std::string text1 = Text(Index1);
  TItemBaseObject* item1 = Object(Index1);
  SetRow(first, Text(Index2), Object(Index2));
  SetRow(second, text1, item1);
}

void TListBox::Delete(int Index) {
  QListWidgetItem* row = Row(Index);
  if (!row) return;
  const bool wasSelected = ItemIndex() == Index;
  delete takeItem(Index);
  if (wasSelected) SetItemIndex(-1);
}

void TListBox::SetText(int Index, const std::string& SjisText) {
  if (QListWidgetItem* row = Row(Index)) SetRow(row, SjisText, Object(Index));
}

int TListBox::IndexOfObject(const TItemBaseObject* Item) const {
  for (int i = 0; i < count(); ++i) {
    if (Object(i) == Item) return i;
  }
  return -1;
}

void TListBox::Clear() { clear(); }

int TListBox::ItemIndex() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

void TListBox::SetItemIndex(int Index) {
  if (QListWidgetItem* row = Row(Index)) {
    setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    scrollToItem(row);
  } else {
    clearSelection();
    setCurrentItem(nullptr);
  }
}

void TListBox::mousePressEvent(QMouseEvent* event) {
  // Below the last row there is nothing to select, and the selection stays.
  if (!itemAt(event->position().toPoint())) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  const int before = ItemIndex();
  QListWidget::mousePressEvent(event);
  // A left click shows its row even when it was selected already; a right click,
  // which selects the row before its menu, only when it changed the selection.
  if (event->button() == Qt::LeftButton || ItemIndex() != before) emit UserSelected();
}

// Dragging with the button held moves the selection along.
void TListBox::mouseMoveEvent(QMouseEvent* event) {
  // Dragged below the last row, the selection stays on the last row it reached.
  if (!itemAt(event->position().toPoint())) {
    event->accept();
    return;
  }
  const int before = ItemIndex();
  QListWidget::mouseMoveEvent(event);
  if (ItemIndex() != before) emit UserSelected();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  const int before = ItemIndex();
  QListWidget::keyPressEvent(event);
  if (ItemIndex() != before) emit UserSelected();
}
