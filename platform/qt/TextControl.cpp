/*
 * Finds where a widget keeps its text by trying our own interface, then label, button and line
 * edit, with the window title as the fallback. Reading and writing test in the same order, so a
 * text is read back from the place it was set.
 */
#include "TextControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "Convert.h"

namespace ui {

QString TextOf(const QWidget* control) {
    // This test comes first because a control of ours may also be a Qt label or button, whose
    // built-in text would otherwise be used. A null control fails each cast and reaches the last
    // line.
    if (const auto* own = dynamic_cast<const TextControl*>(control)) return ToQt(own->GetWindowText());
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    return control ? control->windowTitle() : QString();
}

void SetTextOf(QWidget* control, const QString& text) {
    if (auto* own = dynamic_cast<TextControl*>(control)) own->SetWindowText(FromQt(text));
    else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else if (control) control->setWindowTitle(text);
}

}  // namespace ui
