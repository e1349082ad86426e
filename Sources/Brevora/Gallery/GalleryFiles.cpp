/*
 * Encodes pictures, writes files and prints messages for the gallery's groups. A group's picture
 * goes through png and then put, which hands the data to the given writer and turns a missing
 * picture or a write error into a failure line.
 */
#include "Brevora/Gallery/GalleryFiles.hpp"

#include <cstdio>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

namespace brevora {

std::optional<std::string> GalleryFiles::write(const std::filesystem::path& path, const QByteArray& data) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString().toStdString();
    // The count is -1 on an error and may be short, so anything but the full size is a failure.
    if (file.write(data) != data.size()) return file.errorString().toStdString();
    // A full disk may only show when the buffer goes out.
    if (!file.flush() || file.error() != QFileDevice::NoError) return file.errorString().toStdString();
    file.close();
    return std::nullopt;
}

std::optional<QByteArray> GalleryFiles::png(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || data.isEmpty()) return std::nullopt;
    return data;
}

void GalleryFiles::printLine(const std::string& line) {
    // The line end is joined first so that text and newline go out in one call.
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool GalleryFiles::put(const std::filesystem::path& directory, const std::string& file,
                        const std::optional<QByteArray>& data, const Writer& write, std::vector<std::string>& failures) {
    // The writer is not called without data, so a file already at that path stays as it was.
    if (!data) {
        failures.push_back("Couldn't render " + file);
        return false;
    }
    if (const auto error = write(directory / file, *data)) {
        failures.push_back("Couldn't write " + file + ": " + *error);
        return false;
    }
    return true;
}

} // namespace brevora
