/*
 * Draws the settings window into PNG files and lists the pictures, with captions, as sections of
 * the gallery. One path draws named states, the minimum size and the real split view, with a fresh
 * model for each state; the other draws every pane over a single shared model. Both build a window
 * for each picture, capture it, then encode and write it, reaching settings storage, appearances,
 * capture and writing through replaceable seams. Problems are collected as text and the run goes
 * on. The fresh models share one defaults suite, so a state's pictures must be finished before the
 * next model is made.
 */
#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryWindowSeams.hpp"
#include "Brevora/Gallery/WindowGallery.hpp"

#include <algorithm>

#include <QByteArray>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Brevora/Gallery/GalleryCapture.hpp"
#include "Brevora/Gallery/GalleryChoice.hpp"
#include "Brevora/Gallery/GalleryFiles.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/AppWindow.hpp"
#include "Brevora/Window/MainWindowView.hpp"
#include "Brevora/Window/WindowNavigation.hpp"

namespace brevora {

namespace {

// Stands between a caption and its look, as in "Exercises · light".
constexpr const char* dot = " \u00B7 ";
// Every window is first given this size and then the shot's own; it is also the size of a shot
// that names none.
constexpr int createdWidth = 720;
constexpr int createdHeight = 540;

// The sizes in these notes are typed by hand. A change to the created size, to a state's height or
// to the window's minimum needs the matching words changed here too.
constexpr const char* everyPaneNote =
    "Each pane in light and dark at the window's default 720 \u00D7 540 pt. The sidebar is the gallery's stand-in on "
    "an opaque plate, because an off-screen capture cannot draw the split view's material; the "
    "section \u201CWindow with its real sidebar\u201D draws the real one.";
constexpr const char* statesNote =
    "The chips are drawn in the accent colour when on and in a quaternary fill when off; the Dumbbells control "
    "offers None, One and A pair; the Schedule pane's popups stand at their defaults; the Agents pane lists five "
    "fake rows. Every shot is 720 \u00D7 540 pt, but for the Exercises pane with a hidden move at 720 \u00D7 720 pt, "
    "so that its hidden-exercises row shows under the kit, and the Agents pane's Privacy group at 720 \u00D7 980 pt, "
    "so that it shows under the rows. The sidebar in these shots is the snapshot sidebar on an opaque plate, "
    "because an off-screen capture cannot draw the split view's material; the section \u201CWindow with its real "
    "sidebar\u201D draws the real one for comparison.";
constexpr const char* minimumNote =
    "Every pane at 640 \u00D7 480 pt, the smallest size of the window, to catch clipping. The Exercises pane, "
    "scrolled to its end, shows a hidden move and the Agents pane the fake rows.";
constexpr const char* realSidebarNote =
    "These shots show the real split view, with the sidebar list drawn on the snapshot sidebar's opaque plate (the "
    "list's own background hidden) in place of the material an off-screen capture cannot draw. When rows are missing "
    "here, the capture cannot draw the split view's contents either, so the snapshot sidebar of the every-pane shots "
    "is the only view of them. The chrome and column widths here are the real ones.";

// What one window shot is drawn from; the rows and the sidebar reach the view through the window's context.
struct WindowShot {
    // Shared by the looks of one state, so drawing one look must not change what the next one
    // shows.
    std::shared_ptr<AppModel> model{};
    WindowPane pane = WindowPane::exercises;
    Appearance appearance = Appearance::light;
    QSize size{createdWidth, createdHeight};
    // Left empty, the pane shows the model's own agent rows; an empty list would instead be a
    // fixture without rows.
    std::optional<std::vector<AgentRow>> rows{};
    bool realSidebar = false;
    bool scrolledToEnd = false;
};

// A settings window of its own for the shot, built as the application builds it but never put on a screen, drawn
// by the capture and torn down after it.
QImage drawWindow(const WindowShot& shot, const GalleryWindowSeams& seams) {
    // Outlives the view, which unhooks itself from it.
    WindowNavigation navigation(shot.pane);
    // Declared after the navigation so that it is destroyed first: locals go in reverse order, and
    // the window takes its child view with it.
    AppWindow window(shot.appearance);
    // Titled, closable and resizable.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint);
    // This is a local copy, so the changes reach the window only through the set call, which has
    // to come before the view is built.
    ViewContext context = ViewContext::of(&window);
    context.agentRowsFixture = shot.rows;
    context.gallerySidebar =
        shot.realSidebar ? ViewContext::GallerySidebar::real : ViewContext::GallerySidebar::standIn;
    ViewContext::set(&window, context);
    window.setMinimumSize(MainWindowView::minimumContentWidth, MainWindowView::minimumContentHeight);
    window.resize(createdWidth, createdHeight);
    // No margins or spacing, so the view fills the window and the picture has no empty border.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Built inside the window, so that it reads the window's context from its first drawing.
    layout->addWidget(new MainWindowView(shot.model, navigation, Timeline::system(), &window));
    // Runs once the view exists, since findChildren sees only the areas already built, and before
    // the last resize, whose layout can change the ranges.
    if (shot.scrolledToEnd) {
        // Held at the end through every layout until the capture.
        for (auto* area : window.findChildren<QScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            // A range that grows to 300 moves the bar to 300, and one that shrinks to 0 moves it
            // to 0. The bar is also the connection's context object, so the connection ends with
            // it.
            QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int end) { bar->setValue(end); });
        }
    }
    // For a shot of the created size this changes nothing; a taller or smaller one is laid out
    // again here, with the scroll bars already hooked up.
    window.resize(shot.size);
    window.setWindowTitle(QString::fromStdString(title(shot.pane)));
    // Comes after the context, size and title are set, because nothing changed later can show in
    // the picture.
    QImage image = seams.capture(window, shot.appearance);
    window.hide();
    return image;
}

// Encodes and writes one look's picture; the shot is listed whenever a picture was drawn, written or not.
std::optional<GalleryAll::Shot> keep(const QImage& image, const std::filesystem::path& directory,
                                      const std::string& file, const std::string& caption,
                                      const GalleryFiles::Writer& write, std::vector<std::string>& failures) {
    // An image that cannot be encoded gives no data. The writer step is still called with that
    // empty result and the failures list, and only then is the shot dropped.
    const auto data = GalleryFiles::png(image);
    GalleryFiles::put(directory, file, data, write, failures);
    if (!data) return std::nullopt;
    return GalleryAll::Shot{file, caption};
}

// One call of `WindowGallery::render`: its passes, each adding one section, over models made one at a time.
class Renderer {
public:
    // Takes copies of its own, so the caller's catalogue and seams need not outlive the call that
    // made it.
    Renderer(std::filesystem::path directory, std::optional<Catalogue> catalogue, GalleryChoice choice,
             GalleryWindowSeams seams)
        : directory_(std::move(directory)), catalogue_(std::move(catalogue)), choice_(std::move(choice)),
          seams_(std::move(seams)) {}

    // The order of the passes is the order of the sections. The suite is removed only after the
    // last pass, when no model is left that uses it. Meant for one call, since the result is moved
    // out.
    WindowGallery::Result run() {
        windowStates();
        minimumSize();
        realSidebar();
        seams_.defaults.remove(WindowGallery::suite);
        return std::move(result_);
    }

private:
    void windowStates() {
        std::vector<GalleryAll::Shot> shots;
        // Each state is drawn to the end, and its model let go, before the next one starts.
        for (const auto& state : WindowGallery::states()) append(shots, render(state));
        // Kept even when empty: the run leaves an empty section out itself.
        result_.sections.push_back({"Window states", statesNote, std::move(shots), 380});
    }

    void minimumSize() {
        std::vector<GalleryAll::Shot> shots;
        // The prefix keeps these files apart from the every-pane ones: a pane named agents gives
        // window-min-agents-light.png here and window-agents-light.png there.
        for (const auto& [pane, name] : EnumCases<WindowPane>::cases) {
            WindowGallery::State state{.name = "min-" + std::string(name),
                                         .caption = title(pane) + " at 640 \u00D7 480",
                                         .pane = pane,
                                         .looks = {"light"},
                                         .width = MainWindowView::minimumContentWidth,
                                         .height = MainWindowView::minimumContentHeight,
                                         .fakeAgents = pane == WindowPane::agents};
            // The hidden move adds a row at the end of this pane, which the small window shows
            // only when scrolled down.
            if (pane == WindowPane::exercises) {
                state.configure = [](AppModel& model) {
                    model.updateSettings([](UserSettings& s) { s.hiddenMoves = {MoveID("shrug")}; });
                };
                state.scrolledToEnd = true;
            }
            append(shots, render(state));
        }
        result_.sections.push_back({"Window at its minimum size", minimumNote, std::move(shots), 340});
    }

    void realSidebar() {
        std::vector<GalleryAll::Shot> shots;
        // Neither state names a pane, so the captions hold only while the default pane of a state
        // is Exercises. The first also takes the default size.
        const WindowGallery::State states[] = {
            {.name = "real-sidebar",
             .caption = "Exercises with the real split view",
             .looks = {"light", "dark"},
             .realSidebar = true},
            {.name = "real-sidebar-min",
             .caption = "The real split view at 640 \u00D7 480",
             .looks = {"light", "dark"},
             .width = MainWindowView::minimumContentWidth,
             .height = MainWindowView::minimumContentHeight,
             .realSidebar = true},
        };
        for (const auto& state : states) append(shots, render(state));
        result_.sections.push_back({"Window with its real sidebar", realSidebarNote, std::move(shots), 380});
    }

    // The state's shots, one per look that has an appearance and gave a picture. Its model is used up here,
    // before the next state empties the suite under it.
    std::vector<GalleryAll::Shot> render(const WindowGallery::State& state) {
        // Choices are made by file name, so they can be tested before anything is built. A state
        // with no chosen picture returns early, without making a model or touching the suite.
        const auto chosen = [&](const std::string& look) { return choice_.draws(file(state, look)); };
        if (std::none_of(state.looks.begin(), state.looks.end(), chosen)) return {};
        // Without a suite there is no model: the state is noted as a failure and gives no shots,
        // while the other states are still tried.
        const auto model = WindowGallery::makeModel(state.name, catalogue_, seams_.defaults);
        if (!model) {
            result_.failures.push_back("No defaults suite for the window snapshot " + state.name);
            return {};
        }
        // Applied once, before the rows are made and the first look is drawn, so every look shows
        // the same settings.
        if (state.configure) state.configure(*model);
        // Built once, so that every look shows the same rows.
        std::optional<std::vector<AgentRow>> rows{};
        if (state.fakeAgents)
            rows = WindowGallery::agentRows([&](Agent agent) { return model->installer().displayPath(agent); },
                                              Date::now());
        std::vector<GalleryAll::Shot> shots;
        for (const auto& look : state.looks) {
            // A look without an appearance, or one that was not chosen, is passed over and not
            // counted as a failure.
            const auto appearance = seams_.appearance(look);
            if (!appearance || !chosen(look)) continue;
            const QImage image = drawWindow({.model = model,
                                             .pane = state.pane,
                                             .appearance = *appearance,
                                             .size = QSize(state.width, state.height),
                                             .rows = rows,
                                             .realSidebar = state.realSidebar,
                                             .scrolledToEnd = state.scrolledToEnd},
                                            seams_);
            if (auto shot = keep(image, directory_, file(state, look), state.caption + dot + look, seams_.write,
                                 result_.failures))
                shots.push_back(std::move(*shot));
        }
        return shots;
    }

    // The state real-sidebar in dark gives window-real-sidebar-dark.png. State names must be
    // unique, since two alike would write the same file, and the choice of pictures is matched
    // against this same name.
    static std::string file(const WindowGallery::State& state, const std::string& look) {
        return "window-" + state.name + "-" + look + ".png";
    }

    // Takes the new shots by value and moves them over, keeping their order.
    static void append(std::vector<GalleryAll::Shot>& shots, std::vector<GalleryAll::Shot> more) {
        shots.insert(shots.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }

    // The inputs are fixed for the whole run; only the result grows from pass to pass.
    const std::filesystem::path directory_;
    const std::optional<Catalogue> catalogue_;
    const GalleryChoice choice_;
    const GalleryWindowSeams seams_;
    WindowGallery::Result result_;
};

} // namespace

// Returned by value, so a caller can replace one seam and keep the rest, as renderWindow does with
// the defaults.
GalleryWindowSeams GalleryWindowSeams::standard() {
    return {
        .defaults = GalleryAll::Defaults::standard(),
        .appearance = [](std::string_view look) { return GalleryCapture::appearanceNamed(look); },
        .capture =
            [](QWidget& window, Appearance appearance) {
                return GalleryCapture::capture(window, appearance, GalleryCapture::windowSettle);
            },
        .write = GalleryFiles::write,
    };
}

WindowGallery::Result WindowGallery::render(const std::filesystem::path& directory,
                                                const std::optional<Catalogue>& catalogue,
                                                const GalleryEnvironment& environment) {
    return render(directory, catalogue, environment, GalleryWindowSeams::standard());
}

WindowGallery::Result WindowGallery::render(const std::filesystem::path& directory,
                                                const std::optional<Catalogue>& catalogue,
                                                const GalleryEnvironment& environment,
                                                const GalleryWindowSeams& seams) {
    // The choice is read from the environment once, so all passes follow the same one.
    return Renderer(directory, catalogue, GalleryChoice::from(environment), seams).run();
}

// Swaps in the gallery's own defaults, so the models made here keep their settings where this
// gallery was told to, with the standard look, capture and writer.
void GalleryAll::renderWindow(const std::optional<Catalogue>& catalogue) {
    auto seams = GalleryWindowSeams::standard();
    seams.defaults = members_.defaults;
    renderWindow(catalogue, seams);
}

// One model serves every pane and look, because no settings are changed between pictures. Without
// it the failure is noted and the section is left out altogether.
void GalleryAll::renderWindow(const std::optional<Catalogue>& catalogue, const GalleryWindowSeams& seams) {
    // Only names the model's folder.
    const auto model = makeModel("every-pane", catalogue, seams.defaults);
    if (!model) {
        fail("No defaults suite for the window snapshots");
        return;
    }
    Section section{.title = "Every pane", .note = everyPaneNote, .shots = {}, .width = 380};
    const auto choice = GalleryChoice::from(environment_);
    for (const auto& [pane, name] : EnumCases<WindowPane>::cases) {
        // The look is a string of its own for each turn, made from the literal, because the file
        // name and caption are joined from it.
        for (const std::string look : {"light", "dark"}) {
            const auto appearance = seams.appearance(look);
            const std::string file = "window-" + std::string(name) + "-" + look + ".png";
            if (!appearance || !choice.draws(file)) continue;
            // The bare view: the model's own agent rows and the stand-in sidebar.
            const QImage image = drawWindow({.model = model, .pane = pane, .appearance = *appearance}, seams);
            if (auto shot = keep(image, directory_, file, title(pane) + dot + look, seams.write, failures_))
                section.shots.push_back(std::move(*shot));
        }
    }
    // Added even when no picture was chosen or drawn, unlike the early return above.
    add("Window", {section});
}

} // namespace brevora
