#include "toolkit/TComboBox.h"

#include <QAbstractItemView>

void TComboBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}

void TComboBox::prepareDropDown()
{
    QWidget *popup = view()->window();
    popup->ensurePolished();
    // createWinId(), not winId(), which also marks the window native: for a dialog that gave
    // every widget of its parent a window of its own.
    if (popup->isWindow())
        popup->createWinId();
}
