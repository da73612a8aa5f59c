/*
 * Finds the team folders on disk and sorts out what they contain. teamsRoot picks the parent
 * directory, listTeamNames offers its subfolders, and teamFolder turns a chosen name back into a
 * path under the same name check. listPictures and findLogo then read one folder, while
 * classifyPictures works on names alone. Failures come back as empty strings or lists.
 */
#include "media/TeamFolders.h"

#include "platform/AppPaths.h"
#include "platform/NameOrder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace TeamFolders {

namespace {
const QString kTeams = QStringLiteral("Teams");
} // namespace

QString teamsRoot(const AppPaths &paths)
{
    const QString besideExe = paths.inExecutableDir(kTeams);
    if (!besideExe.isEmpty() && QFileInfo(besideExe).isDir())
        return besideExe;
    // Returned whether or not it exists; listTeamNames gives an empty list for a missing folder.
    return paths.inStartDir(kTeams);
}

QStringList listTeamNames(const QString &root)
{
    if (root.isEmpty())
        return {};
    QDir dir(root);
    if (!dir.exists())
        return {};
    QStringList names;
    // A dot anywhere keeps a folder out of the list: "Team.old" is skipped, although
    // isSafeTeamName accepts it.
    const QStringList all = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // A name with a separator or a drive colon would never open: it is not offered.
    for (const QString &name : all)
        if (!name.contains(u'.') && isSafeTeamName(name))
            names.append(name);
    NameOrder::sort(names);
    return names;
}

// Accepts only a name that stays a single path component below the root.
bool isSafeTeamName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(u'\\'))
        return false;
    // A drive letter ("C:") or a Windows stream name would leave the folder as well.
    if (name.contains(u':'))
        return false;
    if (QDir::isAbsolutePath(name))
        return false;
    return true;
}

// Does not check that the folder exists; the caller has to.
QString teamFolder(const QString &root, const QString &name)
{
    if (root.isEmpty() || !isSafeTeamName(name))
        return QString();
    return QDir(root).filePath(name);
}

QStringList listPictures(const QString &folder)
{
    QDir dir(folder);
    // Name filters ignore case, as the listing always did: "Foto.JPG" counts.
    QStringList pictures = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Unsorted);
    NameOrder::sort(pictures);
    return pictures;
}

QString findLogo(const QString &folder, const QString &name)
{
    const QString wanted = name + QStringLiteral(".bmp");
    const QDir dir(folder);
    // The exact spelling wins; the scan below finds "NORD.BMP" for "Nord" where file names are
    // case-sensitive.
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(files.begin(), files.end()); // the same choice on every listing
    for (const QString &file : files)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    return QString();
}

// Sorts by first character: "07.jpg" goes to players, "sponsor.jpg" to adverts and "-old.jpg" to
// neither. Order is kept within each list.
TeamPictures classifyPictures(const QStringList &fileNames)
{
    TeamPictures result;
    for (const QString &name : fileNames) {
        if (name.isEmpty() || name.front() == u'-')
            continue;
        const QChar first = name.front();
        if (first >= u'0' && first <= u'9')
            result.players.append(name);
        else
            result.adverts.append(name);
    }
    return result;
}

} // namespace TeamFolders
