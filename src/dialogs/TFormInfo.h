#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

// The information window: the program's icon, name and version, and one button to close it.
// Created once and shown modally as often as the operator asks. Esc closes it as well; Enter
// does nothing, and there are no title-bar buttons.
class TFormInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TFormInfo(QWidget *parent = nullptr);

    // Centres the dialog over `owner` (when given) and shows it modally; returns when closed.
    int execCentredOver(QWidget *owner);

    QFrame *Panel1 = nullptr;
    QLabel *ImageICON = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LabelVer = nullptr;
    QPushButton *sOK = nullptr;

public slots:
    void sOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
};
