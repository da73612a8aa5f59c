#pragma once

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class TRunLabel;

// The console's elements of the running-text list and the scoreboard's running text that
// TickerController drives. None is owned; any may be null where a window lacks it.
struct TickerWidgets
{
    QListWidget *ListStr = nullptr;
    QLineEdit *Edit1 = nullptr;

    QAbstractButton *OBS = nullptr;         // "S": Static 1
    QAbstractButton *OB1 = nullptr;         // "1": Start 1
    QAbstractButton *OBA = nullptr;         // "A": Start All
    QAbstractButton *OBX = nullptr;         // "X": Stop
    QAbstractButton *OBC = nullptr;         // cyclic switch, checked = down
    QAbstractButton *obADDstr = nullptr;    // add line
    QAbstractButton *OvalButton3 = nullptr; // open file
    QAbstractButton *OvalButton4 = nullptr; // save as default
    QAbstractButton *OvalButton5 = nullptr; // delete line

    QLabel *DemoRS = nullptr;   // "LAUFSCHRIFT": grey while idle, white while showing
    QLabel *LabelRS1 = nullptr; // mode indicator, left end
    QLabel *LabelRS2 = nullptr; // mode indicator, right end

    QAction *mStatStart = nullptr;     // Static 1, Tag -2
    QAction *mRunStart = nullptr;      // Start 1, Tag 0
    QAction *mStartAll = nullptr;      // Start All, Tag -1
    QAction *Clear1 = nullptr;         // Stop
    QAction *Zeileloschen1 = nullptr;  // delete line
    QAction *Openfile1 = nullptr;      // open file
    QAction *Saveasdefault1 = nullptr; // save as default

    TRunLabel *RunLabel = nullptr; // the scoreboard's running text; may come later
};
