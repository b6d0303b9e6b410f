// Loomgate: the window program.
#include <QApplication>
#include <QMessageBox>

#include "app/application.h"
#include "app/design_opening.h"
#include "app/main_window.h"
#include "app/product.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    loomgate::PrepareApplication(app);
    loomgate::TFMain window;
    if (window.startupFailed()) {
        QMessageBox::critical(nullptr, QString::fromLatin1(loomgate::kProductName),
                              window.startupMessage());
        return 1;
    }
    // A design named on the command line (a file manager's "Open with") opens once the window
    // is up.
    window.OpenWhenShown(loomgate::DesignPathFromArguments(QApplication::arguments()));
    window.show();
    return app.exec();
}
