#pragma once

#include <string_view>

namespace brevora {

// Whether a window of this class belongs to an agent that must keep the keyboard while it is active: a polkit
// authentication agent, the keyring's prompter, a pinentry, an SSH passphrase prompt or a screen locker. Both
// parts of X11's WM_CLASS are asked, without regard to case (the class part is usually capitalised).
bool isNeverInterruptAgent(std::string_view windowClassPart);

} // namespace brevora
