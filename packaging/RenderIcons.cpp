// Writes the program's painted icon as PNG files for the desktop's icon theme, so the menu
// shows the same ball as the windows:
//   brantelo_render_icons <theme folder> <icon name> <size>...
// Each size goes to <theme folder>/<size>x<size>/apps/<icon name>.png.
#include "platform/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: brantelo_render_icons <theme folder> <icon name> <size>...\n");
        return 64;
    }
    const QDir theme(args.at(1));
    const QString name = args.at(2);
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(args.at(i)));
            return 64;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = theme.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!theme.mkpath(folder) || !programIconPixmap(size).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir::toNativeSeparators(file)));
            return 1;
        }
    }
    return 0;
}
