// Draws figures the way the overlay shows them, white on its dark backdrop, through QtSvg: pages of rows, each
// row a figure's still and the frames of its loop, every drawing at the overlay's figure size.
//
// contact_sheet <output prefix> <side in px> <rows per page>
// Reads one row per line on standard input: a caption, then the SVG files of the row, separated by tabs. A file
// is drawn under the caption of the line, or "file|caption" draws it under its own.

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>

namespace {

const QColor backdrop(10, 10, 11);
const int label = 18;

QByteArray whiteFigure(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The overlay sets the current colour to white; QtSvg draws currentColor black unless told.
    return file.readAll().replace("currentColor", "#ffffff");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: contact_sheet <output prefix> <side> <rows per page> < rows\n");
        return 2;
    }
    const QString prefix = argv[1];
    const int side = std::atoi(argv[2]), perPage = std::atoi(argv[3]);
    QList<QStringList> rows;
    QTextStream in(stdin);
    for (QString line; in.readLineInto(&line);) {
        if (!line.isEmpty()) rows << line.split('\t');
    }
    int columns = 0;
    for (const auto& row : rows) columns = std::max(columns, int(row.size()) - 1);

    QFont font;
    font.setPixelSize(12);
    int failures = 0;
    for (int page = 0; page * perPage < rows.size(); ++page) {
        const int count = std::min<int>(perPage, rows.size() - page * perPage);
        QImage sheet(columns * side, count * (side + label), QImage::Format_RGB32);
        sheet.fill(backdrop);
        QPainter painter(&sheet);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int r = 0; r < count; ++r) {
            const QStringList& row = rows[page * perPage + r];
            for (int c = 1; c < row.size(); ++c) {
                const QStringList file = row[c].split('|');
                QSvgRenderer renderer(whiteFigure(file[0]));
                if (!renderer.isValid()) {
                    std::fprintf(stderr, "cannot render %s\n", qPrintable(file[0]));
                    ++failures;
                    continue;
                }
                const QRect cell((c - 1) * side, r * (side + label), side, side + label);
                renderer.render(&painter, QRectF(cell.left(), cell.top(), side, side));
                painter.setPen(QColor(180, 180, 180));
                painter.drawText(QRect(cell.left(), cell.bottom() - label, side, label), Qt::AlignCenter,
                                 file.size() > 1 ? file[1] : row[0]);
            }
        }
        painter.end();
        sheet.save(QString("%1-%2.png").arg(prefix).arg(page + 1));
    }
    return failures == 0 ? 0 : 1;
}
