#include "QtProgressSink.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace ui {

namespace {

void Apply(QProgressBar* bar, int position) {
    // The Windows bar clamps; QProgressBar ignores a value outside its range.
    if (bar) bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

}  // namespace

QtProgressSink::QtProgressSink(QProgressBar* bar) : m_bar(bar) {}

void QtProgressSink::SetPos(int position) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) return Apply(m_bar.data(), position);
    // Posted to the application object, which outlives every dialog; the weak pointer is
    // only read on the GUI thread, after the bar may have gone.
    QMetaObject::invokeMethod(
        app, [bar = m_bar, position] { Apply(bar.data(), position); }, Qt::QueuedConnection);
}

}  // namespace ui
