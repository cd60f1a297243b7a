/*
 * Shows a small window that plays the part of a running game: a title, a clock of the time since
 * it opened, a hint and a button to end it. A timer calls ShowTime once a second. The button and
 * the window's own close control both arrive at closeEvent, which emits Ended, so whoever listens
 * needs just that one signal.
 */
#include "GameWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace game {

GameWindow::GameWindow() {
    setWindowTitle(QStringLiteral("League of Legends (TM) Client"));
    setStyleSheet(QStringLiteral("QWidget { background: #0a1428; color: #f0e6d2; }"
                                 "QPushButton { background: #1e2328; border: 1px solid #c8aa6e; padding: 6px 18px; }"
                                 "QPushButton:hover { background: #2a3038; }"));
    auto* title = new QLabel(QStringLiteral("League of Legends (TM) Client — stand-in"));
    title->setStyleSheet(QStringLiteral("color: #c8aa6e; font-weight: bold;"));
    m_time = new QLabel;
    m_time->setStyleSheet(QStringLiteral("font-size: 22px;"));
    auto* hint = new QLabel(QStringLiteral("Vomicam records from one minute into the game; mark moments with its "
                                           "start button or your hotkey. End the game before you close Vomicam, so "
                                           "it cuts the clips."));
    hint->setWordWrap(true);
    auto* end = new QPushButton(QStringLiteral("End the game"));
    connect(end, &QPushButton::clicked, this, &GameWindow::close);

    // The labels and the button were made without a parent; adding them to this layout makes the
    // window their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_time);
    layout->addWidget(hint);
    layout->addWidget(end, 0, Qt::AlignRight);
    setFixedWidth(360);

    // ShowTime reads m_since, so it starts first. The direct call fills the label before the
    // timer's first tick a second later.
    m_since.start();
    ShowTime();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &GameWindow::ShowTime);
    clock->start(1000);
}

void GameWindow::ShowTime() {
    // Whole seconds, rounded down: 125400 ms is 125 s and shows as 2:05, the seconds padded to two
    // digits.
    const qint64 seconds = m_since.elapsed() / 1000;
    m_time->setText(QStringLiteral("In game %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void GameWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit Ended();
}

}  // namespace game
