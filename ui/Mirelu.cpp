// Start-up: the application object and the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8("起動4ｺﾏｱﾆﾒ作成支援 Mirelu Ver1.10"));
  window.resize(597, 452);
  window.show();
  return app.exec();
}
