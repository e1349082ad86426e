#pragma once

namespace brevora {

// Where the Codex instructions stand: in the onboarding's dark try-one page, or in the settings window's
// Agents pane.
enum class CodexLineLook { onboarding, pane };

} // namespace brevora
