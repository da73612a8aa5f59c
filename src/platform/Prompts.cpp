#include "platform/Prompts.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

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

bool QtPrompts::askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtPrompts::error(QWidget *parent, const QString &message)
{
    const QString caption = m_errorCaption.isEmpty()
        ? AppPaths::titleFromExecutable(QCoreApplication::applicationFilePath())
        : m_errorCaption;
    QMessageBox::critical(parent, caption, message);
}

QString QtPrompts::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter)
{
    // The static chooser only accepts existing files and never changes the working directory.
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}
