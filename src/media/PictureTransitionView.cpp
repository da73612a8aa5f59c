/*
 * Decodes a picture on a worker, stretches it to the widget's size and wipes it in over the
 * previous one. showFile starts the decode, deliver takes the result on the UI thread and
 * startTransition starts the timer; each advance() then invalidates one strip, and paintFrame
 * composes old and new frame from m_step. m_pending names the one decode still wanted, and an
 * active timer means a wipe is running.
 */
#include "media/PictureTransitionView.h"

#include "platform/PictureLoader.h"
#include "toolkit/BackgroundWork.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>

// What the worker hands back. With an error set, picture and frame are null.
struct PictureTransitionView::Decoded
{
    QImage picture;
    QImage frame; // the picture stretched to `area`
    // The widget's size at the request; deliver compares it with the current one.
    QSize area;
    QString error;
};

namespace {

// The picture stretched to the area with smoothing, over black where it has transparent parts.
QImage stretchedFrame(const QImage &picture, QSize area)
{
    // Without an area there is no frame; paintFrame fills with black when the new frame is null.
    if (area.isEmpty())
        return QImage();
    QImage frame(area, QImage::Format_RGB32);
    frame.fill(Qt::black);
    // A null picture leaves the frame plain black, which startTransition uses as the old frame
    // when there is none.
    if (!picture.isNull()) {
        QPainter p(&frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), area), picture);
    }
    return frame;
}

} // namespace

PictureTransitionView::PictureTransitionView(QWidget *parent)
    : QWidget(parent)
{
    // Qt no longer erases the background, so paintFrame has to cover every pixel of the clip
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(kStepMs);
    // Millisecond accuracy keeps the 25 steps of 40 ms close to one second.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PictureTransitionView::advance);
}

PictureTransitionView::~PictureTransitionView()
{
    // A decode still running finishes on its worker; its result is simply dropped.
    if (m_pending)
        m_pending->disconnect(this);
}

// Cuts a running wipe short without emitting transitionFinished.
void PictureTransitionView::setPicture(const QImage &picture)
{
    m_timer.stop();
    m_step = kSteps;
    m_picture = picture;
    m_newFrame = frameFor(picture);
    m_oldFrame = QImage();
    update();
}

void PictureTransitionView::showFile(const QString &path)
{
    if (m_pending) {
        m_pending->disconnect(this);
        m_pending->deleteLater();
    }
    // Copied here because the worker must not read the widget.
    const QSize area = size();
    auto *watcher = new QFutureWatcher<Decoded>(this);
    m_pending = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { deliver(watcher); });
    watcher->setFuture(runInBackground([path, area] {
        Decoded d;
        d.area = area;
        PictureResult result = PictureLoader::load(path, area, Qt::IgnoreAspectRatio);
        if (!result.ok()) {
            d.error = result.error;
            return d;
        }
        d.picture = std::move(result.image);
        d.frame = stretchedFrame(d.picture, area);
        return d;
    }));
}

void PictureTransitionView::finishLoading()
{
    if (QFutureWatcher<Decoded> *watcher = m_pending) {
        // Blocks, then delivers directly; deliver disconnects the watcher, so its finished signal
        // cannot deliver the result again.
        watcher->waitForFinished();
        deliver(watcher);
    }
}

void PictureTransitionView::deliver(QFutureWatcher<Decoded> *watcher)
{
    if (watcher != m_pending)
        return;
    // Cleared before any signal goes out, so a slot that calls showFile starts from a settled
    // state.
    m_pending = nullptr;
    watcher->disconnect(this);
    watcher->deleteLater();
    const Decoded d = watcher->result();
    if (!d.error.isEmpty()) {
        emit loadFailed(d.error);
        return;
    }
    // The area may have changed size while the picture was decoded.
    startTransition(d.picture, d.area == size() ? d.frame : frameFor(d.picture));
}

void PictureTransitionView::startTransition(const QImage &picture, const QImage &frame)
{
    // Must come first: it ends an interrupted wipe, whose full new frame then becomes the old
    // frame of this one.
    completeTransition();
    m_oldFrame = m_newFrame.isNull() ? stretchedFrame(QImage(), size()) : m_newFrame;
    m_picture = picture;
    m_newFrame = frame;
    // At step 0 nothing is revealed yet, so the first repaint still shows the old frame.
    m_step = 0;
    m_timer.start();
    update();
    emit transitionStarted();
}

void PictureTransitionView::completeTransition()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_step = kSteps;
    m_oldFrame = QImage();
    update();
    emit transitionFinished();
}

void PictureTransitionView::advance()
{
    if (m_step >= kSteps)
        return;
    // The strip lies between the widths before and after the step: at width 1000 the first step
    // repaints x 0 to 39.
    const int from = revealedWidth(m_step);
    ++m_step;
    const int to = revealedWidth(m_step);
    if (m_step >= kSteps) {
        m_timer.stop();
        m_oldFrame = QImage();
        // The last strip runs to the right edge.
        update(QRect(from, 0, width() - from, height()));
        emit transitionFinished();
        return;
    }
    update(QRect(from, 0, to - from, height()));
}

int PictureTransitionView::revealedWidth(int step) const
{
    // Multiplying first keeps the rounding small and the end exact: width 110 gives 4, 8, 13 for
    // steps 1 to 3 and 110 for step 25.
    return width() * step / kSteps;
}

QImage PictureTransitionView::frameFor(const QImage &picture) const
{
    return stretchedFrame(picture, size());
}

void PictureTransitionView::paintFrame(QPainter &painter, const QRect &clip) const
{
    const QRect area = rect() & clip;
    if (area.isEmpty())
        return;
    // Both conditions are needed: without an old frame there is nothing to draw beside the
    // revealed part, so the new one takes the whole area.
    const bool running = m_step < kSteps && !m_oldFrame.isNull();
    const QRect revealed = running ? QRect(0, 0, revealedWidth(m_step), height()) : rect();
    // Frames have the widget's size, so the same rectangle serves as target and source.
    const QRect newPart = area & revealed;
    if (!newPart.isEmpty()) {
        if (m_newFrame.isNull())
            painter.fillRect(newPart, Qt::black);
        else
            painter.drawImage(newPart.topLeft(), m_newFrame, newPart);
    }
    if (running) {
        // At width 1000 and step 10 the new frame covers x 0 to 399 and the old one the 600 pixels
        // from 400. At step 0 right() is -1, so the old part starts at 0.
        const QRect oldPart = area & QRect(revealed.right() + 1, 0, width() - revealed.width(), height());
        if (!oldPart.isEmpty())
            painter.drawImage(oldPart.topLeft(), m_oldFrame, oldPart);
    }
}

void PictureTransitionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintFrame(painter, event->rect());
}

void PictureTransitionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Stretched again from the picture itself, so repeated resizing does not add up losses. The
    // old frame's picture is no longer kept, so that frame is scaled from its own pixels.
    m_newFrame = frameFor(m_picture);
    if (!m_oldFrame.isNull())
        m_oldFrame = stretchedFrame(m_oldFrame, size());
}
