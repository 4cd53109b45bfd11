// The grid suite's translator: replaces the built-in texts of the grid controls
// (translation context "grid") with those of a translation file.
//
// The file is an INI file with one section per language, named by its index;
// each key is a built-in text and its value the translation:
//
//   [1]
//   No data to display=Nenhum dado a exibir
//
// While active it is installed on the application, so every grid control that
// asks QCoreApplication::translate("grid", text) gets the file's text; texts the
// file does not carry stay as built in.
#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

class GridLocalizer : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    ~GridLocalizer() override;

    // Reads the texts of language `languageIndex`. A file that cannot be read, or
    // carries no section for that language, fails with std::runtime_error naming
    // the file; the localizer then holds no texts.
    void loadFromFile(const QString& fileName, int languageIndex);

    bool isActive() const { return active_; }
    // Installs (true) or removes (false) the translator on the application.
    void setActive(bool active);

    QString fileName() const { return fileName_; }
    int languageIndex() const { return languageIndex_; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return texts_.isEmpty(); }

private:
    QString fileName_;
    int languageIndex_ = 0;
    QHash<QString, QString> texts_;
    bool active_ = false;
};
