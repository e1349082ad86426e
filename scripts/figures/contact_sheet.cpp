// Renders the exercise figures the way the overlay shows them, white on its dark backdrop, through QtSvg:
// one contact sheet of every still figure and, for every animated figure, a strip of frames across its loop.
//
// contact_sheet <figure folder> <output folder> <side in px> <frames per strip> <name>...

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QColor backdrop(10, 10, 11);
const int label = 18;

QByteArray whiteFigure(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The overlay's page sets the current colour to white; QtSvg draws currentColor black unless told.
    QByteArray text = file.readAll();
    text.replace("currentColor", "#ffffff");
    return text;
}

void caption(QPainter& painter, const QRect& cell, const QString& text) {
    painter.setPen(QColor(180, 180, 180));
    painter.drawText(QRect(cell.left(), cell.bottom() - label, cell.width(), label), Qt::AlignCenter, text);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: contact_sheet <figures> <output> <side> <frames> <name>...\n");
        return 2;
    }
    const QString folder = argv[1], output = argv[2];
    const int side = std::atoi(argv[3]), frames = std::atoi(argv[4]);
    QStringList names;
    for (int i = 5; i < argc; ++i) names << argv[i];

    QFont font;
    font.setPixelSize(12);
    // Pages of 6 by 3 figures, each at the overlay's size.
    const int columns = 6, rows = 3, perPage = columns * rows;
    int failures = 0;
    for (int page = 0; page * perPage < names.size(); ++page) {
        QImage sheet(columns * side, rows * (side + label), QImage::Format_RGB32);
        sheet.fill(backdrop);
        QPainter painter(&sheet);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = page * perPage; i < std::min<int>(names.size(), (page + 1) * perPage); ++i) {
            int at = i - page * perPage;
            QSvgRenderer still(whiteFigure(folder + "/" + names[i] + "-still.svg"));
            QRect cell((at % columns) * side, (at / columns) * (side + label), side, side + label);
            if (!still.isValid()) {
                std::fprintf(stderr, "cannot render %s-still.svg\n", qPrintable(names[i]));
                ++failures;
            }
            still.render(&painter, QRectF(cell.left(), cell.top(), side, side));
            caption(painter, cell, names[i]);
        }
        painter.end();
        sheet.save(QString("%1/stills-%2.png").arg(output).arg(page + 1));
    }

    // QtSvg 6.4 plays an animation by the wall clock from the first time the document is drawn (its frame
    // setter runs the clock the wrong way), so every figure starts together and each frame is drawn when
    // its moment comes: the whole run takes as long as the longest loop.
    struct Strip {
        QString name;
        std::unique_ptr<QSvgRenderer> renderer;
        double loop = 0;
        qint64 start = 0;
        QImage image;
    };
    std::vector<Strip> strips;
    for (const auto& name : frames > 0 ? names : QStringList()) {
        QByteArray text = whiteFigure(folder + "/" + name + ".svg");
        Strip strip{name, std::make_unique<QSvgRenderer>(text), 0, 0, QImage()};
        if (!strip.renderer->isValid()) {
            std::fprintf(stderr, "cannot render %s.svg\n", qPrintable(name));
            ++failures;
            continue;
        }
        // The loop's length is read from the file: QtSvg reports whole seconds only.
        for (int at = text.indexOf("dur=\""); at >= 0; at = text.indexOf("dur=\"", at + 1)) {
            strip.loop = std::max(strip.loop, text.mid(at + 5, text.indexOf('s', at + 5) - at - 5).toDouble());
        }
        strip.image = QImage(frames * side, side + label, QImage::Format_RGB32);
        strip.image.fill(backdrop);
        strips.push_back(std::move(strip));
    }
    struct Moment {
        qint64 at;
        std::size_t strip;
        int frame;
    };
    std::vector<Moment> moments;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        for (int f = 0; f < frames; ++f) moments.push_back({qint64(strips[i].loop * 1000 * f / frames), i, f});
    }
    std::sort(moments.begin(), moments.end(), [](const Moment& a, const Moment& b) { return a.at < b.at; });
    QElapsedTimer clock;
    clock.start();
    QImage scratch(8, 8, QImage::Format_RGB32);
    for (auto& strip : strips) {
        QPainter p(&scratch);
        strip.start = clock.elapsed();
        strip.renderer->render(&p);
    }
    for (const auto& moment : moments) {
        Strip& strip = strips[moment.strip];
        qint64 wait = strip.start + moment.at - clock.elapsed();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        QPainter p(&strip.image);
        p.setFont(font);
        p.setRenderHint(QPainter::Antialiasing);
        QRect cell(moment.frame * side, 0, side, side + label);
        double seconds = (clock.elapsed() - strip.start) / 1000.0;
        strip.renderer->render(&p, QRectF(cell.left(), 0, side, side));
        caption(p, cell, QString("%1 %2 s").arg(moment.frame == 0 ? strip.name : QString()).arg(seconds, 0, 'f', 1));
    }
    for (const auto& strip : strips) strip.image.save(output + "/" + strip.name + ".png");
    return failures == 0 ? 0 : 1;
}
