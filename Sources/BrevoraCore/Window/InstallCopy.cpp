#include "BrevoraCore/Window/InstallCopy.hpp"

#include "BrevoraCore/Localization/Generated/InstallStrings.hpp"

namespace brevora::InstallCopy {

std::string installing() { return Strings::Install::Panel::installing(); }
std::string title() { return Strings::Install::Alert::title(); }
std::string dragLine() { return Strings::Install::Alert::dragLine(); }
std::string openLine() { return Strings::Install::Alert::openLine(); }
std::string openFolder() { return Strings::Install::Alert::openFolder(); }
std::string cancel() { return Strings::Install::Alert::cancel(); }

std::string line(Failure failure) {
    switch (failure) {
    case Failure::notCopied: return dragLine();
    case Failure::notOpened: return openLine();
    }
    return {};
}

} // namespace brevora::InstallCopy
