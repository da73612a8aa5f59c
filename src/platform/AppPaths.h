#pragma once

#include <QString>

// Where the program's files are: the executable's folder (help file, team folders) and the
// working directory the process had at start (every bare file name). Fixed once at start so
// that file dialogs or folder listings never move where "Werbung.txt" is written.
class AppPaths
{
public:
    AppPaths() = default;
    AppPaths(QString executableFilePath, QString startDirectory);

    // From QCoreApplication::applicationFilePath() and the current directory; call first thing in main.
    static AppPaths fromApplication();

    // The executable's file name without folder, cut at the first ".", all but the first
    // character in lower case: "ABC.Test.exe" gives "Abc".
    static QString titleFromExecutable(const QString &executableFilePath);

    QString title() const { return m_title; }
    QString executableFilePath() const { return m_exe; }
    QString executableDir() const { return m_exeDir; }
    QString startDir() const { return m_startDir; }

    // A name without a folder refers to the start directory; an absolute path stays as it is.
    QString inStartDir(const QString &name) const;
    // A name relative to the executable's folder ("Teams").
    QString inExecutableDir(const QString &name) const;
    // The executable's full path with its extension replaced by ".chm" (or ".chm" appended).
    QString helpFile() const;

private:
    QString m_exe;
    QString m_exeDir;
    QString m_startDir;
    QString m_title;
};
