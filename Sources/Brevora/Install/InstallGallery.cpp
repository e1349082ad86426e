// Core headers first: they use names that Qt's keywords would replace.
#include "Brevora/Install/InstallGallery.hpp"

#include <string>

#include "Brevora/App/Appearance.hpp"
#include "Brevora/App/SnapshotFiles.hpp"
#include "Brevora/Install/InstallPanel.hpp"

#include <QBuffer>
#include <QLayout>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

namespace brevora::InstallGallery {

namespace {

// Renders a widget that was never shown: polishing it and activating its layout by hand settle
// style and geometry before the size is read. At ratio 2 a 360-wide panel fills 720 pixels, while
// the image's device pixel ratio keeps the painting in logical units.
QByteArray png(QWidget& widget, double ratio) {
    widget.ensurePolished();
    if (widget.layout()) widget.layout()->activate();
    const QSize size = widget.size();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(windowColorOf(Appearance::light));
    widget.render(&image);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Files the outcome of one image: empty data or a failed write adds a failure and no shot, so the
// section lists just the images that were written, and the caller goes on with the next.
void add(SnapshotAll::Rendered& result, const std::filesystem::path& directory, const std::string& file,
         const std::string& caption, const QByteArray& data) {
    if (data.isEmpty()) {
        result.failures.push_back("Couldn't render " + file);
    } else if (const auto error = SnapshotFiles::write(directory / file, data)) {
        result.failures.push_back("Couldn't write " + file + ": " + *error);
    } else {
        result.section.shots.push_back({file, caption});
    }
}

} // namespace

SnapshotAll::Rendered render(const std::filesystem::path& directory) {
    SnapshotAll::Rendered result{.section = {.title = "Install", .note = "", .shots = {}, .width = 360},
                                 .failures = {}};
    for (const int scale : {1, 2}) {
        InstallPanel panel(InstallPanel::applicationIcon());
        add(result, directory, "install-window@" + std::to_string(scale) + "x.png",
            "Installing \u00B7 scale " + std::to_string(scale), png(panel, scale));
    }
    const struct {
        InstallCopy::Failure failure;
        const char* name;
        const char* caption;
    } alerts[] = {{InstallCopy::Failure::notCopied, "not-copied", "Couldn\u2019t copy"},
                  {InstallCopy::Failure::notOpened, "not-opened", "Couldn\u2019t open"}};
    for (const auto& alert : alerts) {
        const auto box = InstallPanel::makeAlert(alert.failure);
        // The box is never shown here, so its size has to be fitted to its contents before it is
        // rendered.
        box->adjustSize();
        add(result, directory, std::string("install-alert-") + alert.name + ".png", alert.caption, png(*box, 1));
    }
    return result;
}

} // namespace brevora::InstallGallery
