#include "media/VideoView.h"

#include "toolkit/BackgroundWork.h"
#include "toolkit/RepaintPacer.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

struct VideoView::Prepared
{
    QImage frame;  // the frame as an image
    QImage shown;  // scaled to the place it takes in an area of `area`
    QSize area;
    int serial = 0;
};

namespace {

// Where a frame of `frame` pixels lands in a window of `area`: aspect kept, centred.
QRect placeFor(QSize frame, QSize area)
{
    const QSize shown = frame.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
}

} // namespace

VideoView::VideoView(QWidget *parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoView::takeFrame);
}

VideoView::~VideoView()
{
    emit closing();
}

void VideoView::clear()
{
    m_frame = QImage();
    m_shown = QImage();
    m_spareFrame = QImage();
    m_spareShown = QImage();
    m_waiting = QVideoFrame();
    ++m_serial; // a frame still being prepared is not shown
    update();
}

void VideoView::takeFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    ++m_frames;
    // One frame at a time is prepared; of the frames arriving meanwhile only the newest waits.
    if (m_preparing) {
        m_waiting = frame;
        return;
    }
    prepare(frame);
}

void VideoView::prepare(const QVideoFrame &frame)
{
    // Converting and scaling a frame for a 4K board takes 15 to 30 ms: on the user-interface
    // thread that would stall the running text at every frame.
    m_preparing = true;
    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_preparing = false;
        // Taken out of the future, so that no second reference keeps the images shared.
        Prepared prepared = watcher->future().takeResult();
        if (prepared.serial == m_serial && !prepared.frame.isNull()) {
            m_spareFrame = std::exchange(m_frame, std::move(prepared.frame));
            m_spareShown = std::exchange(m_shown, prepared.area == size() ? std::move(prepared.shown) : QImage());
            if (m_pacer)
                m_pacer->request(this);
            else
                update();
        } else {
            m_spareFrame = std::move(prepared.frame);
            m_spareShown = std::move(prepared.shown);
        }
        if (m_waiting.isValid()) {
            const QVideoFrame next = m_waiting;
            m_waiting = QVideoFrame();
            prepare(next);
        }
    });
    // The spares go along: the worker draws into the one of the right size and lets the
    // others go there.
    watcher->setFuture(runInBackground([frame, area = size(), serial = m_serial, spareFrame = std::exchange(m_spareFrame, QImage()),
                                          spare = std::exchange(m_spareShown, QImage())]() mutable {
        spareFrame = QImage();
        Prepared p;
        p.serial = serial;
        p.area = area;
        p.frame = QVideoFrame(frame).toImage();
        const QRect target = placeFor(p.frame.size(), area);
        if (!p.frame.isNull() && !target.isEmpty()) {
            // Drawn exactly as the paint event would draw it at the target's place.
            if (spare.size() == target.size() && spare.format() == QImage::Format_RGB32)
                p.shown = std::move(spare);
            else
                p.shown = QImage(target.size(), QImage::Format_RGB32);
            spare = QImage();
            p.shown.fill(Qt::black);
            QPainter painter(&p.shown);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), target.size()), p.frame);
        }
        return p;
    }));
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_frame.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    const QRect target = placeFor(m_frame.size(), size());
    // Black only beside the picture, so a full frame costs one copy.
    const QRegion beside = QRegion(rect()) - QRegion(target);
    for (const QRect &r : beside)
        p.fillRect(r, Qt::black);
    if (m_shown.size() == target.size()) {
        p.drawImage(target.topLeft(), m_shown);
        return;
    }
    // Resized since the frame was prepared: scaled here, once.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
}
