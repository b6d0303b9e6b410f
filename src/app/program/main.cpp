// Loomgate: the window program.
#include <QApplication>
#include <QMessageBox>

#include "app/application.h"
#include "app/design_opening.h"
#include "app/display_loss.h"
#include "app/main_window.h"
#include "app/product.h"
#include "qt/util/termination_signals.h"
#include "qt/worksheet/worksheet.h"

int main(int argc, char* argv[]) {
    loomgate::MakeWorksheetsDeterministic();
    QApplication app(argc, argv);
    loomgate::PrepareApplication(app);
    // Watched from the start: a signal during the window's creation is handled once the event
    // loop runs.
    loomgate::TerminationSignals termination;
    loomgate::TFMain window;
    // The display may go at any moment: a run under way stops after its piece and is waited
    // for, the settings are saved, and the program ends with a status that is not 0.
    loomgate::DisplayLossGuard displayLoss([&window] { window.endForLostDisplay(); });
    // SIGTERM, SIGINT and SIGHUP end the program as the window's close button does: open
    // dialogs (the start-up failure's message too) are closed first, a run stops after its
    // piece, and the settings are saved.
    QObject::connect(&termination, &loomgate::TerminationSignals::terminationRequested, &window,
                     [&window] {
                         for (QWidget* top : QApplication::topLevelWidgets())
                             if (top != &window && top->isVisible()) top->close();
                         window.close();
                     });
    if (window.startupFailed()) {
        QMessageBox::critical(nullptr, QString::fromLatin1(loomgate::kProductName),
                              window.startupMessage());
        return 1;
    }
    // A design named on the command line (a file manager's "Open with") opens once the window
    // is up.
    window.openWhenShown(loomgate::DesignPathFromArguments(QApplication::arguments()));
    window.show();
    return app.exec();
}
