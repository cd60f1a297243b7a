#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <string_view>
#include <vector>

#include "Convert.h"

#include "Messages.h"

class QLabel;
class QWidget;

namespace ui {

// A tooltip control fed by its owner: the owner relays its mouse messages (RelayEvent) before
// dispatching them, and the control shows a tool's text once the mouse has rested on that tool
// for the initial delay. GUI thread only.
class ToolTipCtrl : public QObject {
public:
    explicit ToolTipCtrl(QWidget* owner);
    ~ToolTipCtrl() override;

    void AddTool(QWidget* tool, std::u16string_view text);
    // Sets the initial delay to ms, the visible time to ten times and the reshow delay to a fifth.
    void SetDelayTimeAutomatic(int ms);
    void SetTipTextColor(ui::Colour colour) { m_text = ToQt(colour); }
    void SetTipBkColor(ui::Colour colour) { m_background = ToQt(colour); }
    void Activate(bool active);
    void RelayEvent(const Msg& msg);

    // The tool whose tip shows now, or nullptr; the pending one while the delay runs.
    QWidget* Showing() const;
    QWidget* Pending() const { return m_pending; }
    int InitialDelay() const { return m_initialDelay; }
    const QColor& TextColour() const { return m_text; }
    const QColor& BackgroundColour() const { return m_background; }
    // Shows the pending tool's tip at once, as the initial delay's end does.
    void ShowPending();

private:
    struct Tool {
        QPointer<QWidget> widget;
        QString text;
    };
    const Tool* ToolAt(QWidget* target) const;
    void Hide();

    QWidget* m_owner;
    std::vector<Tool> m_tools;
    bool m_active = false;
    int m_initialDelay = 500;
    int m_autoPop = 5000;
    QColor m_text = Qt::black;
    QColor m_background = QColor(0xff, 0xff, 0xe1);
    QTimer m_initialTimer;
    QTimer m_popTimer;
    QPointer<QWidget> m_pending;
    QPointer<QWidget> m_shownFor;
    QLabel* m_popup = nullptr;
};

}  // namespace ui
