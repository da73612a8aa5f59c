#pragma once

#include <QString>
#include <QStringList>

// The desktop entry starts the program with this switch. A desktop starts programs in some
// folder of its own choosing, so bare file names ("Werbung.txt", "Teams") then refer to the
// hall folder in the user's home instead: one known place that survives updates. Started
// without it, as from a terminal, the working directory stays where it was.
inline constexpr char kHallFolderSwitch[] = "--hall-folder";

bool hallFolderRequested(const QStringList &arguments);

// <home>/<application title>, for example ~/Brantelo.
QString hallFolderPath(const QString &home, const QString &title);

// Makes the folder when it is missing and makes it the working directory. Returns an empty
// string on success; otherwise the message for the operator, and the working directory stays.
QString enterHallFolder(const QString &folder);
