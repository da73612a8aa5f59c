#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

template <typename T> class QFutureWatcher;

// A picture area that reveals a new picture over the old one: a wipe from left to right in
// 25 steps of 40 ms, the picture stretched to the area with smoothing. A file is decoded at
// the area's size on a worker thread, so neither the console nor the running text waits for
// a large JPEG; the transition starts when the picture is ready. The steps run on the UI
// thread and repaint only the strip they reveal.
//
// The newest request wins: a picture still decoding is dropped when another is asked for,
// and a transition still running is completed at once before the next one starts, so the
// area never keeps half of a picture.
class PictureTransitionView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSteps = 25;
    static constexpr int kStepMs = 40;

    explicit PictureTransitionView(QWidget *parent = nullptr);
    ~PictureTransitionView() override;

    // Shows a picture at once, without a transition (the placeholder at start).
    void setPicture(const QImage &picture);
    // The picture the area shows, or is revealing, at its natural decoded size.
    const QImage &picture() const { return m_picture; }

    // Decodes the file (format by extension) off the UI thread and then reveals it. A failure
    // is reported through loadFailed() with the loader's message; the area keeps its picture.
    void showFile(const QString &path);

    bool isLoading() const { return m_pending != nullptr; }
    bool isRunning() const { return m_timer.isActive(); }
    // 0 .. kSteps: how far the running transition has come (kSteps when none runs).
    int step() const { return m_step; }

    // Waits for the picture being decoded and handles it now (tests and benchmarks; the
    // program lets the message loop deliver it).
    void finishLoading();
    // One step of the transition: the timer's handler, public so that tests drive it.
    void advance();
    // Draws the area as it looks now into `painter`, limited to `clip` (widget coordinates).
    void paintFrame(QPainter &painter, const QRect &clip) const;

signals:
    void loadFailed(const QString &message);
    void transitionStarted();
    void transitionFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Decoded;
    void deliver(QFutureWatcher<Decoded> *watcher);
    void startTransition(const QImage &picture, const QImage &frame);
    void completeTransition();
    int revealedWidth(int step) const;
    QImage frameFor(const QImage &picture) const;

    QImage m_picture;  // the newest complete picture
    QImage m_oldFrame; // what the area showed before, at the area's size
    QImage m_newFrame; // m_picture stretched to the area
    QTimer m_timer;
    int m_step = kSteps;
    QFutureWatcher<Decoded> *m_pending = nullptr;
};
