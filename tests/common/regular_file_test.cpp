// The reader of a user's small files on what is not what it says: files
// that claim no size, the limit at its boundary, and the byte-order mark.
#include "common/regular_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane {
namespace {

// /proc's files say they hold nothing and do: read to the end, never past
// the limit.
TEST(RegularFile, AFileThatClaimsNoSizeIsReadToItsEndWithinTheLimit) {
    const RegularFileRead status = ReadRegularFile("/proc/self/status", 1 << 20);
    ASSERT_EQ(status.outcome, RegularFileRead::Outcome::Read) << status.reason;
    EXPECT_EQ(status.bytes.rfind("Name:", 0), 0u) << status.bytes.substr(0, 40);
    const RegularFileRead cut = ReadRegularFile("/proc/self/status", 16);
    EXPECT_EQ(cut.outcome, RegularFileRead::Outcome::TooLarge);
    EXPECT_EQ(cut.reason, "it is larger than 16 bytes");
    EXPECT_TRUE(cut.bytes.empty());
}

TEST(RegularFile, SizesAndMarks) {
    const struct {
        std::size_t bytes;
        const char* text;
    } sizes[] = {
        {1, "1 byte"},     {100, "100 bytes"}, {1024, "1 KiB"},    {1536, "1536 bytes"},
        {65536, "64 KiB"}, {1 << 20, "1 MiB"}, {3 << 20, "3 MiB"}, {(1 << 20) + 1024, "1025 KiB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(SizeText(s.bytes), s.text) << s.bytes;
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF"
                                   "20"),
              "20");
    EXPECT_EQ(WithoutByteOrderMark("20\xEF\xBB\xBF"), "20\xEF\xBB\xBF");
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(WithoutByteOrderMark(""), "");
}

}  // namespace
}  // namespace tervane
