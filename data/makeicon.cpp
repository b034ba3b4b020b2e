// Writes the program icon for the desktop's icon theme, at build time: the
// 32 x 32 picture and larger renditions of it, each pixel enlarged to a block.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "toolkit/qt/images.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: makeicon FOLDER SIZE...\n"
                     "writes FOLDER/SIZExSIZE/apps/corvane.png for each SIZE\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QImage icon = corvane::qt::ProgramIconImage();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < icon.width()) {
            std::fprintf(stderr, "makeicon: size %s is below the picture's %d\n", argv[i],
                         icon.width());
            return 2;
        }
        const QString folder =
            QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1x%1/apps").arg(size);
        const QString file = folder + QStringLiteral("/corvane.png");
        // Nearest neighbour keeps the picture's hard edges and its 16 colours.
        const QImage image = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "makeicon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
