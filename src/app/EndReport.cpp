/*
 * Stands between the program's windows and the real boxes, and decides at each call, by one flag,
 * whether to pass the question on or answer it here. setUnwatched raises the flag and nothing
 * lowers it again. After that the wrapped boxes are not called; error and saveFailed send their
 * text through report, while the other questions are answered silently.
 */
#include "app/EndReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// Keeps only the pointer: the boxes are not owned here and must outlive every watched call.
EndReport::EndReport(Prompts *boxes)
    : m_boxes(boxes)
{
}

// Affects later calls only; a box already open stays until its loop is ended elsewhere. A second
// call replaces the reason.
void EndReport::setUnwatched(const QString &why)
{
    m_unwatched = true;
    m_why = why;
}

void EndReport::report(const QString &message) const
{
    // Line breaks become spaces, so each report takes one line: "a\nb" is written as "a b".
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" (")
        + m_why + QStringLiteral("): ") + QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = line.toUtf8() + '\n';
    // The error stream comes first, so the message is out even if the file cannot be opened.
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
    if (m_reportFile.isEmpty())
        return;
    // Appended, so the reports of several ends stay; the folder is made when missing, as the
    // settings file's is.
    QDir().mkpath(QFileInfo(m_reportFile).absolutePath());
    QFile file(m_reportFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(bytes);
        file.close();
    } else {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QDir::toNativeSeparators(m_reportFile)),
                     qPrintable(file.errorString()));
    }
}

bool EndReport::confirm(QWidget *parent, const QString &caption, const QString &text)
{
    if (m_unwatched)
        return false;
    return m_boxes->confirm(parent, caption, text);
}

bool EndReport::askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    if (m_unwatched)
        return false;
    return m_boxes->askYesNo(parent, caption, text);
}

void EndReport::error(QWidget *parent, const QString &message)
{
    if (m_unwatched)
        report(message);
    else
        m_boxes->error(parent, message);
}

QString EndReport::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter, const QString &defaultSuffix)
{
    if (m_unwatched)
        return QString();
    return m_boxes->openFileName(parent, caption, directory, filter, defaultSuffix);
}

bool EndReport::chooseColor(QWidget *parent, TColor &color)
{
    // The flag is tested first, so an unwatched call leaves color untouched.
    return !m_unwatched && m_boxes->chooseColor(parent, color);
}

bool EndReport::chooseFont(QWidget *parent, FontChoice &choice)
{
    return !m_unwatched && m_boxes->chooseFont(parent, choice);
}

Prompts::SaveFailure EndReport::saveFailed(QWidget *parent, const QString &message)
{
    if (!m_unwatched)
        return m_boxes->saveFailed(parent, message);
    report(message + QStringLiteral(" (beendet ohne Speichern)"));
    // Discard lets the caller go on ending without another question.
    return SaveFailure::Discard;
}

QString EndReport::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter)
{
    if (m_unwatched)
        return QString();
    return m_boxes->saveFileName(parent, caption, directory, filter);
}
