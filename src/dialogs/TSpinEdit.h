#pragma once

#include <QSpinBox>

// A whole-number field with bounds. Any text may be typed; when the value is set, when the
// field loses the focus and on Enter, a number outside the bounds becomes the nearer bound
// and text that is no number becomes the minimum.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    TSpinEdit(int minimum, int maximum, int value, QWidget *parent = nullptr);

    // The most characters the operator may type.
    void setMaxLength(int length);

    // What `text` reads as in a field with these bounds.
    static int interpret(const QString &text, int minimum, int maximum);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
    int valueFromText(const QString &text) const override;
};
