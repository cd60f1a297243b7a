#include "QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace ui {

namespace {

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::StandardButtons ButtonsOf(ports::MessageBoxButtons buttons) {
    switch (buttons) {
    case ports::MessageBoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case ports::MessageBoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case ports::MessageBoxButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// A box closed without a button (Esc, the window's close) answers as Windows does:
// Cancel where there is one, otherwise the only button.
ports::MessageBoxAnswer AnswerOf(int clicked, ports::MessageBoxButtons buttons) {
    switch (clicked) {
    case QMessageBox::Ok: return ports::MessageBoxAnswer::Ok;
    case QMessageBox::Cancel: return ports::MessageBoxAnswer::Cancel;
    case QMessageBox::Yes: return ports::MessageBoxAnswer::Yes;
    case QMessageBox::No: return ports::MessageBoxAnswer::No;
    default: break;
    }
    switch (buttons) {
    case ports::MessageBoxButtons::OkCancel: return ports::MessageBoxAnswer::Cancel;
    case ports::MessageBoxButtons::YesNo: return ports::MessageBoxAnswer::No;
    case ports::MessageBoxButtons::Ok: break;
    }
    return ports::MessageBoxAnswer::Ok;
}

}  // namespace

QtMessageBox::QtMessageBox() : m_guiContext(std::make_unique<QObject>()) {}

QtMessageBox::~QtMessageBox() {
    // The last share of a worker's services may go on that worker: the GUI thread's object is
    // then left to the GUI thread to delete.
    if (QThread::currentThread() != m_guiContext->thread()) m_guiContext.release()->deleteLater();
}

ports::MessageBoxAnswer QtMessageBox::Show(const std::u16string& text, ports::MessageBoxButtons buttons,
                                           const std::u16string& caption) {
    if (QThread::currentThread() == m_guiContext->thread()) return ShowOnGuiThread(text, buttons, caption);
    ports::MessageBoxAnswer answer = ports::MessageBoxAnswer::Ok;
    QMetaObject::invokeMethod(
        m_guiContext.get(), [&] { answer = ShowOnGuiThread(text, buttons, caption); },
        Qt::BlockingQueuedConnection);
    return answer;
}

ports::MessageBoxAnswer QtMessageBox::ShowOnGuiThread(const std::u16string& text, ports::MessageBoxButtons buttons,
                                                      const std::u16string& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption.empty() ? PROGRAM_CAPTION : ToQString(caption), ToQString(text),
                    ButtonsOf(buttons), QApplication::activeModalWidget());
    // Failure texts may carry a service's or a file's words; markup in them stays as it is.
    box.setTextFormat(Qt::PlainText);
    return AnswerOf(box.exec(), buttons);
}

}  // namespace ui
