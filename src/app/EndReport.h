#pragma once

#include "platform/Prompts.h"

#include <QString>

// The program's boxes and choosers, which at an end that no one watches (an end signal, the
// end of the desktop session) stop asking: a box that nobody answers would keep the program
// from ending. Then every message goes to the standard error stream and is appended to a
// report file, each question takes its safe answer (Cancel, No, end without saving), and
// every chooser counts as cancelled. Until then everything goes to the boxes behind it.
class EndReport final : public Prompts
{
public:
    explicit EndReport(Prompts *boxes);

    // The file the messages of an unwatched end are appended to; empty: the error stream only.
    void setReportFile(const QString &path) { m_reportFile = path; }
    QString reportFile() const { return m_reportFile; }
    // From now on nobody answers; `why` names the cause in the report ("SIGTERM", ...).
    void setUnwatched(const QString &why);
    bool unwatched() const { return m_unwatched; }

    bool confirm(QWidget *parent, const QString &caption, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &caption, const QString &text) override;
    void error(QWidget *parent, const QString &message) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter, const QString &defaultSuffix = QString()) override;
    bool chooseColor(QWidget *parent, TColor &color) override;
    bool chooseFont(QWidget *parent, FontChoice &choice) override;
    SaveFailure saveFailed(QWidget *parent, const QString &message) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;

private:
    void report(const QString &message) const;

    Prompts *m_boxes;
    QString m_reportFile;
    QString m_why;
    bool m_unwatched = false;
};
