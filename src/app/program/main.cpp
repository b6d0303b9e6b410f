// Loomgate: the window program.
#include <QApplication>
#include <QMessageBox>

#include "app/application.h"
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
    window.show();
    return app.exec();
}
