#pragma once
#include <QElapsedTimer>
#include <QWidget>

class QLabel;

namespace game {

// The game as a person at the demo sees it: how long it has run, and a button that ends it.
class GameWindow : public QWidget {
    Q_OBJECT
public:
    GameWindow();

signals:
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowTime();

    QElapsedTimer m_since;
    QLabel* m_time = nullptr;
};

}  // namespace game
