// loomgate-cli: the command-line front end.
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <iostream>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/info_command.h"
#include "cli/options.h"
#include "loomgate_version.h"
#include "qt/run/generation_runner.h"
#include "qt/worksheet/worksheet.h"

namespace {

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
    if (options.designs.empty()) throw cli::UsageError("no design file given");
    // The paths stay the bytes they were given as.
    const std::string& design = options.designs.front();
    std::error_code ec;
    if (!options.info &&
        (options.designs.size() > 1 || std::filesystem::is_directory(design, ec))) {
        return cli::RunBatch(options, std::cout, std::cerr);
    }
    OpenDesignOptions open;
    if (options.info) {
        // --info writes nothing, so a signal may end it the usual way.
        open.xmlInMemory = true;
        cli::PrintDesignInfo(OpenDesign(design, open), std::cout);
        return 0;
    }
    TemporaryFiles temporaryFiles;
    const cli::StopSignals stop(temporaryFiles);
    if (options.outputDir) open.xmlFolder = *options.outputDir;
    open.temporaryFiles = &temporaryFiles;
    const OpenedDesign opened = OpenDesign(design, open);
    return cli::RunConversion(options, opened, temporaryFiles, stop, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // No window and no display: previews are drawn into images only. The worksheet's texts need
    // the fonts, which only a GUI application has; it shows nothing, so it runs offscreen.
    loomgate::MakeWorksheetsDeterministic();
    loomgate::KeepLargeBlocksMapped();
    std::unique_ptr<QCoreApplication> app;
    if (std::find(args.begin(), args.end(), "--worksheet") != args.end()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // What the platform says about the desktop it does not use (a missing runtime folder)
        // is no concern of a command-line call; only its critical messages are shown.
        static const QtMessageHandler shown = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (type != QtCriticalMsg && type != QtFatalMsg) return;
                if (shown) {
                    shown(type, context, message);
                } else {
                    std::cerr << message.toStdString() << '\n';
                }
            });
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    try {
        return Run(loomgate::cli::ParseOptions(args));
    } catch (...) {
        const loomgate::cli::Failure failure =
            loomgate::cli::DescribeFailure(std::current_exception());
        std::cerr << "loomgate-cli: " << failure.message << '\n';
        if (failure.status == loomgate::cli::kExitUsage)
            std::cerr << "Try 'loomgate-cli --help'.\n";
        return failure.status;
    }
}
