#pragma once
#include <QObject>
#include <QString>

#include <memory>

#include "platform/ports/MessageBox.h"

namespace ui {

// The program's name, its executable's file name: the caption of every message box that names none.
inline const QString PROGRAM_CAPTION = QStringLiteral("KESTROUI");

// Message boxes over QMessageBox. Construct on the GUI thread. Show may be called from any
// thread: a call from a worker is carried to the GUI thread and blocks the worker until the
// box is closed, while the GUI thread's event loop keeps running.
class QtMessageBox : public ports::MessageBox {
public:
    QtMessageBox();
    ~QtMessageBox() override;

    ports::MessageBoxAnswer Show(const std::u16string& text, ports::MessageBoxButtons buttons,
                                 const std::u16string& caption) override;

private:
    ports::MessageBoxAnswer ShowOnGuiThread(const std::u16string& text, ports::MessageBoxButtons buttons,
                                            const std::u16string& caption);

    // Lives on the GUI thread; queued calls from workers run in its context.
    std::unique_ptr<QObject> m_guiContext;
};

}  // namespace ui
