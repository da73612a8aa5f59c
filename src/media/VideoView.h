#pragma once

#include <QImage>
#include <QVideoFrame>
#include <QWidget>

class QVideoFrame;
class QVideoSink;
class RepaintPacer;

// The scoreboard's video window: draws the frames its sink receives, aspect kept and centred,
// black beside them. A widget of our own rather than a native video window, so that nothing
// else draws over it and it can be grabbed like every other element. Each frame is converted
// and scaled on a worker thread, then copied in the paint event.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr);
    ~VideoView() override;

    QVideoSink *videoSink() const { return m_sink; }
    // Frames received since creation (shown once prepared, unless newer ones overtake them).
    int framesShown() const { return m_frames; }
    // The last frame prepared for showing, empty after clear().
    const QImage &frame() const { return m_frame; }
    // Forgets the last frame: the window is black until the next one.
    void clear();
    // New frames are drawn when the pacer lets them (right after a step of the running text).
    void setRepaintPacer(RepaintPacer *pacer) { m_pacer = pacer; }

signals:
    // The window and its sink are going: whoever feeds the sink lets go of it now.
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Prepared;
    void takeFrame(const QVideoFrame &frame);
    void prepare(const QVideoFrame &frame);

    QVideoSink *m_sink = nullptr;
    RepaintPacer *m_pacer = nullptr;
    QImage m_frame;
    QImage m_shown;   // m_frame scaled to its place in the window
    // The images of the frame before, handed back to the worker to draw the next frame into:
    // at 4K a frame is 33 MB, and mapping in (or giving back) that much memory for every
    // frame costs more than scaling it.
    QImage m_spareFrame;
    QImage m_spareShown;
    QVideoFrame m_waiting; // the newest frame that arrived while another was prepared
    bool m_preparing = false;
    int m_serial = 0; // raised by clear(): frames prepared before are dropped
    int m_frames = 0;
};
