#pragma once

#include <QString>

class QWidget;
struct Services;

// The project page opened by a click on the maker's logo.
inline constexpr char kMakerPageUrl[] = "https://github.com/quorvane/brantelo#readme";

// Opens the help file beside the executable in the desktop's viewer. A missing file, or a
// viewer that cannot open it, is reported in the error box with the file's path.
void openHelp(const Services &services, QWidget *parent);

// Opens the project page in the default browser; a failure is reported in the error box.
void openMakerPage(const Services &services, QWidget *parent = nullptr);
