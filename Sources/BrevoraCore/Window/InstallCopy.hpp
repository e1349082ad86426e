#pragma once

#include <string>


// The install window and its failure alert read their fixed texts from Strings::Install.
namespace brevora::InstallCopy {

// Why the self-install gave up.
enum class Failure { notCopied, notOpened };

// The alert's explanatory line: move it by hand, or open the installed copy by hand.
std::string line(Failure failure);

} // namespace brevora::InstallCopy
