#include "Brevora/Services/WindowBlur.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include <QGuiApplication>
#include <QObject>
#include <QWindow>
#include <qguiapplication_platform.h>
#include <qpa/qplatformnativeinterface.h>

#include <kwin-blur-client-protocol.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include "Brevora/Services/DesktopCompositing.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

namespace brevora {

namespace {

// The property KWin's blur reads on a window, the region to blur behind it: empty, the whole window. Its blur puts
// a property of the same name on the root window while it runs, so that windows can tell it is there.
constexpr std::string_view blurRegion = "_KDE_NET_WM_BLUR_BEHIND_REGION";

class NoBlur final : public WindowBlur {
public:
    bool available() override { return false; }
    void blurBehind(QWindow&) override {}
};

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

class KWinX11Blur final : public WindowBlur {
public:
    KWinX11Blur(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}

    bool available() override {
        const xcb_atom_t atom = blurAtom();
        if (atom == XCB_ATOM_NONE || !DesktopCompositing::translucentWindows()) return false;
        XcbReply<xcb_list_properties_reply_t> listed(
            xcb_list_properties_reply(connection_, xcb_list_properties(connection_, root_), nullptr), &std::free);
        if (!listed) return false;
        const xcb_atom_t* names = xcb_list_properties_atoms(listed.get());
        const int count = xcb_list_properties_atoms_length(listed.get());
        for (int i = 0; i < count; ++i) {
            if (names[i] == atom) return true;
        }
        return false;
    }

    void blurBehind(QWindow& window) override {
        const xcb_atom_t atom = blurAtom();
        if (atom == XCB_ATOM_NONE) return;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), atom, XCB_ATOM_CARDINAL,
                            32, 0, nullptr);
        xcb_flush(connection_);
    }

private:
    // Asked only if it exists: a name no client ever used has no atom, and no blur stands behind it.
    xcb_atom_t blurAtom() {
        if (atom_ != XCB_ATOM_NONE) return atom_;
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 1, std::uint16_t(blurRegion.size()), blurRegion.data()),
                                  nullptr),
            &std::free);
        if (reply) atom_ = reply->atom;
        return atom_;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
};

// On the toolkit's own connection to the compositor, with a queue of its own: its events are read only when it
// asks, so they never run inside the toolkit's handling of its own.
class KWinWaylandBlur final : public WindowBlur {
public:
    explicit KWinWaylandBlur(wl_display* display) : display_(display), queue_(wl_display_create_queue(display)) {
        auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue_);
        registry_ = wl_display_get_registry(onQueue);
        wl_proxy_wrapper_destroy(onQueue);
        wl_registry_add_listener(registry_, &registryListener, this);
    }

    ~KWinWaylandBlur() override {
        for (const auto& [window, blur] : blurs_) org_kde_kwin_blur_release(blur);
        if (manager_) org_kde_kwin_blur_manager_destroy(manager_);
        wl_registry_destroy(registry_);
        wl_event_queue_destroy(queue_);
    }

    bool available() override {
        // The registry's news since the last look: KWin announces its blur's global when the blur starts and
        // withdraws it when the blur stops.
        wl_display_roundtrip_queue(display_, queue_);
        return manager_ != nullptr;
    }

    void blurBehind(QWindow& window) override {
        auto* native = QGuiApplication::platformNativeInterface();
        auto* surface = native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window)) : nullptr;
        if (!manager_ || !surface) return;
        forget(&window);
        // No region: behind the whole surface. It takes effect with the surface's next commit.
        org_kde_kwin_blur* blur = org_kde_kwin_blur_manager_create(manager_, surface);
        org_kde_kwin_blur_set_region(blur, nullptr);
        org_kde_kwin_blur_commit(blur);
        blurs_[&window] = blur;
        // KWin keeps a surface blurred only while its blur object lives.
        QObject::connect(&window, &QObject::destroyed, &alive_, [this, key = &window] { forget(key); });
        wl_display_flush(display_);
    }

private:
    void forget(const QWindow* window) {
        const auto found = blurs_.find(window);
        if (found == blurs_.end()) return;
        org_kde_kwin_blur_release(found->second);
        blurs_.erase(found);
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto* self = static_cast<KWinWaylandBlur*>(data);
        if (std::strcmp(interface, org_kde_kwin_blur_manager_interface.name) != 0 || self->manager_) return;
        self->manager_ = static_cast<org_kde_kwin_blur_manager*>(
            wl_registry_bind(registry, name, &org_kde_kwin_blur_manager_interface, 1));
        self->managerName_ = name;
    }

    static void globalRemove(void* data, wl_registry*, std::uint32_t name) {
        auto* self = static_cast<KWinWaylandBlur*>(data);
        if (!self->manager_ || name != self->managerName_) return;
        org_kde_kwin_blur_manager_destroy(self->manager_);
        self->manager_ = nullptr;
    }

    static constexpr wl_registry_listener registryListener{.global = &global, .global_remove = &globalRemove};

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    org_kde_kwin_blur_manager* manager_ = nullptr;
    std::uint32_t managerName_ = 0;
    std::map<const QWindow*, org_kde_kwin_blur*> blurs_;
    // The windows' farewells reach this object only while it lives.
    QObject alive_;
};

} // namespace

std::shared_ptr<WindowBlur> WindowBlur::forPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QStringLiteral("wayland"))) {
        auto* native = QGuiApplication::platformNativeInterface();
        if (auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                                   : nullptr)
            return std::make_shared<KWinWaylandBlur>(display);
    }
    if (platform == QStringLiteral("xcb")) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (x11 && x11->connection() && x11->display())
            return std::make_shared<KWinX11Blur>(x11->connection(),
                                                 xcb_window_t(RootWindow(x11->display(), DefaultScreen(x11->display()))));
    }
    return std::make_shared<NoBlur>();
}

} // namespace brevora
