// Window tests: a main window on a settings folder of its own, controls found by object name.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <QAbstractButton>
#include <QListWidget>

#include "app/application.h"
#include "app/main_window.h"
#include "app/translate_ui.h"
#include "support_qt/loopback_services.h"

namespace loomgate::testing {

class WindowFixture {
  public:
    WindowFixture() {
        PrepareApplication(*qApp);
        testsupport::KeepServicesOnLoopback();
    }

    const QTemporaryDir& settingsDir() const { return settingsDir_; }
    QString configPath() const { return QDir(settingsDir_.path()).filePath("Config.cfg"); }

    // Writes "Config.cfg" before the window is created.
    bool WriteConfig(const QByteArray& text) const {
        QFile file(configPath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(text) == text.size();
    }

    QByteArray ReadConfig() const {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Creates (and shows) the window; an earlier one is destroyed first, writing its settings.
    TFMain& Open() { return Open(MainWindowOptions{}); }
    // The same with services of the test's own (the settings folder is the fixture's).
    TFMain& Open(MainWindowOptions options) {
        window_.reset();
        options.settingsDir = settingsDir_.path();
        window_ = std::make_unique<TFMain>(options);
        window_->show();
        return *window_;
    }

    // Destroys the window, which writes "Config.cfg".
    void Close() { window_.reset(); }

    TFMain& window() { return *window_; }

    template <typename T>
    T* Find(const char* name) {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }

  private:
    QTemporaryDir settingsDir_;
    std::unique_ptr<TFMain> window_;
};

// Switches the window's language the way the language page's "OK" does; false when the
// language is not on offer.
inline bool ChooseLanguage(TFMain& window, const QString& code) {
    auto* list = window.findChild<QListWidget*>(QStringLiteral("ListViewLanguage"));
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(kLangCodeRole).toString() != code) continue;
        list->setCurrentRow(row);
        window.findChild<QAbstractButton*>(QStringLiteral("sbLanguageOk"))->click();
        return true;
    }
    return false;
}

}  // namespace loomgate::testing
