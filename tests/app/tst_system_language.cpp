// GetSystemLanguageCode reads the user-interface language of the system. Qt reads the locale
// environment once per process, so each case runs this program again with its own environment
// and the argument "--print-code", which prints the code and ends.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "qt/translation/translation_manager.h"

using namespace loomgate;

// Runs in the parent process; each row starts a child copy of this program whose environment holds
// only the row's locale variables.
class TestSystemLanguage : public QObject {
    Q_OBJECT

  private slots:
    // Rows give LC_ALL and an optional LANGUAGE. In "ui language list first", LANGUAGE
    // "pt_BR:en_GB" wins over LC_ALL en_GB and yields "pt"; the C locale yields an empty code.
    void firstTwoLettersOfTheUiLanguage_data() {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << "de_DE.UTF-8"
                                << ""
                                << "de";
        QTest::newRow("Canadian French") << "fr_CA.UTF-8"
                                         << "fr_CA"
                                         << "fr";
        QTest::newRow("ui language list first") << "en_GB.UTF-8"
                                                << "pt_BR:en_GB"
                                                << "pt";
        QTest::newRow("no language: C locale") << "C"
                                               << ""
                                               << "";
    }

    void firstTwoLettersOfTheUiLanguage() {
        QFETCH(QString, lcAll);
        QFETCH(QString, language);
        QFETCH(QString, code);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The runner's own LANG, LC_MESSAGES and LANGUAGE are removed, so only the row's values
        // reach the child; LANGUAGE is put back only when the row gives one.
        for (const char* name : {"LANG", "LC_MESSAGES", "LANGUAGE"}) environment.remove(name);
        environment.insert("LC_ALL", lcAll);
        if (!language.isEmpty()) environment.insert("LANGUAGE", language);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--print-code"});
        // waitForFinished returns false if the child fails to start or does not finish within its
        // default timeout.
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitCode(), 0);
        // The brackets make an empty code show as "[]", which differs from a child that printed
        // nothing.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), "[" + code + "]");
    }
};

int main(int argc, char** argv) {
    // Child mode needs exactly one argument, "--print-code". It prints the code with no newline,
    // so the parent can compare the output as a whole.
    if (argc == 2 && std::strcmp(argv[1], "--print-code") == 0) {
        QCoreApplication app(argc, argv);
        std::printf("[%s]", GetSystemLanguageCode().toUtf8().constData());
        return 0;
    }
    // Any other command line runs the test cases normally.
    QCoreApplication app(argc, argv);
    TestSystemLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_system_language.moc"
