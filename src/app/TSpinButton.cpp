/*
 * Builds both arrow buttons through one local helper, passes their clicks on as the widget's own
 * signals, and lays the buttons out by hand on each resize.
 */
#include "app/TSpinButton.h"

#include <QToolButton>

TSpinButton::TSpinButton(QWidget *parent)
    : QWidget(parent)
{
    const auto make = [this](Qt::ArrowType arrow, const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        // A click on an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_up = make(Qt::UpArrow, "UpButton");
    m_down = make(Qt::DownArrow, "DownButton");
    connect(m_up, &QToolButton::clicked, this, &TSpinButton::upClick);
    connect(m_down, &QToolButton::clicked, this, &TSpinButton::downClick);
}

void TSpinButton::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 25 gives 12 above and 13 below.
    m_down->setGeometry(0, half, width(), height() - half);
}
