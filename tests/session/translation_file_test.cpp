// The grid translation file beside the executable: absent, good and damaged.
// This program runs alone in its folder: each test writes the file there.
#include "session/U_Datamodule_Library.h"

#include "support/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class TranslationFileTest : public testing::Test {
protected:
    TranslationFileTest() { removeFile(); }
    ~TranslationFileTest() override { removeFile(); }

    static void removeFile()
    {
        const QString path = TDataModule_Library::translationFileName();
        QFile::remove(path);
        QDir().rmdir(path);
    }

    static void writeFile(const QByteArray& content)
    {
        QFile file(TDataModule_Library::translationFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QString gridText(const char* text) { return QCoreApplication::translate("grid", text); }
};

TEST_F(TranslationFileTest, IsBesideTheExecutable)
{
    EXPECT_EQ(TDataModule_Library::translationFileName(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini"));
}

TEST_F(TranslationFileTest, NoFileLeavesTheBuiltInTextsSilently)
{
    test_support::ModalAnswerer answerer;
    TDataModule_Library module;
    QCoreApplication::processEvents();

    EXPECT_FALSE(module.cxLocalizer->isActive());
    EXPECT_EQ(gridText("No data to display"), QStringLiteral("No data to display"));
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST_F(TranslationFileTest, LanguageOneOfTheFileTranslatesTheGridTexts)
{
    writeFile("[2]\nNo data to display=No hay datos\n[1]\nNo data to display = Nenhum dado a exibir\n");
    {
        TDataModule_Library module;
        EXPECT_TRUE(module.cxLocalizer->isActive());
        EXPECT_EQ(gridText("No data to display"), QStringLiteral("Nenhum dado a exibir"));
        EXPECT_EQ(gridText("Group by"), QStringLiteral("Group by"));
        EXPECT_EQ(QCoreApplication::translate("host", "No data to display"), QStringLiteral("No data to display"));

        // Independent of the interface language.
        module.siLangDispatcher_Main->setActiveLanguage(2);
        EXPECT_EQ(gridText("No data to display"), QStringLiteral("Nenhum dado a exibir"));
    }
    EXPECT_EQ(gridText("No data to display"), QStringLiteral("No data to display"));
}

struct DamagedCase {
    const char* name;
    bool folder;  // a folder where the file should be: it cannot be read
    const char* content;
    const char* expectedText;
};

const DamagedCase damagedCases[] = {
    {"Unreadable", true, "", "Cannot read the grid translation file"},
    {"NoLanguageOne", false, "\xff\xfe garbage \x01\x02\n[2]\nx=y\n", "has no texts for language 1"},
};

class DamagedTranslationFileTest : public TranslationFileTest, public testing::WithParamInterface<DamagedCase> {};

// The error goes to the application's error handling (the standard error box
// here); the module is still created and the localizer stays off.
TEST_P(DamagedTranslationFileTest, IsReportedAndTheModuleStillCreated)
{
    if (GetParam().folder)
        ASSERT_TRUE(QDir().mkdir(TDataModule_Library::translationFileName()));
    else
        writeFile(GetParam().content);

    test_support::ModalAnswerer answerer;
    answerer.then(test_support::pressButton(QMessageBox::Ok));
    TDataModule_Library module;

    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts().first().contains(QString::fromUtf8(GetParam().expectedText)))
        << answerer.texts().first().toStdString();
    EXPECT_FALSE(module.cxLocalizer->isActive());
    EXPECT_EQ(module.Database1->databaseName(), QStringLiteral("Data_Base"));
}

INSTANTIATE_TEST_SUITE_P(DataModule, DamagedTranslationFileTest, testing::ValuesIn(damagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
