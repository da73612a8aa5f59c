/*
 * Puts each question in a modal Qt dialog and turns the answer into a plain value for the caller.
 * Message boxes are built on the stack for one call, and closing one counts as the cautious answer
 * or, after a failed save, as giving up the save. The colour and font choosers write to the
 * caller's variable only after acceptance, so cancelling leaves it unchanged. Opening a file goes
 * through m_openDialogs instead, which lives as long as this object.
 */
#include "platform/Prompts.h"

#include "platform/AppPaths.h"
#include "platform/FontChooserDialog.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QtPrompts::QtPrompts(QString errorCaption)
    : m_errorCaption(std::move(errorCaption))
{
}

bool QtPrompts::confirm(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

QString QtPrompts::errorCaption() const
{
    // applicationFilePath() needs the application object, so the fallback is looked up when an
    // error is shown, not at construction.
    return m_errorCaption.isEmpty() ? AppPaths::titleFromExecutable(QCoreApplication::applicationFilePath())
                                    : m_errorCaption;
}

bool QtPrompts::askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    // Enter agrees here, unlike in confirm(), while Escape still answers No.
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtPrompts::error(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, errorCaption(), message);
}

QString QtPrompts::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter, const QString &defaultSuffix)
{
    // Only existing files, and the working directory stays as it is.
    return m_openDialogs.openFileName(parent, caption, directory, filter, defaultSuffix);
}

bool QtPrompts::chooseColor(QWidget *parent, TColor &color)
{
    // A cancelled dialog returns an invalid colour, which is the only sign of cancelling.
    const QColor picked = QColorDialog::getColor(toQColor(color), parent);
    if (!picked.isValid())
        return false;
    color = fromQColor(picked);
    return true;
}

bool QtPrompts::chooseFont(QWidget *parent, FontChoice &choice)
{
    FontChooserDialog dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.choice();
    return true;
}

Prompts::SaveFailure QtPrompts::saveFailed(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, errorCaption(), message, QMessageBox::NoButton, parent);
    QPushButton *retry = box.addButton(QStringLiteral("Wiederholen"), QMessageBox::AcceptRole);
    QPushButton *elsewhere = box.addButton(QStringLiteral("Speichern unter..."), QMessageBox::ActionRole);
    QPushButton *discard = box.addButton(QStringLiteral("Ohne Speichern beenden"), QMessageBox::DestructiveRole);
    box.setDefaultButton(retry);
    // None of the three buttons has a reject role, so without this Qt would find no escape button
    // and Escape would do nothing.
    box.setEscapeButton(discard);
    box.exec();
    // exec() returns no useful standard button for custom ones, so the answer is found by
    // comparing pointers.
    if (box.clickedButton() == retry)
        return SaveFailure::Retry;
    if (box.clickedButton() == elsewhere)
        return SaveFailure::SaveElsewhere;
    return SaveFailure::Discard;
}

QString QtPrompts::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}
