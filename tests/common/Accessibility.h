// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader hears of a window's controls: every control that takes the
// focus or follows the pointer, and the name its accessible interface gives.
// Header-only.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QMap>
#include <QStringList>
#include <QWidget>

namespace accessibility {

// Widgets that are parts of a control (a spin box's edit, a list's viewport) speak
// through that control.
inline bool IsPartOfControl(const QWidget* Widget, const QWidget* Window) {
  for (const QWidget* up = Widget->parentWidget(); up && up != Window; up = up->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
        qobject_cast<const QAbstractItemView*>(up))
      return true;
  return false;
}

inline bool IsInteractive(const QWidget* Widget) {
  return (Widget->focusPolicy() & Qt::ClickFocus) || Widget->hasMouseTracking();
}

// "objectName: name" of every interactive control of Window that is shown, in tree order.
inline QStringList ControlNames(QWidget* Window) {
  QStringList names;
  for (QWidget* widget : Window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(Window) || !IsInteractive(widget) || IsPartOfControl(widget, Window)) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
    names << widget->objectName() + QStringLiteral(": ") + name;
  }
  return names;
}

// The controls of Window a screen reader cannot tell apart: those without a name, and
// those whose name another control has too. Empty when every control is named.
inline QStringList UnnamedControls(QWidget* Window) {
  QMap<QString, QStringList> byName;
  QStringList faults;
  for (const QString& entry : ControlNames(Window)) {
    const QString object = entry.section(QStringLiteral(": "), 0, 0);
    const QString name = entry.section(QStringLiteral(": "), 1);
    if (name.isEmpty())
      faults << object + QStringLiteral(" has no name");
    else
      byName[name] << object;
  }
  for (auto it = byName.cbegin(); it != byName.cend(); ++it)
    if (it.value().size() > 1) faults << it.value().join(QStringLiteral(", ")) + QStringLiteral(" are all \"") + it.key() + '"';
  return faults;
}

}  // namespace accessibility
