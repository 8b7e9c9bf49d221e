#include "UiTest.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A crash ends the run at once instead of waiting on a debugger for a stack trace.
    qputenv("QTEST_DISABLE_STACKTRACE", "1");
    // Whatever a test lets the windows remember goes to a test location and a test
    // organisation, never into the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("LoopLab-tests"));
    QApplication app(argc, argv);
    // "--class NAME" runs one test class alone (CTest registers each class so); the other
    // arguments go to Qt Test.
    QByteArray onlyClass;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--class" && i + 1 < argc) {
            onlyClass = argv[++i];
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int failures = 0;
    bool ran = false;
    for (const auto& makeTest : looplab::test::uiTests()) {
        std::unique_ptr<QObject> test = makeTest();
        if (!onlyClass.isEmpty() && onlyClass != test->metaObject()->className()) {
            continue;
        }
        ran = true;
        failures += QTest::qExec(test.get(), static_cast<int>(arguments.size()), arguments.data());
    }
    if (!ran) {
        qWarning("no test class named %s", onlyClass.constData());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
