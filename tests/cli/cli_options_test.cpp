// The command line's options over the settings of the file, without running the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace loomgate::cli {
namespace {

// ApplyOptions changes only what was given: with no --worksheet-pages the file's value stays, both
// the spaced and the = forms are read, and when the option is repeated the last one holds.
TEST(CliOptions, WorksheetPagesOverTheSettingsFile) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        WorksheetPages onFile;
        WorksheetPages expected;
    } cases[] = {
        {"NotGivenKeepsTheFile",
         {"rose.csd"},
         WorksheetPages::TemplatesOnly,
         WorksheetPages::TemplatesOnly},
        {"All",
         {"--worksheet-pages", "all", "rose.csd"},
         WorksheetPages::NoTemplates,
         WorksheetPages::All},
        {"NoTemplates",
         {"--worksheet-pages", "no-templates", "rose.csd"},
         WorksheetPages::All,
         WorksheetPages::NoTemplates},
        {"TemplatesOnlyAfterEquals",
         {"--worksheet-pages=templates-only", "rose.csd"},
         WorksheetPages::All,
         WorksheetPages::TemplatesOnly},
        {"LastOneHolds",
         {"--worksheet-pages", "no-templates", "--worksheet-pages", "all", "rose.csd"},
         WorksheetPages::TemplatesOnly,
         WorksheetPages::All},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOptions options = ParseOptions(c.args);
        TSettingsCore settings;
        settings.FWorksheetPages = c.onFile;
        // Letter is set beforehand so the test can show that the paper, which no option here
        // names, is left alone.
        settings.FPaperSize = PaperSize::Letter;
        ApplyOptions(options, settings);
        EXPECT_EQ(settings.FWorksheetPages, c.expected);
        EXPECT_EQ(settings.FPaperSize, PaperSize::Letter);  // the option sets only its own
    }
}

TEST(CliOptions, WorksheetPagesTakesOnlyItsThreeValues) {
    // The values must match exactly, case included, so a wrong case, a missing hyphen, a shortened
    // word or an empty value each throws UsageError while parsing.
    for (const std::string value : {"All", "notemplates", "templates", ""}) {
        const std::vector<std::string> args = {"--worksheet-pages", value, "rose.csd"};
        EXPECT_THROW(ParseOptions(args), UsageError) << value;
    }
}

}  // namespace
}  // namespace loomgate::cli
