// Terminals that start together on one plant file, each a process of its own
// (terminal_host): all leave their parameters first, then all run DBSync at
// once, and each must take exactly its own parameters and language.
#include "session/plant_test_database.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTerminals = 8;

QString terminalName(int i)
{
    return QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
}

int languageOf(int i)
{
    return i % 3 + 1;
}

TEST(TerminalsStartingTogether, EachTakesOnlyItsOwnParameters)
{
    spine_test::PlantTestDatabase plant;
    std::vector<std::unique_ptr<QProcess>> terminals;
    for (int i = 0; i < kTerminals; ++i) {
        auto terminal = std::make_unique<QProcess>();
        terminal->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        terminal->start(QStringLiteral(TERMINAL_HOST),
                        {plant.path(), terminalName(i), QString::number(languageOf(i))});
        terminals.push_back(std::move(terminal));
    }
    // Every terminal's rows are in before any DBSync runs.
    for (auto& terminal : terminals) {
        while (!terminal->canReadLine())
            ASSERT_TRUE(terminal->waitForReadyRead(60'000)) << "a terminal never got ready";
        ASSERT_EQ(terminal->readLine(), "ready\n");
    }
    for (auto& terminal : terminals) {
        terminal->write("go\n");
        ASSERT_TRUE(terminal->waitForBytesWritten());
        terminal->closeWriteChannel();
    }

    for (int i = 0; i < kTerminals; ++i) {
        QProcess& terminal = *terminals[i];
        ASSERT_TRUE(terminal.waitForFinished(60'000));
        EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(terminal.exitCode(), 0);
        const QString expected = QStringLiteral("TERMINAL=%1\nLANGUAGE=%2\nlanguage %2\n")
                                     .arg(terminalName(i))
                                     .arg(languageOf(i));
        EXPECT_EQ(terminal.readAllStandardOutput().toStdString(), expected.toStdString()) << "terminal " << i;
    }
}

}  // namespace
