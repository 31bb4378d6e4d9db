// Every window at a scale factor of 2 against the same window at 1: each
// control twice as far from the window's corner and twice as large (within a
// pixel), no text clipped at either scale, and the logo and the icon taken
// from their renderings at twice the resolution, not from the 1x bitmaps
// enlarged. The windows are built by hidpi_probe in child processes, one per
// scale, as the program's environment sets it: QT_SCALE_FACTOR=2, or a
// 192 dpi screen (QT_FONT_DPI=192).
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <QFile>
#include <map>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

namespace {

const char* const kWindows[] = {"main", "main-list", "sheet", "nes-specs", "snes-specs", "about", "your-games"};

struct Dump {
    double ratio = 0;
    std::map<std::string, QRect> controls;  // device pixels
    std::vector<std::string> clipped;
    QImage shot;
};

struct ProbeRun {
    int exitCode = -1;
    std::string output;
    std::map<std::string, Dump> windows;
    QImage icon;
};

ProbeRun runProbe(const QString& dir, const std::map<QString, QString>& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        env.remove(QLatin1String(name));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : environment) env.insert(name, value);

    ProbeRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QUORVANTIS_HIDPI_PROBE), {dir});
    if (!process.waitForFinished(120000)) return run;
    run.output = process.readAll().toStdString();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const char* name : kWindows) {
        Dump& dump = run.windows[name];
        QFile file(dir + '/' + name + ".txt");
        if (!file.open(QIODevice::ReadOnly)) continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(' ');
            if (f.size() == 2 && f[0] == "ratio") dump.ratio = f[1].toDouble();
            if (f.size() == 2 && f[0] == "clipped") dump.clipped.push_back(f[1].toStdString());
            if (f.size() == 6 && f[0] == "control")
                dump.controls[f[1].toStdString()] = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        }
        dump.shot = QImage(dir + '/' + name + ".png").convertToFormat(QImage::Format_RGB32);
    }
    run.icon = QImage(dir + "/icon.png").convertToFormat(QImage::Format_ARGB32);
    return run;
}

QImage resource(const char* name, QImage::Format format) {
    return QImage(QStringLiteral(QUORVANTIS_SOURCE_DIR "/resources/") + name).convertToFormat(format);
}

// Whether `shot` holds `picture` pixel for pixel with its upper-left corner at `at`.
::testing::AssertionResult showsPicture(const QImage& shot, QPoint at, const QImage& picture) {
    if (picture.isNull()) return ::testing::AssertionFailure() << "picture missing";
    const QImage part = shot.copy(QRect(at, picture.size()));
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (part.pixel(x, y) != picture.pixel(x, y)) ++differing;
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " of " << picture.width() * picture.height()
                                         << " pixels differ from the picture";
}

// How the environment makes a screen twice as dense.
struct Scale {
    const char* name;
    const char* variable;
    const char* value;
};
void PrintTo(const Scale& scale, std::ostream* os) { *os << scale.variable << '=' << scale.value; }

class HiDpiTest : public ::testing::TestWithParam<Scale> {
protected:
    static void SetUpTestSuite() {
        dir1x_ = new QTemporaryDir;
        single_ = new ProbeRun(runProbe(dir1x_->path(), {}));
    }
    static void TearDownTestSuite() {
        delete single_;
        delete dir1x_;
    }
    static inline QTemporaryDir* dir1x_ = nullptr;
    static inline ProbeRun* single_ = nullptr;
};

TEST_P(HiDpiTest, EveryWindowIsTwiceAsLargeWithTheSameLayout) {
    QTemporaryDir dir2x;
    ASSERT_TRUE(dir2x.isValid());
    const ProbeRun& one = *single_;
    const ProbeRun two = runProbe(dir2x.path(), {{GetParam().variable, GetParam().value}});
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_EQ(two.exitCode, 0) << two.output;

    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        const Dump& a = one.windows.at(name);
        const Dump& b = two.windows.at(name);
        EXPECT_EQ(a.ratio, 1.0);
        EXPECT_EQ(b.ratio, 2.0);
        ASSERT_FALSE(a.shot.isNull());
        ASSERT_FALSE(b.shot.isNull());
        EXPECT_EQ(b.shot.size(), a.shot.size() * 2);
        EXPECT_TRUE(a.clipped.empty()) << "clipped at 1x: " << ::testing::PrintToString(a.clipped);
        EXPECT_TRUE(b.clipped.empty()) << "clipped at 2x: " << ::testing::PrintToString(b.clipped);
        EXPECT_GT(a.controls.size(), 0u);
        EXPECT_EQ(a.controls.size(), b.controls.size());
        for (const auto& [control, r] : a.controls) {
            const auto found = b.controls.find(control);
            ASSERT_NE(found, b.controls.end()) << control << " missing at 2x";
            const QRect& d = found->second;
            EXPECT_LE(std::abs(d.x() - 2 * r.x()), 1) << control;
            EXPECT_LE(std::abs(d.y() - 2 * r.y()), 1) << control;
            EXPECT_LE(std::abs(d.width() - 2 * r.width()), 1) << control;
            EXPECT_LE(std::abs(d.height() - 2 * r.height()), 1) << control;
        }
    }

    // The logo, in the main window (Picture1) and in About (Image1): the 1x
    // bitmap as it is at 1x, the rendering at twice the resolution at 2x. In
    // About the rule right of the picture covers its last column.
    const QImage logo = resource("logo.gif", QImage::Format_RGB32);
    const QImage fineLogo = resource("logo@2x.png", QImage::Format_RGB32);
    ASSERT_EQ(fineLogo.size(), logo.size() * 2);
    for (const auto& [window, picture, covered] :
         {std::tuple{"main", "Picture1", 0}, std::tuple{"about", "Image1", 1}}) {
        SCOPED_TRACE(window);
        const QPoint at1 = one.windows.at(window).controls.at(picture).topLeft();
        const QPoint at2 = two.windows.at(window).controls.at(picture).topLeft();
        EXPECT_TRUE(
            showsPicture(one.windows.at(window).shot, at1, logo.copy(0, 0, logo.width() - covered, logo.height())));
        EXPECT_TRUE(showsPicture(two.windows.at(window).shot, at2,
                                 fineLogo.copy(0, 0, fineLogo.width() - 2 * covered, fineLogo.height())));
    }

    // The icon at 48 x 48: the 48 pixel bitmap at 1x, the 96 pixel drawing at 2x.
    EXPECT_TRUE(showsPicture(one.icon, {0, 0}, resource("icon.png", QImage::Format_ARGB32)));
    EXPECT_EQ(two.icon.size(), QSize(96, 96));
    EXPECT_TRUE(showsPicture(two.icon, {0, 0}, resource("icon@2x.png", QImage::Format_ARGB32)));
}

// A rule one pixel wide at 1x covers the same pixels, doubled, at 2x.
TEST_P(HiDpiTest, AboutRulesAreTwoDevicePixelsWideAtTheirDoubledPlaces) {
    QTemporaryDir dir2x;
    const ProbeRun two = runProbe(dir2x.path(), {{GetParam().variable, GetParam().value}});
    ASSERT_EQ(two.exitCode, 0) << two.output;
    const QImage& a = single_->windows.at("about").shot;
    const QImage& b = two.windows.at("about").shot;
    ASSERT_EQ(b.size(), a.size() * 2);
    const QRgb maroon = qRgb(128, 0, 0);
    // Along the vertical rules (Line3 at x 320, Line5 at x 488) and the
    // horizontal ones (Line4 at y 112, Line1 at y 248), away from text.
    struct Probe {
        QPoint at;
        bool vertical;
    };
    for (const Probe& p :
         {Probe{{320, 60}, true}, Probe{{488, 200}, true}, Probe{{600, 112}, false}, Probe{{600, 248}, false}}) {
        SCOPED_TRACE(std::to_string(p.at.x()) + "," + std::to_string(p.at.y()));
        ASSERT_EQ(a.pixel(p.at), maroon);
        const QPoint at2 = p.at * 2;
        const QPoint across = p.vertical ? QPoint(1, 0) : QPoint(0, 1);
        const QPoint along = p.vertical ? QPoint(0, 1) : QPoint(1, 0);
        for (const QPoint& q : {at2, at2 + along, at2 + across, at2 + across + along})
            EXPECT_EQ(b.pixel(q), maroon) << q.x() << "," << q.y();
        EXPECT_NE(b.pixel(at2 - across), maroon);
        EXPECT_NE(b.pixel(at2 + 2 * across), maroon);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, HiDpiTest,
                         ::testing::Values(Scale{"ScaleFactor2", "QT_SCALE_FACTOR", "2"},
                                           Scale{"Screen192Dpi", "QT_FONT_DPI", "192"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
