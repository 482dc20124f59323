// Every text of the string table, as the program shows it.
#include "framework/string_table.h"
#include "res/resource_bundle.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

TEST(StringTable, HoldsEveryTextWithItsId) {
    ASSERT_TRUE(ResourceBundleLinked());
    const struct {
        int id;
        const char* text;
    } entries[] = {
        {57344, "Velmora"},
        {104, "Windows sockets initialization failed."},
        {57346, "Select an object on which to get Help"},
        {50000, "Double-Click to have solution shown above."},
        {50001, "Input the desired accuracy of Target +/- Convergence Range."},
        {61447, "Number of teeth on this gear; Manipulate value with spin control."},
        {61448, "Input MINIMUM number of teeth for gear shown below."},
        {61449, "Input MINIMUM number of teeth for gear shown above."},
        {61450, "Input MAXIMUM number of teeth for gear shown below."},
        {61451, "Input MAXIMUM number of teeth for gear shown above."},
        {61452, "Input the maximum number of solutions to be found (>0, <500)"},
        {61453, "The actual number of solutions found. "},
        {61454, "Shows the reduction of the solution shown above."},
        {61455, "Input the desired gear train reduction."},
        {61456, "Absolute value of target reduction less calculated reduction."},
        {61458, "Press to find solution."},
        {61459, "Color code for maximum number of teeth to input for each gear below."},
        {61460, "Color code for minimum number of teeth to input for each gear below."},
        {61461, "Choose gear train configuration.  Each is mutually exclusive of the other."},
        {57665, "Quit the application; prompts to save documents"},
        {57664, "Display program information, version number and copyright"},
        {32773, "Velmora Instructions"},
        {61184, "Change the window size"},
        {61185, "Change the window position"},
        {61186, "Reduce the window to an icon"},
        {61187, "Enlarge the window to full size"},
        {61190, "Close the active window and prompts to save the documents"},
        {61202, "Restore the window to normal size"},
        {59136, "EXT"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59140, "OVR"},
        {59141, "REC"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.id);
        EXPECT_TRUE(HasString(entry.id));
        EXPECT_EQ(LoadString(entry.id), QString::fromUtf8(entry.text));
    }
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Velmora"));
}

TEST(StringTable, IdleTextAndTemplateStringBeginWithANewline) {
    // The idle prompt is blank: its text before the first newline is empty.
    EXPECT_TRUE(LoadString(57345).startsWith(QLatin1Char('\n')));
    const QStringList fields = LoadString(128).split(QLatin1Char('\n'));
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields[0], QString());
    EXPECT_FALSE(fields[1].isEmpty()) << "the publisher's name is every new document's title";
    EXPECT_EQ(fields[2], QStringLiteral("Quadre"));
    EXPECT_EQ(fields[3], QString());
    EXPECT_EQ(fields[4], QString());
    EXPECT_EQ(fields[5], QStringLiteral("Quadrel.Document"));
    EXPECT_EQ(fields[6], QStringLiteral("Quadre Document"));
}

TEST(StringTable, AnUnknownIdIsEmptyAndAbsent) {
    EXPECT_FALSE(HasString(61457));
    EXPECT_EQ(LoadString(61457), QString());
}

}  // namespace
}  // namespace tervane
