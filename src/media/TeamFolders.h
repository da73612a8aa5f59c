#pragma once

#include <QString>
#include <QStringList>

class AppPaths;

// The "Teams" folder: one sub-folder per club, named like the team, holding its logo
// <name>.bmp and its pictures *.jpg (both names matched ignoring case, as on Windows, where
// such folders are made).
namespace TeamFolders {

// The one "Teams" folder that both the team list and the team folders come from: the
// executable's when it has one (an installed program), else the start directory's. Listing
// one folder and opening teams in another would offer teams that never load.
QString teamsRoot(const AppPaths &paths);

// Sub-folders of `root` that name a team (no dot, and a safe name: one that opens), sorted as
// a German reader expects ignoring case ("Ulm", "Ülzen", "Zwickau"). Empty when the folder is
// missing or unreadable.
QStringList listTeamNames(const QString &root);


// A team name names exactly one folder directly inside "Teams": no separator, no "." or
// "..", no drive letter, not empty. Any other name counts as a missing folder.
bool isSafeTeamName(const QString &name);

// The folder of a team under `root`, or empty for an unsafe name.
QString teamFolder(const QString &root, const QString &name);

// The ordinary "*.jpg" files of a folder (hidden ones left out), sorted by NameOrder.
QStringList listPictures(const QString &folder);

// The team's logo in its folder: the file named <name>.bmp ignoring case ("Heim.BMP" from a
// Windows copy counts), the exact spelling first. Empty when there is none.
QString findLogo(const QString &folder, const QString &name);

// Pictures sorted into the two lists by their first character: a digit makes a player
// picture, "-" hides the file, anything else is advertising.
struct TeamPictures
{
    QStringList players;
    QStringList adverts;
};
TeamPictures classifyPictures(const QStringList &fileNames);

} // namespace TeamFolders
