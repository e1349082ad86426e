#include <gtest/gtest.h>
#include <sys/stat.h>

#include "BrevoraCore/Support/WholeFile.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

// A pipe with no writer would hold a blocking read for ever; it is no file and reads as nothing, at once.
TEST(WholeFile, ReadsRegularFilesOnly) {
    TemporaryDirectory folder;
    writeFile(folder / "passwd", "u:x:1000:1000::/home/u:/bin/sh\n");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(readWholeFile(folder / "passwd"), "u:x:1000:1000::/home/u:/bin/sh\n");
    EXPECT_EQ(readWholeFile(folder / "pipe"), std::nullopt);
    EXPECT_EQ(readWholeFile(folder.path()), std::nullopt);
    EXPECT_EQ(readWholeFile(folder / "missing"), std::nullopt);
}
