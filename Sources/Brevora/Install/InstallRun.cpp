/*
 * Drives a self-install as a chain of completions: plan, install, perhaps a second install, then
 * open, ending in finish or fail. Both attempts meet in openOrFail(), which picks the ending. The
 * callbacks share one copy of the run, so the caller's object may go away before they answer.
 */
#include "Brevora/Install/InstallRun.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace brevora {

namespace {

using Kind = SelfInstall::Plan::Kind;

void openOrFail(const std::shared_ptr<const InstallRun>& run, const SelfInstall::Plan& first,
                const std::optional<InstalledCopy>& installed) {
    if (!installed) {
        run->fail(InstallCopy::Failure::notCopied, first.destination);
        return;
    }
    run->progress(std::nullopt);
    run->open(*installed, [run, copy = *installed](bool opened) {
        if (opened) {
            run->finish(copy);
        } else {
            // Names where this copy lies, which after a second attempt can differ from the first
            // plan's destination.
            run->fail(InstallCopy::Failure::notOpened, copy.destination);
        }
    });
}

} // namespace

void InstallRun::run() const {
    const auto self = std::make_shared<const InstallRun>(*this);
    const auto first = plan();
    if (first.kind == Kind::cannotInstall) {
        fail(InstallCopy::Failure::notCopied, first.destination);
        return;
    }
    const auto report = [self](double fraction) { self->progress(fraction); };
    progress(first.kind == Kind::copy ? std::optional(0.0) : std::nullopt);
    install(first, report, [self, first, report](std::optional<InstalledCopy> installed) {
        // A missing result from a kind other than copy gets no second try and ends in the alert.
        if (installed || first.kind != Kind::copy) {
            openOrFail(self, first, installed);
            return;
        }
        const auto [applications, userApplications] = self->folders();
        const auto again = SelfInstall::afterFailure(first, applications, userApplications);
        if (again.kind != Kind::copy) {
            openOrFail(self, first, std::nullopt);
            return;
        }
        self->progress(0.0);
        self->install(again, report, [self, first](std::optional<InstalledCopy> second) {
            openOrFail(self, first, second);
        });
    });
}

std::optional<double> InstallRun::shown(std::optional<double> fraction) {
    if (!fraction) return std::nullopt;
    // NaN has to be caught here: std::min would return it, and the bar would then convert it to an
    // int.
    if (std::isnan(*fraction) || *fraction < 0) return 0.0;
    return std::min(*fraction, 1.0);
}

} // namespace brevora
