#pragma once
#include <QWidget>

#include <cstdint>

#include "platform/qt/TextControl.h"

// How a transparent label lays out its text, from its label style bits.
struct TextFlags {
    Qt::Alignment horizontal = Qt::AlignLeft;
    bool singleLineCentred = false;  // vertically centred on one line
    bool noPrefix = false;           // '&' shown as is, no mnemonic underline
    Qt::TextElideMode elide = Qt::ElideNone;
    bool wordBreak = true;
};
TextFlags TextFlagsOf(std::uint32_t style);

// A text label that draws only its text (always plain text), so the dialog's background shows
// through. Also attached to read-only edit fields, which it then draws the same way; attached
// there it takes the field's focus policy, so it can hold the keyboard focus. The dialog's
// set-text and get-text by id reach it.
class CTranspStatic : public QWidget, public qtui::TextControl {
    Q_OBJECT
public:
    // colourMode 1 draws grey text (0x82 each), 2 white; anything else the palette's colour.
    explicit CTranspStatic(int colourMode, QWidget* parent = nullptr);

    // The label style bits of the template item it is attached to.
    void SetStyle(std::uint32_t style);

    // Erases the old text from the parent's background before the new one is drawn.
    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override { return m_text; }
    const QString& WindowText() const { return m_text; }
    int ColourMode() const { return m_colourMode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_colourMode;
    std::uint32_t m_style = 0;
    QString m_text;
};
