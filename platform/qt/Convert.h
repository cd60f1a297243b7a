/*
 * Converts points, sizes, rectangles, colours and texts between the dialog layer and Qt. Overloads
 * share the names ToQt and FromQt, so callers need not name the type they convert.
 */
#pragma once
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>

#include "platform/dialogs/Geometry.h"

// The dialog layer's own types to Qt's and back, at the Qt backend's edge.
namespace ui {

inline QPoint ToQt(ui::Point point) { return {point.x, point.y}; }
inline QSize ToQt(ui::Size size) { return {size.width, size.height}; }
inline QRect ToQt(const ui::Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
inline QColor ToQt(ui::Colour colour) { return {colour.red, colour.green, colour.blue}; }
inline QString ToQt(std::u16string_view text) {
    // The units are copied, so the view need not outlive the result; the cast relies on QChar
    // being one UTF-16 unit.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline ui::Point FromQt(QPoint point) { return {point.x(), point.y()}; }
inline ui::Size FromQt(QSize size) { return {size.width(), size.height()}; }
inline ui::Rect FromQt(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
inline std::u16string FromQt(const QString& text) { return text.toStdU16String(); }

}  // namespace ui
