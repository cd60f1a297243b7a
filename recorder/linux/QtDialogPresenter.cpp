#include "QtDialogPresenter.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QApplication>
#include <QVBoxLayout>
#include <cstdlib>
#include <map>

namespace recorder {

namespace {

// The fixed base units of "MS Shell Dlg" 8, as everywhere on this desktop.
constexpr double kPixelsPerUnitX = 1.5;
constexpr double kPixelsPerUnitY = 1.625;

}  // namespace

void ShowDialogWithQt(obs_host::LiveDialog& dialog) {
    QDialog window;
    window.setWindowTitle(QString::fromStdWString(dialog.Caption()));
    auto* column = new QVBoxLayout(&window);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    std::map<int, QCheckBox*> boxes;
    const auto refresh = [&] {
        for (const auto& control : dialog.Controls())
            if (auto it = boxes.find(control.id); it != boxes.end()) it->second->setChecked(control.checked);
        if (const auto result = dialog.Result()) window.done(static_cast<int>(*result));
    };
    for (const auto& control : dialog.Controls()) {
        const auto text = QString::fromStdWString(control.text);
        const int id = control.id;
        if (control.kind == ControlKind::AutoCheckBox) {
            auto* box = new QCheckBox(text, &window);
            boxes[id] = box;
            column->addWidget(box);
            QObject::connect(box, &QCheckBox::clicked, [&, id] {
                dialog.Click(id);
                refresh();
            });
        } else {
            auto* button = new QPushButton(text, &window);
            button->setDefault(control.kind == ControlKind::DefaultPushButton);
            buttons->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, [&, id] {
                dialog.Click(id);
                refresh();
            });
        }
    }
    column->addStretch();
    column->addLayout(buttons);
    refresh();
    window.resize(static_cast<int>(dialog.Width() * kPixelsPerUnitX),
                  static_cast<int>(dialog.Height() * kPixelsPerUnitY));
    if (!dialog.Result()) window.exec();
}

DisplayDialogs::DisplayDialogs() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    static char program[] = "KestroSr", platform[] = "-platform", xcb[] = "xcb";
    static char* arguments[] = {program, platform, xcb, nullptr};
    static int count = 3;
    m_application = std::make_unique<QApplication>(count, arguments);
    obs_host::SetDialogPresenter(ShowDialogWithQt);
}

DisplayDialogs::~DisplayDialogs() {
    if (m_application) obs_host::SetDialogPresenter(nullptr);
}

}  // namespace recorder
