#pragma once

#include <QString>

class AppPaths;
class QWidget;
struct Services;

// The project page opened by a click on the maker's logo.
inline constexpr char kMakerPageUrl[] = "https://github.com/quorvane/brantelo#readme";

// The manual installed with the program (HTML), found from the executable's folder the way
// the install lays it out, so an installed copy finds its own manual wherever it was put.
QString installedManualFile(const AppPaths &paths);

// Opens the help file beside the executable in the desktop's viewer, or the installed manual
// when there is no such file. When neither exists, the error box names both places; a viewer
// that cannot open the file is reported with the file's path.
void openHelp(const Services &services, QWidget *parent);

// Opens the project page in the default browser; a failure is reported in the error box.
void openMakerPage(const Services &services, QWidget *parent = nullptr);
