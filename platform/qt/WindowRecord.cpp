/*
 * Gives each window a numeric handle and carries messages to it by two routes. The constructors
 * enter a record in one shared map and the destructor takes it out, so a lookup finds only live
 * records. Dispatch runs a message at once and returns its result; Post queues it for the event
 * loop, where event() passes it to Dispatch and drops the result. Files dropped on a widget arrive
 * through eventFilter and go straight to Dispatch. The map and the handle counter have no lock, so
 * they belong to one thread.
 */
#include "platform/qt/WindowRecord.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QCoreApplication>
#include <unordered_map>

namespace {

std::unordered_map<uintptr_t, TWindowRecord*>& Records() {
  static std::unordered_map<uintptr_t, TWindowRecord*> records;
  return records;
}

// Handles are never reused, so a stale one cannot reach a newer window.
TWnd NextHandle() {
  // Counting up before use makes the first handle 1, so 0 never names a window.
  static uintptr_t last = 0;
  return static_cast<TWnd>(++last);
}

// A posted message on its way to a window.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The local files among the drag's URLs, as the platform's file names.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> names;
  if (!mime || !mime->hasUrls()) return names;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return names;
}

}  // namespace

TWindowRecord::TWindowRecord(QWidget* Widget) : QObject(Widget), FHandle(NextHandle()), FWidget(Widget) {
  Records()[static_cast<uintptr_t>(FHandle)] = this;
  Widget->installEventFilter(this);
}

TWindowRecord::TWindowRecord(TWndMethod Method) : FHandle(NextHandle()), FMethod(std::move(Method)) {
  Records()[static_cast<uintptr_t>(FHandle)] = this;
}

TWindowRecord::~TWindowRecord() { Records().erase(static_cast<uintptr_t>(FHandle)); }

TWindowRecord* TWindowRecord::Find(TWnd Wnd) {
  auto found = Records().find(static_cast<uintptr_t>(Wnd));
  return found == Records().end() ? nullptr : found->second;
}

TWindowRecord* TWindowRecord::FindWidget(QWidget* Widget) {
  for (auto& [handle, record] : Records()) {
    // A hidden window's FWidget is null too, so without the IsHidden test a search for a null
    // widget could return one.
    if (record->FWidget == Widget && !record->IsHidden()) return record;
  }
  return nullptr;
}

intptr_t TWindowRecord::Dispatch(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  if (FMethod) {
    TMessage message{Msg, WParam, LParam, 0};
    FMethod(message);
    return message.Result;
  }
  return CallWindowProc(Proc, FHandle, Msg, WParam, LParam);
}

void TWindowRecord::Post(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  // Each posted event delivers the oldest queued message, so order is kept.
  FQueue.push_back(TMessage{Msg, WParam, LParam, 0});
  // The event carries no data, only a wake-up; Qt owns and deletes it, and discards it if the
  // record goes first.
  QCoreApplication::postEvent(this, new QEvent(kMessageEvent));
}

bool TWindowRecord::event(QEvent* event) {
  if (event->type() == kMessageEvent) {
    if (FQueue.empty()) return true;
    // Copied and removed before Dispatch, since the handler may post again or run a nested event
    // loop that takes the next message.
    const TMessage message = FQueue.front();
    FQueue.pop_front();
    Dispatch(message.Msg, message.WParam, message.LParam);
    return true;
  }
  return QObject::event(event);
}

bool TWindowRecord::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FWidget || !AcceptFiles) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Returning false leaves a drag without local files, such as one holding only web links, to
      // the widget's own handling.
      if (LocalFiles(drag->mimeData()).empty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<std::string> names = LocalFiles(drop->mimeData());
      if (names.empty()) return false;
      drop->acceptProposedAction();
      // The drop handle now belongs to whoever handles WM_DROPFILES.
      Dispatch(WM_DROPFILES, NewDrop(std::move(names)), 0);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}
