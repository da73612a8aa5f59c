#include "support/FakeServices.h"

#include <QDir>

QStringList FakePrompts::errors() const
{
    QStringList texts;
    for (const ErrorBox &box : errorBoxes)
        texts.append(box.message);
    return texts;
}

bool FakePrompts::confirm(QWidget *parent, const QString &caption, const QString &text)
{
    questions.append({parent, caption, text});
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

void FakePrompts::error(QWidget *parent, const QString &message)
{
    errorBoxes.append({parent, message});
}

QString FakePrompts::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter)
{
    fileRequests.append({parent, caption, directory, filter});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

bool FakeHelpViewer::openFile(const QString &path)
{
    openedFiles.append(path);
    return succeed;
}

bool FakeHelpViewer::openUrl(const QString &url)
{
    openedUrls.append(url);
    return succeed;
}

TestServices::TestServices()
{
    const QDir base(root.path());
    base.mkpath(QStringLiteral("exe"));
    base.mkpath(QStringLiteral("start"));
    exeDir = QDir::cleanPath(base.absoluteFilePath(QStringLiteral("exe")));
    startDir = QDir::cleanPath(base.absoluteFilePath(QStringLiteral("start")));
    paths = AppPaths(exeDir + QStringLiteral("/Brantelo"), startDir);
}

Services TestServices::services()
{
    Services s;
    s.paths = paths;
    s.prompts = &prompts;
    s.sound = &sound;
    s.ticks = &ticks;
    s.clock = &clock;
    s.monitors = &monitors;
    s.help = &help;
    s.video = &video;
    return s;
}

void FakeVideoPlayer::open(const QString &path)
{
    calls.append(QStringLiteral("open ") + path);
    if (!deferOpen)
        answerOpen();
}

void FakeVideoPlayer::answerOpen()
{
    if (openError.isEmpty())
        emit opened();
    else
        emit failed(openError);
}

void FakeVideoPlayer::play()
{
    calls.append(QStringLiteral("play"));
    if (!playError.isEmpty())
        emit failed(playError);
}
