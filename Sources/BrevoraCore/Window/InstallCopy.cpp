/*
 * Maps each reason for a failed self-install to its localized line; a value outside the enum gives
 * an empty string.
 */
#include "BrevoraCore/Window/InstallCopy.hpp"

#include "BrevoraCore/Localization/Generated/InstallStrings.hpp"

namespace brevora::InstallCopy {

std::string line(Failure failure) {
    switch (failure) {
    case Failure::notCopied: return Strings::Install::Alert::dragLine();
    case Failure::notOpened: return Strings::Install::Alert::openLine();
    }
    return {};
}

} // namespace brevora::InstallCopy
