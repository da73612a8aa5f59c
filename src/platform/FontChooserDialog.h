#pragma once

#include "platform/Prompts.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

// The font chooser with a colour row: Qt's font chooser has no colour, the program's fonts
// do. It offers the sixteen named colours (and the font's own colour when it is none of them).
class FontChooserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FontChooserDialog(const FontChoice &initial, QWidget *parent = nullptr);

    FontChoice choice() const;

private:
    QFontDialog *m_fonts = nullptr;
    QComboBox *m_colors = nullptr;
};
