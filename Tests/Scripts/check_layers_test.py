#!/usr/bin/env python3
"""Plants includes in a copy of the sources and checks that scripts/check-layers passes or fails each as it should."""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
script = os.path.join(root, "scripts", "check-layers")

# (file the line is planted in, the line, the fault printed or None when the line is allowed); a bare target
# stands for its include in quotes.
CASES = [
    ("Sources/Brevora/Model/Planted.cpp", "Brevora/Overlay/OverlayController.hpp",
     "Model includes Brevora/Overlay/OverlayController.hpp from the higher room Overlay"),
    ("Sources/Brevora/Window/Planted.cpp", "Brevora/Onboarding/OnboardingView.hpp",
     "Window includes Brevora/Onboarding/OnboardingView.hpp from the higher room Onboarding"),
    ("Sources/Brevora/Onboarding/Controls/Planted.cpp", "Brevora/Onboarding/Pages/OnboardingYouPage.hpp",
     "Onboarding/Controls includes Brevora/Onboarding/Pages/OnboardingYouPage.hpp from the higher room "
     "Onboarding/Pages"),
    ("Sources/Brevora/Widgets/Planted.cpp", "Brevora/Gallery/Gallery.hpp",
     "Widgets includes Brevora/Gallery/Gallery.hpp from the higher room Gallery"),
    ("Sources/Brevora/Nowhere/Planted.cpp", "Brevora/Widgets/ViewContext.hpp",
     "the folder Nowhere is not in the room list"),
    ("Sources/BrevoraCore/Support/Planted.cpp", "Brevora/Widgets/ViewContext.hpp",
     "the core includes the application (Brevora/Widgets/ViewContext.hpp)"),
    ("Sources/BrevoraCore/Store/Planted.cpp", "BrevoraCore/Engine/Engine.hpp",
     "Store includes BrevoraCore/Engine/Engine.hpp from the higher layer Engine"),
    # Ways round the order: each would reach a higher room unseen.
    ("Sources/Brevora/Model/Planted.cpp", "#include <Brevora/Overlay/OverlayController.hpp>",
     "includes our own Brevora/Overlay/OverlayController.hpp in angle brackets; name it in quotes"),
    ("Sources/Brevora/Model/Planted.cpp", "../Overlay/OverlayController.hpp",
     "includes ../Overlay/OverlayController.hpp through ../; name it from Sources"),
    ("Sources/BrevoraCore/Planted.cpp", "Engine/Engine.hpp",
     "includes Engine/Engine.hpp by a path relative to its folder; name it from Sources"),
    ("Sources/Brevora/Model/Planted.h", "Brevora/Model/AppModel.hpp",
     "a C or C++ file named .h; ours end in .hpp, .cpp or .inc"),
    ("Sources/Brevora/Model/Planted.h", "Brevora/Overlay/OverlayController.hpp",
     "Model includes Brevora/Overlay/OverlayController.hpp from the higher room Overlay"),
    ("Sources/Brevora/Model/Planted.cpp", "#include <QTimer>",
     "the room Model includes the toolkit (QTimer); it keeps to plain C++"),
    # Qt reached through headers of ours below the model: one step and two steps down, and through the room's own
    # Qt adapter; a Services header that stays clear of Qt is allowed.
    ("Sources/Brevora/Model/Planted.cpp", "Brevora/Services/PlantedQt.hpp",
     "the room Model reaches the toolkit (QObject) through Brevora/Services/PlantedQt.hpp; it keeps to plain C++"),
    ("Sources/Brevora/Model/Planted.hpp", "Brevora/Services/PlantedOnTop.hpp",
     "the room Model reaches the toolkit (QString) through Brevora/Services/PlantedOnTop.hpp -> "
     "Brevora/Widgets/PlantedBelow.hpp; it keeps to plain C++"),
    ("Sources/Brevora/Model/Planted.cpp", "Brevora/Model/AppModelSignals.hpp",
     "the room Model reaches the toolkit (QObject) through Brevora/Model/AppModelSignals.hpp; it keeps to plain C++"),
    ("Sources/Brevora/Model/Planted.cpp", "Brevora/Services/PlantedPlain.hpp", None),
    ("Sources/Brevora/Window/Planted.cpp", "Brevora/Services/PlantedOnTop.hpp", None),
    ("Sources/Brevora/Shell/Planted.cpp", "Brevora/Gallery/Gallery.hpp", None),
    ("Sources/Brevora/Overlay/Planted.cpp", "Brevora/Model/AppModel.hpp", None),
    ("Sources/Brevora/Widgets/Planted.cpp", "BrevoraCore/Engine/Engine.hpp", None),
    ("Sources/Brevora/Overlay/Planted.cpp", "#include <QTimer>", None),
]

# Headers below the model planted beside every case: a chain down to Qt and a header that stays clear of it.
BENEATH = {
    "Sources/Brevora/Services/PlantedQt.hpp": "#include <QObject>\n",
    "Sources/Brevora/Widgets/PlantedBelow.hpp": '#include <string>\n#include <QString>\n',
    "Sources/Brevora/Services/PlantedOnTop.hpp": '#include "Brevora/Widgets/PlantedBelow.hpp"\n',
    "Sources/Brevora/Services/PlantedPlain.hpp": '#include <string>\n#include "BrevoraCore/Support/Date.hpp"\n',
}


def run(tree):
    result = subprocess.run([sys.executable, script, tree], capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for part in ("Sources", "docs"):
            shutil.copytree(os.path.join(root, part), os.path.join(scratch, part))
        for place, text in BENEATH.items():
            with open(os.path.join(scratch, place), "w", encoding="utf-8") as planted:
                planted.write(text)
        status, output = run(scratch)
        if status != 0:
            failures.append(f"the copy with only the headers beneath planted fails:\n{output}")
        for place, line, fault in CASES:
            path = os.path.join(scratch, place)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as planted:
                planted.write((line if line.startswith("#") else f'#include "{line}"') + "\n")
            status, output = run(scratch)
            os.remove(path)
            if fault is None and status != 0:
                failures.append(f"{place} -> {line} is allowed but failed:\n{output}")
            elif fault is not None and (status != 1 or f"{place}:1: {fault}" not in output
                                        and f"{place}: {fault}" not in output):
                failures.append(f"{place} -> {line}: expected \"{fault}\", got status {status}:\n{output}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
