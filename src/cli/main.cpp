// loomgate-cli: the command-line front end.
#include <QCoreApplication>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/info_command.h"
#include "cli/options.h"
#include "loomgate_version.h"
#include "qt/run/generation_runner.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Run(const loomgate::cli::CliOptions& options) {
    using namespace loomgate;
    if (options.help) {
        std::cout << cli::HelpText();
        return 0;
    }
    if (options.version) {
        std::cout << "loomgate-cli " << loomgate::kVersionText << '\n';
        return 0;
    }
    if (options.design.empty()) throw cli::UsageError("no design file given");
    // The paths stay the bytes they were given as.
    OpenDesignOptions open;
    if (options.info) {
        // --info writes nothing, so a signal may end it the usual way.
        open.xmlInMemory = true;
        cli::PrintDesignInfo(OpenDesign(options.design, open), std::cout);
        return 0;
    }
    TemporaryFiles temporaryFiles;
    const cli::StopSignals stop(temporaryFiles);
    if (options.outputDir) open.xmlFolder = *options.outputDir;
    open.temporaryFiles = &temporaryFiles;
    const OpenedDesign opened = OpenDesign(options.design, open);
    return cli::RunConversion(options, opened, temporaryFiles, stop, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // No window and no display: previews are drawn into images only.
    loomgate::KeepLargeBlocksMapped();
    QCoreApplication app(argc, argv);
    try {
        return Run(loomgate::cli::ParseOptions(args));
    } catch (const loomgate::cli::UsageError& e) {
        std::cerr << "loomgate-cli: " << e.what() << "\nTry 'loomgate-cli --help'.\n";
        return kExitUsage;
    } catch (const loomgate::LoomgateError& e) {
        std::cerr << "loomgate-cli: " << e.what() << '\n';
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        std::cerr << "loomgate-cli: Not enough memory\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        // Not one of the program's messages: a fault of the program itself.
        std::cerr << "loomgate-cli: internal error: " << e.what() << '\n';
        return kExitFailure;
    }
}
