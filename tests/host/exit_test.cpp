// Every way a host can end, each a process of its own (exit_host): it must end
// by itself with exit code 0, never by a signal, whether it called LibExit or not,
// unloaded the library or not, and had a QApplication alive, destroyed or none.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct HostRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;
    QString errors;
};

HostRun runHost(const QString& steps)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(EXIT_HOST), QStringList{QStringLiteral(LABELLOOKUP_LIBRARY)} + steps.split(u' '));
    HostRun run;
    if (!host.waitForFinished(120'000)) {
        host.kill();
        host.waitForFinished();
        run.errors = QStringLiteral("the host did not end");
        return run;
    }
    run.status = host.exitStatus();
    run.exitCode = host.exitCode();
    run.output = QString::fromUtf8(host.readAllStandardOutput());
    run.errors += QString::fromUtf8(host.readAllStandardError());
    return run;
}

void expectCleanExit(const HostRun& run)
{
    EXPECT_EQ(run.status, QProcess::NormalExit) << "ended by signal " << run.exitCode << "\n" << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

struct Ending {
    const char* steps;
};

std::ostream& operator<<(std::ostream& out, const Ending& ending)
{
    return out << ending.steps;
}

class HostEndingTest : public testing::TestWithParam<Ending> {};

TEST_P(HostEndingTest, EndsCleanly)
{
    expectCleanExit(runHost(QString::fromLatin1(GetParam().steps)));
}

// app: the host's QApplication, alive to the end unless destroyed; none: the
// library makes its own.
const Ending endings[] = {
    {"app load libexit"},
    {"app load libexit destroy-app"},
    {"load libexit"},
    {"app load"},
    {"app load destroy-app"},
    {"load"},
    {"app load libexit unload"},
    {"app load unload"},
    {"app load libexit destroy-app unload"},
    {"app load destroy-app unload"},
    {"load libexit unload"},
    {"load unload"},
    {"app load unload load libexit unload"},
    {"app load sync screen"},
    {"app load sync screen libexit unload"},
    {"app load sync screen libexit unload destroy-app"},
    {"app load sync screen destroy-app unload"},
    {"load sync screen"},
    {"load sync screen unload"},
};
INSTANTIATE_TEST_SUITE_P(Exit, HostEndingTest, testing::ValuesIn(endings));

// Qt Multimedia and its network library are loaded with the library: what they
// made while a sound played must not outlive them.
const Ending endingsAfterASound[] = {
    {"app load sync screen sound libexit unload destroy-app"},
    {"app load sync screen sound unload destroy-app"},
    {"app load sync screen sound libexit unload"},
    {"app load sync screen sound libexit"},
    {"app load sync screen sound"},
    {"app load sync screen sound unload"},
    {"load sync screen sound unload"},
    {"load sync screen sound"},
};
INSTANTIATE_TEST_SUITE_P(ExitAfterSound, HostEndingTest, testing::ValuesIn(endingsAfterASound));

struct FailedLoad {
    const char* steps;
    const char* cause;
};

std::ostream& operator<<(std::ostream& out, const FailedLoad& load)
{
    return out << load.steps;
}

class FailedLoadTest : public testing::TestWithParam<FailedLoad> {};

// DBSync and Ex_F_ConsultaEtiqueta, however late, report why the load failed;
// LibExit frees nothing and returns, so that a host that got the error ends
// cleanly, unloading or not.
TEST_P(FailedLoadTest, TheExportsReportTheCauseAndLibExitReturns)
{
    const HostRun run = runHost(QString::fromLatin1(GetParam().steps));
    expectCleanExit(run);
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << run.output.toStdString();
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("LibExit: "))) {
            EXPECT_EQ(line, QStringLiteral("LibExit: no error"));
            continue;
        }
        EXPECT_TRUE(line.contains(QStringLiteral("failed to load"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String(GetParam().cause))) << line.toStdString();
    }
}

// Fault: LibExit threw the load's error again, and a host calling it as the last
// thing it does aborted.
const FailedLoad failedLoads[] = {
    {"core-app load exports exports", "QCoreApplication"},
    {"core-app load exports exports libexit unload", "QCoreApplication"},
    {"app database load exports exports", "Data_Base"},
    {"app database load exports exports libexit unload", "Data_Base"},
};
INSTANTIATE_TEST_SUITE_P(Load, FailedLoadTest, testing::ValuesIn(failedLoads));

TEST(HostFormatSettings, LoadingAndUnloadingLeaveTheHostsDateFormat)
{
    const HostRun run =
        runHost(QStringLiteral("app set-date-format load print-date-format sync screen print-date-format libexit "
                               "print-date-format unload print-date-format"));
    expectCleanExit(run);
    EXPECT_EQ(run.output, QStringLiteral("date format: yyyy-mm-dd\n").repeated(4));
}

}  // namespace
