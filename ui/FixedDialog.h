#pragma once
// Base of the settings dialogs: a modal dialog with a fixed border (no resizing, no
// minimise or maximise box), the 12 px proportional Gothic font and a client area
// of a fixed size. Esc and the title bar's close box give the Cancel result.
#include <QDialog>
#include <QString>

class TFixedDialog : public QDialog {
  Q_OBJECT
 public:
  TFixedDialog(QWidget* parent, const QString& caption, int clientWidth, int clientHeight);
};
