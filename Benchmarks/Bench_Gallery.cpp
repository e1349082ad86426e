// The whole snapshot gallery drawn by the built program, pinned to two cores as a small CI machine would run
// it. Prints the total and each group's time as its progress line arrives, and beside them a floor measured in
// the same run: encoding a PNG of every pixel size the gallery's manifest lists, from one plain gradient, plus
// the settle waits the gallery's window groups declare. Goal: the gallery within 60 s, about twice the floor.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

// Seconds the gallery waits on purpose for windows to settle: six install captures of 0.2 s and thirty settings
// windows of 0.4 s.
constexpr double declaredSettleSeconds = 6 * 0.2 + 30 * 0.4;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct PixelSize {
    int width;
    int height;
};

// The PNGs of the manifest, by pixel size ("index.html" has none).
std::vector<PixelSize> manifestSizes(const fs::path& manifest) {
    std::vector<PixelSize> sizes;
    std::ifstream in(manifest);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, width, height;
        std::getline(fields, name, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        if (width == "*") continue;
        sizes.push_back({std::stoi(width), std::stoi(height)});
    }
    return sizes;
}

// Encodes one PNG of each size from a plain gradient; the least any gallery of these pictures costs.
double floorSeconds(const std::vector<PixelSize>& sizes) {
    const auto start = Clock::now();
    std::size_t bytes = 0;
    for (const auto& size : sizes) {
        QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width, size.height);
        gradient.setColorAt(0, QColor(24, 26, 38));
        gradient.setColorAt(1, QColor(96, 110, 140));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes += std::size_t(buffer.size());
    }
    if (bytes == 0) std::abort();
    return since(start);
}

} // namespace

int main(int argc, char** argv) {
    // Two cores for the program and the floor alike; the child inherits the mask.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    if (::sched_setaffinity(0, sizeof cores, &cores) != 0) std::perror("sched_setaffinity");

    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string program = (bin / "brevora").string();
    char pattern[] = "/tmp/brevora-gallery-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    fs::create_directories(root / "home");

    std::vector<std::string> environment{"HOME=" + (root / "home").string(),
                                         "XDG_RUNTIME_DIR=" + root.string(),
                                         "QT_QPA_PLATFORM=offscreen",
                                         "BREVORA_SNAPSHOT_ALL=" + (root / "gallery").string(),
                                         "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), nullptr};

    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), envp.data()) != 0) return 1;
    ::close(errors[1]);
    posix_spawn_file_actions_destroy(&actions);

    // Each group's time is when its progress line arrived, less the previous group's.
    std::FILE* lines = ::fdopen(errors[0], "r");
    char buffer[4096];
    double previous = 0;
    while (std::fgets(buffer, sizeof buffer, lines)) {
        const std::string line(buffer);
        const auto prefix = std::string("render-all: ");
        if (line.rfind(prefix, 0) != 0) continue;
        const double at = since(start);
        const auto name = line.substr(prefix.size(), line.find(" done") - prefix.size());
        std::printf("%-12s %6.1f s\n", name.c_str(), at - previous);
        previous = at;
    }
    std::fclose(lines);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double total = since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the gallery run failed (status %d)\n", status);
        return 1;
    }

    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const auto sizes = manifestSizes(fs::path(BREVORA_SOURCE_DIR) / "Tests/Fixtures/Gallery/files.tsv");
    const double floor = floorSeconds(sizes) + declaredSettleSeconds;
    std::printf("gallery      %6.1f s on two cores (goal: at most 60 s)\n", total);
    std::printf("floor        %6.1f s (%zu gradient PNGs, %.1f s of settle waits)\n", floor, sizes.size(),
                declaredSettleSeconds);
    std::printf("ratio        %6.2f (goal: about 2)\n", total / floor);
    fs::remove_all(root);
    return 0;
}
