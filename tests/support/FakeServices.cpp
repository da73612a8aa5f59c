#include "support/FakeServices.h"

#include <QDir>
#include <QFileInfo>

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
    // takeFirst() must not run on an empty list, hence the check. With confirmAnswers = {true} the
    // first call returns true and uses it up, the second returns false.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

bool FakePrompts::askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    questions.append({parent, caption, text});
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
}

void FakePrompts::error(QWidget *parent, const QString &message)
{
    errorBoxes.append({parent, message});
}

QString FakePrompts::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter, const QString &defaultSuffix)
{
    fileRequests.append({parent, caption, directory, filter, defaultSuffix});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

bool FakePrompts::chooseColor(QWidget *parent, TColor &color)
{
    // Logged before `color` is overwritten, so the request keeps the colour the caller offered. On
    // a cancel `color` stays untouched.
    colorRequests.append({parent, color});
    const std::optional<TColor> answer = colorAnswers.isEmpty() ? std::nullopt : colorAnswers.takeFirst();
    if (answer)
        color = *answer;
    return answer.has_value();
}

bool FakePrompts::chooseFont(QWidget *parent, FontChoice &choice)
{
    fontRequests.append({parent, choice});
    const std::optional<FontChoice> answer = fontAnswers.isEmpty() ? std::nullopt : fontAnswers.takeFirst();
    if (answer)
        choice = *answer;
    return answer.has_value();
}

Prompts::SaveFailure FakePrompts::saveFailed(QWidget *parent, const QString &message)
{
    saveFailures.append({parent, message});
    // The hook runs before the answer list is read, so it can still queue the answer for this very
    // box.
    if (onSaveFailed)
        onSaveFailed();
    return saveFailureAnswers.isEmpty() ? SaveFailure::Discard : saveFailureAnswers.takeFirst();
}

QString FakePrompts::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter)
{
    saveFileRequests.append({parent, caption, directory, filter, QString()});
    return saveFileNames.isEmpty() ? QString() : saveFileNames.takeFirst();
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

namespace {
QString inMemoryIfPossible()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    return info.isDir() && info.isWritable() ? shm + QStringLiteral("/brantelo-data-XXXXXX")
                                             : QDir::tempPath() + QStringLiteral("/brantelo-data-XXXXXX");
}
} // namespace

TestServices::TestServices()
    : dataRoot(inMemoryIfPossible())
{
    const QDir base(root.path());
    base.mkpath(QStringLiteral("exe"));
    base.mkpath(QStringLiteral("start"));
    exeDir = QDir::cleanPath(base.absoluteFilePath(QStringLiteral("exe")));
    startDir = QDir::cleanPath(base.absoluteFilePath(QStringLiteral("start")));
    // Only a path below dataRoot; unlike exe and start, the folder is not created here.
    dataDir = QDir::cleanPath(QDir(dataRoot.path()).absoluteFilePath(QStringLiteral("data")));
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
    s.settings = &settings;
    s.video = &video;
    s.journalFolder = dataDir;
    return s;
}

QList<MonitorInfo> FakeMonitors::list() const
{
    QList<MonitorInfo> result;
    // `screens` sets the count. value(i) gives an empty string past the end of a shorter list, so
    // two screens with one name yield an unnamed second monitor.
    for (int i = 0; i < screens.size(); ++i)
        result.append({names.value(i), screens.at(i), models.value(i)});
    return result;
}

QString FakeSettingsStore::readString(const QString &name) const
{
    const auto it = values.constFind(name);
    if (it == values.constEnd())
        return QString();
    // toString() would turn a stored 7 into "7"; checking the type first makes it a ReadError. An
    // absent name is no error here, though readInteger() throws for it.
    if (it->typeId() != QMetaType::QString)
        throw ReadError(name);
    return it->toString();
}

qint32 FakeSettingsStore::readInteger(const QString &name) const
{
    const auto it = values.constFind(name);
    if (it == values.constEnd() || it->typeId() != QMetaType::Int)
        throw ReadError(name);
    return it->toInt();
}

void FakeSettingsStore::writeString(const QString &name, const QString &value)
{
    values.insert(name, value);
    writeOrder.append(name);
}

void FakeSettingsStore::writeInteger(const QString &name, qint32 value)
{
    values.insert(name, int(value));
    writeOrder.append(name);
}

bool FakeSettingsStore::save(QString *error)
{
    // Failed attempts count too, but only a successful save sets keyExists.
    ++saves;
    if (!saveError.isEmpty()) {
        if (error)
            *error = saveError;
        return false;
    }
    keyExists = true;
    return true;
}

void FakeVideoPlayer::open(const QString &path)
{
    calls.append(QStringLiteral("open ") + path);
    // Without deferOpen the signal goes out before open() returns, so listeners must be connected
    // first. openError is read when answering, so a deferring test can still set it after open().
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
