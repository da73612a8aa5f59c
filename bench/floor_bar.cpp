// The least any program can do to move a running text on this machine, for the floor under
// the evening's paint gaps: with --sleep, a loop that only wakes every 10 ms (no X server);
// otherwise a minimal Qt window at the screen's size with a bar as wide as the 4K board's
// running text, moved by a precise 10 ms timer and repainted synchronously from a cached
// text image, as the scoreboard does. Each wake-up or paint logs "paint <CLOCK_MONOTONIC ns>".
//
//   floor_bar <log file> <seconds> [--sleep]
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr long kIntervalNs = 10'000'000;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Absolute deadlines, as a precise timer keeps them: a late wake-up does not shift the next.
int sleepOnly(FILE *log, double seconds)
{
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (long i = 0, n = long(seconds * 1e9 / kIntervalNs); i < n; ++i) {
        due.tv_nsec += kIntervalNs;
        if (due.tv_nsec >= 1'000'000'000) {
            due.tv_nsec -= 1'000'000'000;
            ++due.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        std::fprintf(log, "paint %lld\n", monotonicNs());
    }
    return 0;
}

class Bar : public QWidget
{
public:
    Bar(QWidget *parent, FILE *log)
        : QWidget(parent)
        , m_log(log)
        , m_text(6000, 120, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_text.fill(Qt::darkBlue);
        QPainter painter(&m_text);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(90);
        painter.setFont(font);
        painter.setPen(Qt::yellow);
        painter.drawText(m_text.rect(), Qt::AlignVCenter,
                         QStringLiteral("Grüße aus Köln – Bäckerei Müller – Autohaus Brenner – Stadtwerke"));
    }
    void step()
    {
        m_position = (m_position + 4) % (width() + m_text.width());
        repaint();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkBlue);
        painter.drawImage(QPoint(width() - m_position, (height() - m_text.height()) / 2), m_text);
        std::fprintf(m_log, "paint %lld\n", monotonicNs());
    }

private:
    FILE *m_log;
    QImage m_text;
    int m_position = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <log file> <seconds> [--sleep]\n", argv[0]);
        return 64;
    }
    FILE *log = std::fopen(argv[1], "w");
    if (!log) {
        std::perror(argv[1]);
        return 1;
    }
    const double seconds = std::atof(argv[2]);
    if (argc > 3 && std::strcmp(argv[3], "--sleep") == 0) {
        const int code = sleepOnly(log, seconds);
        std::fclose(log);
        return code;
    }

    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(QApplication::primaryScreen()->geometry());
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    // The 4K board's running-text bar: 2736 x 216, centred at the foot.
    Bar bar(&window, log);
    bar.setGeometry((window.width() - 2736) / 2, window.height() - 260, 2736, 216);
    window.show();

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(int(kIntervalNs / 1'000'000));
    QObject::connect(&timer, &QTimer::timeout, &bar, &Bar::step);
    timer.start();
    QTimer::singleShot(int(seconds * 1000), &app, &QApplication::quit);
    const int code = app.exec();
    std::fclose(log);
    return code;
}
