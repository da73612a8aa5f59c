#include "toolkit/TComboBox.h"

void TComboBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}
