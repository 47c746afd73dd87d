#include "toolkit/ListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kSjisRole = Qt::UserRole;      // the row text as Shift-JIS bytes
constexpr int kItemRole = Qt::UserRole + 1;  // the row's item
}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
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
  const QString shown = QString::fromStdString(RowTextToUtf8(SjisText));
  Row->setText(shown);
  Row->setData(kSjisRole, QByteArray::fromStdString(SjisText));
  Row->setData(kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(Item)));
  Row->setSizeHint(QSize(fontMetrics().horizontalAdvance(shown) + 4, kRowHeight));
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
  QListWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) emit UserSelected();
}

// Dragging with the button held moves the selection along.
void TListBox::mouseMoveEvent(QMouseEvent* event) {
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
