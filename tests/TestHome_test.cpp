// Every test of the build runs with the tests' own home: CTest's list of the
// tests (ctest --show-only=json-v1) gives each one HOME and the XDG folders
// below the test home, so that nothing a test starts writes into the home of
// the user who runs them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace {

// The variables every test must get, with their folders below the test home.
QStringList TestHomeVariables() {
    const QString home = QStringLiteral(LORVANE_TEST_HOME);
    return {"HOME=" + home + "/home", "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data",
            "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home + "/runtime"};
}

// The ENVIRONMENT property of a test in CTest's list (empty when it has none).
QStringList EnvironmentOf(const QJsonObject& test) {
    QStringList environment;
    for (const QJsonValue& property : test.value("properties").toArray()) {
        if (property.toObject().value("name").toString() != "ENVIRONMENT") continue;
        for (const QJsonValue& entry : property.toObject().value("value").toArray()) environment << entry.toString();
    }
    return environment;
}

TEST(TestHome, ThisTestRunsInIt) {
    for (const QString& variable : TestHomeVariables()) {
        const QString name = variable.section('=', 0, 0);
        EXPECT_EQ(qEnvironmentVariable(name.toUtf8().constData()), variable.section('=', 1))
            << name.toStdString() << " (run the tests through ctest)";
    }
}

TEST(TestHome, EveryTestOfTheBuildRunsInIt) {
    QProcess ctest;
    ctest.start(QStringLiteral(LORVANE_CTEST), {"--test-dir", LORVANE_BUILD_DIR, "--show-only=json-v1"});
    ASSERT_TRUE(ctest.waitForFinished(120'000)) << "ctest did not list the tests";
    ASSERT_EQ(ctest.exitCode(), 0) << ctest.readAllStandardError().toStdString();
    QJsonParseError error;
    const QJsonDocument list = QJsonDocument::fromJson(ctest.readAllStandardOutput(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray tests = list.object().value("tests").toArray();
    // This very test is among them, and the build has many more.
    ASSERT_GT(tests.size(), 100);
    std::vector<std::string> outside;
    bool found_this_one = false;
    for (const QJsonValue& value : tests) {
        const QJsonObject test = value.toObject();
        const QString name = test.value("name").toString();
        if (name == "TestHome.EveryTestOfTheBuildRunsInIt") found_this_one = true;
        const QStringList environment = EnvironmentOf(test);
        for (const QString& variable : TestHomeVariables()) {
            if (!environment.contains(variable)) {
                outside.push_back(name.toStdString() + " lacks " + variable.toStdString());
                break;
            }
        }
    }
    EXPECT_TRUE(found_this_one);
    EXPECT_EQ(outside, std::vector<std::string>{});
}

}  // namespace
