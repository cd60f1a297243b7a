// The yardstick for the program's start-up and memory: an empty Qt Widgets dialog of the main
// window's size that loads what the program loads (Widgets, Multimedia, the CJK font, the
// compiled-in art) and shows a background picture and a line of Chinese text. Prints "shown"
// once the dialog has been painted; with --exit-when-shown it then ends, otherwise it stays
// until it is terminated.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSoundEffect>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

class Shown : public QDialog {
public:
    explicit Shown(bool exitWhenShown) : m_exit(exitWhenShown) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setFixedSize(365, 271);
        setWindowIcon(QIcon(QPixmap(QStringLiteral(":/icons/128.png"))));
        QFont font;
        font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")});
        font.setPixelSize(12);
        setFont(font);
        auto* text = new QLabel(QStringLiteral("按1键开始录制，自动录制28秒"), this);
        text->setGeometry(87, 247, 258, 13);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/bitmaps/168.png")));
        if (m_reported) return;
        m_reported = true;
        QTimer::singleShot(0, this, [this] {
            std::puts("shown");
            std::fflush(stdout);
            if (m_exit) done(0);
        });
    }

private:
    bool m_exit;
    bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool exitWhenShown = argc > 1 && std::strcmp(argv[1], "--exit-when-shown") == 0;
    QSoundEffect sound;  // Qt Multimedia, as the program's sounds bring it in
    Shown dialog(exitWhenShown);
    return dialog.exec();
}
