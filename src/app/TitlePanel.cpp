/*
 * Draws the caption over what the base panel paints and turns a left-button release inside the
 * panel into a click.
 */
#include "app/TitlePanel.h"

#include <QMouseEvent>
#include <QPainter>

TitlePanel::TitlePanel(QWidget *parent)
    : TPanel(parent)
{
}

void TitlePanel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void TitlePanel::paintEvent(QPaintEvent *event)
{
    TPanel::paintEvent(event);
    QPainter p(this);
    p.setFont(font());
    p.setPen(toQColor(fontColor()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void TitlePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the pressed widget even when the pointer has left it, so dragging
    // off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    TPanel::mouseReleaseEvent(event);
}
