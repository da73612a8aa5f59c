#include "dialogs/TSpinEdit.h"

#include <QLineEdit>

#include <algorithm>

TSpinEdit::TSpinEdit(int minimum, int maximum, int value, QWidget *parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(value);
}

void TSpinEdit::setMaxLength(int length)
{
    lineEdit()->setMaxLength(length);
}

int TSpinEdit::interpret(const QString &text, int minimum, int maximum)
{
    const QString digits = text.trimmed();
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (ok)
        return int(qBound(qlonglong(minimum), number, qlonglong(maximum)));
    // A run of digits too long for any integer is still a number, far beyond one bound.
    const QString magnitude = digits.startsWith(u'-') || digits.startsWith(u'+') ? digits.mid(1) : digits;
    const bool allDigits = !magnitude.isEmpty()
                           && std::all_of(magnitude.cbegin(), magnitude.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (allDigits)
        return digits.startsWith(u'-') ? minimum : maximum;
    return minimum;
}

QValidator::State TSpinEdit::validate(QString &text, int &) const
{
    // Never Invalid, so every key types; only an in-range number is final.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number >= minimum() && number <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString &text) const
{
    text = QString::number(interpret(text, minimum(), maximum()));
}

int TSpinEdit::valueFromText(const QString &text) const
{
    return interpret(text, minimum(), maximum());
}
