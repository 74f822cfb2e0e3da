/*
 * Watches a window through an event filter and, at its first paint event, queues the application's
 * exit.
 */
#include "bench/startup/first_paint_exit.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintExit : public QObject {
  public:
    explicit FirstPaintExit(QWidget& window) : QObject(&window), window_(window) {
        window_.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            // Removed at once, so a second paint queues no second exit.
            window_.removeEventFilter(this);
            // Queued, so the paint this event starts (children and flush included) ends first.
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    QWidget& window_;
};

} // namespace

void exitAfterFirstPaint(QWidget& window) {
    // The window is the filter's QObject parent and deletes it.
    new FirstPaintExit(window);
}
