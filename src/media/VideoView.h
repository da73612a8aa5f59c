#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

// The scoreboard's video window: draws the frames its sink receives, aspect kept and centred,
// black beside them. A widget of our own rather than a native video window, so that nothing
// else draws over it and it can be grabbed like every other element.
class VideoView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr);
    ~VideoView() override;

    QVideoSink *videoSink() const { return m_sink; }
    // Frames received since creation.
    int framesShown() const { return m_frames; }
    // The last frame, empty after clear().
    const QImage &frame() const { return m_frame; }
    // Forgets the last frame: the window is black until the next one.
    void clear();

signals:
    // The window and its sink are going: whoever feeds the sink lets go of it now.
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFrame(const QVideoFrame &frame);

    QVideoSink *m_sink = nullptr;
    QImage m_frame;
    int m_frames = 0;
};
