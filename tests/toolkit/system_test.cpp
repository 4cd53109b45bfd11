// Environment lookup without regard to case, the computer's name, the clipboard.
#include "platform/toolkit/system.h"
#include "support/qt_printers.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class EnvironmentTest : public ::testing::Test {
protected:
    ~EnvironmentTest() override
    {
        for (const char* name : {"TOOLKIT_CLIENTNAME", "toolkit_clientname", "Toolkit_Other"})
            unsetenv(name);
    }
};

TEST_F(EnvironmentTest, LooksUpNamesWithoutRegardToCase)
{
    setenv("TOOLKIT_CLIENTNAME", "BOX1", 1);
    EXPECT_EQ(toolkit::environmentVariable("Toolkit_ClientName"), "BOX1");
    EXPECT_EQ(toolkit::environmentVariable("toolkit_clientname"), "BOX1");
}

TEST_F(EnvironmentTest, AnExactMatchWinsOverOneInAnotherCase)
{
    setenv("TOOLKIT_CLIENTNAME", "upper", 1);
    setenv("toolkit_clientname", "lower", 1);
    EXPECT_EQ(toolkit::environmentVariable("toolkit_clientname"), "lower");
    EXPECT_EQ(toolkit::environmentVariable("TOOLKIT_CLIENTNAME"), "upper");
}

TEST_F(EnvironmentTest, AnUnsetOrEmptyVariableReadsAsEmptyText)
{
    setenv("Toolkit_Other", "", 1);
    EXPECT_EQ(toolkit::environmentVariable("toolkit_other"), "");
    EXPECT_EQ(toolkit::environmentVariable("TOOLKIT_NEVER_SET"), "");
    EXPECT_EQ(toolkit::environmentVariable(""), "");
}

TEST(ComputerName, IsTheHostName)
{
    char expected[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    EXPECT_EQ(toolkit::computerName(), QString::fromLocal8Bit(expected));
    EXPECT_FALSE(toolkit::computerName().isEmpty());
}

TEST(Clipboard, TextRoundTrips)
{
    const QString text = "****** Mensagem Exibida ******\r\nlinha\r\n";
    toolkit::setClipboardText(text);
    EXPECT_EQ(toolkit::clipboardText(), text);
}

}  // namespace
