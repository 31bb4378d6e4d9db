// A click on a link label of frmAbout goes through the real desktop opener:
// xdg-open, which (outside a desktop environment) hands the address to the
// program named by BROWSER. Each case runs the About window in a child
// process (about_link_probe) with an environment of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <map>

namespace {

// Writes an executable shell script and returns its path.
QString writeScript(const QString& path, const QByteArray& body) {
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) return {};
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return path;
}

class AboutLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_FALSE(QStandardPaths::findExecutable("xdg-open").isEmpty())
            << "xdg-open is not installed (Debian package xdg-utils)";
        // A "browser" that writes down the address it is given.
        recorded_ = dir_.filePath("opened.txt");
        browser_ = writeScript(dir_.filePath("browser.sh"),
                               QStringLiteral("printf '%s\\n' \"$1\" >> '%1'").arg(recorded_).toUtf8());
        ASSERT_FALSE(browser_.isEmpty());
    }

    // The environment of a session without a desktop: xdg-open then uses BROWSER.
    static QProcessEnvironment bareEnvironment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DEFAULT_BROWSER"})
            env.remove(QLatin1String(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // Runs the probe and returns its "key value" lines; "exit" holds its exit code.
    std::map<std::string, QString> probe(const QStringList& args, const QProcessEnvironment& env) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUORVANTIS_ABOUT_LINK_PROBE), args);
        EXPECT_TRUE(process.waitForFinished(30000)) << "the probe did not finish";
        std::map<std::string, QString> result;
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space > 0) result[line.left(space).toStdString()] = line.mid(space + 1);
        }
        result["exit"] = process.exitStatus() == QProcess::NormalExit ? QString::number(process.exitCode())
                                                                      : QStringLiteral("crashed");
        return result;
    }

    // What the browser was given, once it has written it (xdg-open runs on
    // after the click has returned).
    QString recorded(int waitMs = 10000) const {
        QElapsedTimer timer;
        timer.start();
        QFile file(recorded_);
        while (!file.exists() && timer.elapsed() < waitMs) QThread::msleep(20);
        QThread::msleep(50);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir_;
    QString browser_;
    QString recorded_;
};

TEST_F(AboutLinkTest, EachLinkOpensTheAddressItShowsAndTheWindowStaysOpen) {
    for (const auto& [label, address] : std::vector<std::pair<QString, QString>>{
             {"Label3", "https://quorvantis.example/"},
             {"Label1", "https://quorvantis.example/maker/"},
             {"Label12", "https://github.com/libretro/libretro-database"},
             {"Label14", "https://github.com/peteward44/WebNES"},
         }) {
        SCOPED_TRACE(label.toStdString());
        QFile::remove(recorded_);
        QProcessEnvironment env = bareEnvironment();
        env.insert("BROWSER", browser_);
        auto result = probe({label}, env);
        EXPECT_EQ(result["exit"], "0");
        EXPECT_EQ(result["caption"], address);
        EXPECT_EQ(recorded(), address + '\n');  // exactly once, exactly the caption
        EXPECT_EQ(result["message"], "");
        EXPECT_EQ(result["open"], "1");
        EXPECT_EQ(result["active"], "1");
        EXPECT_EQ(result["focus"], "cmdClose");
    }
}

// Whether the opener cannot be started at all or starts and then fails, the
// same brief message names the address, and the window stays usable.
TEST_F(AboutLinkTest, AnOpenerThatFailsOrIsMissingGivesAMessageAndTheWindowStaysOpen) {
    QDir(dir_.path()).mkdir("empty");  // a PATH with no xdg-open and no browser in it
    QDir(dir_.path()).mkdir("fake");  // a PATH whose xdg-open always fails
    ASSERT_FALSE(writeScript(dir_.filePath("fake/xdg-open"), "exit 4").isEmpty());
    const QString failingBrowser = writeScript(dir_.filePath("failing-browser.sh"), "exit 1");
    ASSERT_FALSE(failingBrowser.isEmpty());
    const QString systemPath = bareEnvironment().value("PATH");
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> settings;
    };
    const Case cases[] = {
        {"no opener can be started", {{"PATH", dir_.filePath("empty")}}},
        {"the opener starts and fails", {{"PATH", dir_.filePath("fake") + ':' + systemPath}}},
        {"xdg-open starts but the browser fails", {{"BROWSER", failingBrowser}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = bareEnvironment();
        for (const auto& [name, value] : c.settings) env.insert(name, value);
        auto result = probe({"Label12"}, env);
        EXPECT_EQ(result["exit"], "0");
        EXPECT_EQ(result["message"],
                  "No web browser could be started to open https://github.com/libretro/libretro-database.");
        EXPECT_EQ(result["open"], "1");
        EXPECT_EQ(result["active"], "1");
        EXPECT_EQ(result["focus"], "cmdClose");
    }
}

TEST_F(AboutLinkTest, AddressesOtherThanTheLinksAreNeverOpened) {
    // Refused before any opener runs: nothing recorded, no message.
    for (const char* address :
         {"https://example.com/", "file:///etc/passwd", "https://quorvantis.example/maker",
          "HTTPS://QUORVANTIS.EXAMPLE/", "https://github.com/libretro/libretro-database/../x", ""}) {
        SCOPED_TRACE(address);
        QProcessEnvironment env = bareEnvironment();
        env.insert("BROWSER", browser_);
        auto result = probe({"--address", QString::fromUtf8(address)}, env);
        EXPECT_EQ(result["exit"], "0");
        EXPECT_EQ(result["message"], "");
        EXPECT_EQ(result["open"], "1");
    }
    EXPECT_EQ(recorded(1500), "");
}

}  // namespace
