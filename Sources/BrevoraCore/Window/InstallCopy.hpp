#pragma once

#include <string>


// The texts of the install window and its failure alert, rendered in the installed language when read.
namespace brevora::InstallCopy {

std::string installing();
std::string title();
std::string dragLine();
std::string openLine();
std::string openFolder();
std::string cancel();

// Why the self-install gave up.
enum class Failure { notCopied, notOpened };

// The alert's explanatory line: move it by hand, or open the installed copy by hand.
std::string line(Failure failure);

} // namespace brevora::InstallCopy
