// A window of ours across restarts of the program (each run a process of
// its own, placement_probe): where the user left it and at their size; and,
// when the monitor it was left on is gone, back on a screen that is there.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>

#include <string>

namespace {

struct Seen {
    bool ran = false;
    bool restored = false;
    QRect frame;
    QRect screen;
};

std::string Describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.left()) + "+" + std::to_string(r.top());
}

class WindowRestart : public ::testing::Test {
protected:
    // One run of the program on the screens of `config`, the settings in
    // this test's own folder.
    Seen Run(const char* config, const QStringList& arguments) const {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=" TERVANE_TEST_SCREENS_DIR "/") +
                       QLatin1String(config));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(TERVANE_PLACEMENT_PROBE), arguments);
        Seen seen;
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
            ADD_FAILURE() << "the probe failed: " << probe.readAllStandardError().toStdString();
            return seen;
        }
        const QStringList words = QString::fromLocal8Bit(probe.readAllStandardOutput())
                                      .simplified()
                                      .split(QLatin1Char(' '));
        if (words.size() != 12) {
            ADD_FAILURE() << "unexpected output: " << words.join(QLatin1Char(' ')).toStdString();
            return seen;
        }
        seen.ran = true;
        seen.restored = words[1] == QStringLiteral("1");
        seen.frame = QRect(words[3].toInt(), words[4].toInt(), words[5].toInt(), words[6].toInt());
        seen.screen =
            QRect(words[8].toInt(), words[9].toInt(), words[10].toInt(), words[11].toInt());
        return seen;
    }

    QTemporaryDir home;
};

TEST_F(WindowRestart, ComesBackWhereItWasLeftAndOnScreenWhenItsMonitorIsGone) {
    ASSERT_TRUE(home.isValid());
    const QRect second(1920, 0, 1280, 1024);
    // First run: placed beside its owner, then put on the second monitor
    // and sized there.
    const Seen first = Run("screens_two.json", {"Probe", "2100", "200", "600", "500"});
    ASSERT_TRUE(first.ran);
    EXPECT_FALSE(first.restored);
    EXPECT_EQ(first.frame, QRect(2100, 200, 600, 500)) << Describe(first.frame);
    EXPECT_EQ(first.screen, second);

    // Started again with both monitors: there, at that size.
    const Seen again = Run("screens_two.json", {"Probe"});
    ASSERT_TRUE(again.ran);
    EXPECT_TRUE(again.restored);
    EXPECT_EQ(again.frame, first.frame) << Describe(again.frame);

    // Started with the second monitor gone: wholly on the one left, its size
    // kept.
    const Seen alone = Run("screens_one.json", {"Probe"});
    ASSERT_TRUE(alone.ran);
    EXPECT_TRUE(alone.restored);
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(alone.frame)) << Describe(alone.frame);
    EXPECT_EQ(alone.frame.size(), first.frame.size());

    // A key of its own: another window is placed afresh.
    const Seen other = Run("screens_one.json", {"Other"});
    ASSERT_TRUE(other.ran);
    EXPECT_FALSE(other.restored);
}

}  // namespace
